#pragma once
// Loads one language's text table from the built-in resources, or from a web
// address with an on-disk cache, and hands it to its completion.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Languages.h"
#include "core/Loadable.h"
#include "core/PathInfo.h"
#include "core/SettingsTypes.h"
#include "engine/tasks/Routine.h"

namespace KIV::Localization {

class LocalizationText;

// A loadable: the manager queues it, so a scene transition waits for the table. Make it with
// std::make_shared.
class LoadableLangText : public LoadableObject {
  public:
    using Completion = std::function<void(std::shared_ptr<LocalizationText>, bool, Language)>;

    static constexpr const char* cacheFolder = "/CachedText/";

    LoadableLangText(const PathInfo& path, TextFormat format, Completion onDone, Language targetLang);

    TextFormat format = TextFormat::none;
    Language targetLang = Language::None;
    Completion onDone;
    std::shared_ptr<LocalizationText> result;

    // No real progress: the fractional part of the running game time.
    float progress() const override;

    bool LoadFromResources();
    bool LoadFromCache(std::optional<std::string>& cachePath);
    // "<temporary cache>/CachedText/<last segment><version>.t"; none when the folder cannot be made.
    static std::optional<std::string> GetCachePath(std::string_view identifier);

  protected:
    // The load, run by the loadable machinery, which marks the loader done when it ends.
    engine::Routine GetInstruction() override;

  private:
    bool Parse(std::string_view text);
    void Complete(bool successfully);
    static engine::Routine Run(std::shared_ptr<LoadableLangText> self);
};

}  // namespace KIV::Localization
