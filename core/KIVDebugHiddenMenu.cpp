// The hidden menu's "Debug KIV" row, kept apart from the logging core so that logging needs no UI.
#include "core/CanvasConstructor.h"
#include "core/HiddenMenuExtension.h"
#include "core/KIVDebugExtensions.h"
#include "engine/ui/RectTransform.h"

namespace KIV {

void KIVDebugExtensions::AddDebugToggleToHiddenMenu(engine::RectTransform* parent) {
    CanvasConstructor::AddToggle(parent, "Debug KIV", GetOverride(KIVDebug::Game) == 1,
                                 Handler<void(CanvasConstructor::ChangeToggle*, bool)>(
                                     [](CanvasConstructor::ChangeToggle*, bool on) { SetAllOverrides(on); }));
}

}  // namespace KIV

KIV_HIDDEN_MENU_EXTENSION(Utility, 100, KIV::KIVDebugExtensions, AddDebugToggleToHiddenMenu);
