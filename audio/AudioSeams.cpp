/*
 * Holds the replaceable functions that the audio code calls into. Each slot is a function-local
 * static, so a setter running during another unit's static initialization still finds it
 * constructed. The public methods test the slot before forwarding, and setting an empty function
 * restores the unset behaviour.
 */
#include "audio/AudioSeams.h"

#include <string>

#include "core/KIVDebugExtensions.h"

namespace KIV::Audio {

namespace {
AudioSeams::Subscribe& subscribeFn() {
    static AudioSeams::Subscribe f;
    return f;
}
AudioSeams::IsLoading& isLoadingFn() {
    static AudioSeams::IsLoading f;
    return f;
}
AudioSeams::SoundLookup& lookupFn() {
    static AudioSeams::SoundLookup f;
    return f;
}
}  // namespace

void AudioSeams::SetSceneLoaderSubscribe(Subscribe subscribe) { subscribeFn() = std::move(subscribe); }

void AudioSeams::SubscribeSceneLoader(bool attach, Action onScreenObscured,
                                      Handler<void(float)> onLoadProgress) {
    // A subscription that arrives before the function is set is dropped, not queued, so the wiring
    // has to come first.
    if (subscribeFn()) subscribeFn()(attach, std::move(onScreenObscured), std::move(onLoadProgress));
}

void AudioSeams::SetIsLoadingLevel(IsLoading isLoading) { isLoadingFn() = std::move(isLoading); }

bool AudioSeams::IsLoadingLevel() { return isLoadingFn() ? isLoadingFn()() : false; }

void AudioSeams::SetSoundLookup(SoundLookup lookup) { lookupFn() = std::move(lookup); }

std::shared_ptr<engine::AudioClip> AudioSeams::GetSound(std::string_view name) {
    if (lookupFn()) return lookupFn()(name);
    Error(KIVDebug::Audio, "No clip lookup is wired in, so the sound \"" + std::string(name) +
                               "\" cannot be found by name.");
    return nullptr;
}

}  // namespace KIV::Audio
