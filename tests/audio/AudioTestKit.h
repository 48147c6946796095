#pragma once
// Shared set-up of the audio library tests: clips made in code, found by name through the lookup
// seam, and a stand-in for the scene loader's transition events.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "audio/AudioControllerBase.h"
#include "audio/AudioSeams.h"
#include "audio/AudioStream.h"
#include "core/Handler.h"
#include "engine/audio/AudioClip.h"
#include "engine/testing/TestWorld.h"

namespace audiotest {

// Clips at 1,000 frames a second, so lengths are exact in samples.
inline std::shared_ptr<engine::AudioClip> MakeClip(const std::string& name, float seconds) {
    return engine::AudioClip::Create(name, static_cast<int>(seconds * 1000.0f + 0.5f), 1, 1000);
}

// The clips the lookup seam finds, by exact name.
struct ClipShelf {
    std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> clips;
    ClipShelf() {
        KIV::Audio::AudioSeams::SetSoundLookup([this](std::string_view name) {
            auto it = clips.find(name);
            return it == clips.end() ? nullptr : it->second;
        });
    }
    ~ClipShelf() { KIV::Audio::AudioSeams::SetSoundLookup(nullptr); }
    std::shared_ptr<engine::AudioClip> Add(const std::string& name, float seconds) {
        return clips[name] = MakeClip(name, seconds);
    }
};

// Raises the transition events the way the scene loader does.
struct LoaderStandIn {
    bool loading = false;
    KIV::Action obscured;
    KIV::Handler<void(float)> progress;
    LoaderStandIn() {
        KIV::Audio::AudioSeams::SetSceneLoaderSubscribe(
            [this](bool attach, KIV::Action o, KIV::Handler<void(float)> p) {
                obscured = attach ? o : KIV::Action();
                progress = attach ? p : KIV::Handler<void(float)>();
            });
        KIV::Audio::AudioSeams::SetIsLoadingLevel([this] { return loading; });
    }
    ~LoaderStandIn() {
        KIV::Audio::AudioSeams::SetSceneLoaderSubscribe(nullptr);
        KIV::Audio::AudioSeams::SetIsLoadingLevel(nullptr);
    }
    void CoverScreen() {
        loading = true;
        if (obscured) obscured();
    }
    void Progress(float p) {
        if (progress) progress(p);
    }
};

inline engine::WorldOptions World(double frameDelta = 1.0 / 64.0) {
    engine::WorldOptions o = engine::TestWorld::WithDefaultAssets({});
    o.frameDelta = frameDelta;
    return o;
}

inline engine::AudioSource* SourceOf(const KIV::Audio::PlayingSound& h) {
    return h.attached() ? h.stream()->src.get() : nullptr;
}

}  // namespace audiotest
