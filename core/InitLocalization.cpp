/*
 * Marks the type done with AwakeStatic, even when nothing follows, then initializes
 * LocalizationManager from LocalizationResources with Language::None, unless asset bundles are
 * allowed.
 */
#include "core/InitLocalization.h"

#include <memory>

#include "core/AwakeStatic.h"
#include "core/KIVSettings.h"
#include "core/LocalizationManager.h"
#include "core/LocalizationStorage.h"
#include "core/StartupRegistry.h"

namespace KIV::Localization {

void InitLocalization::Init() {
    AwakeStatic::Done<InitLocalization>();
    if (KIVSettings::AllowedAssetBundles()) return;
    LocalizationManager::Initialize(std::make_shared<LocalizationResources>(), Language::None);
}

}  // namespace KIV::Localization

KIV_RUNTIME_INITIALIZE(::KIV::RuntimeInitializeLoadType::AfterSceneLoad, KIV::Localization::InitLocalization::Init);
