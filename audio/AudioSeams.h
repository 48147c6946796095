#pragma once
// What the audio library needs of core parts that are wired in later: the scene loader's
// screen-obscured and load-progress events with its is-loading query, and the clip lookup by name.
// Each seam is one replaceable function; until it is set the library hears no transitions, never
// sees a transition loading, and finds no clip by name (one error line a lookup).

#include <functional>
#include <memory>
#include <string_view>

#include "core/Handler.h"
#include "engine/audio/AudioClip.h"

namespace KIV::Audio {

class AudioSeams {
  public:
    // Adds (attach true) or removes the front's handlers of the screen-obscured and load-progress events.
    using Subscribe =
        std::function<void(bool attach, Action onScreenObscured, Handler<void(float)> onLoadProgress)>;
    using IsLoading = std::function<bool()>;
    using SoundLookup = std::function<std::shared_ptr<engine::AudioClip>(std::string_view name)>;

    static void SetSceneLoaderSubscribe(Subscribe subscribe);
    static void SubscribeSceneLoader(bool attach, Action onScreenObscured, Handler<void(float)> onLoadProgress);
    static void SetIsLoadingLevel(IsLoading isLoading);
    static bool IsLoadingLevel();
    static void SetSoundLookup(SoundLookup lookup);
    static std::shared_ptr<engine::AudioClip> GetSound(std::string_view name);
};

}  // namespace KIV::Audio
