#pragma once
// Shared set-up of the audio library tests: clips made in code, found by name through the
// localization manager.

#include <memory>
#include <string>
#include <string_view>

#include "audio/AudioControllerBase.h"
#include "audio/AudioStream.h"
#include "core/Handler.h"
#include "core/LocalizationManager.h"
#include "core/LocalizationStorage.h"
#include "engine/audio/AudioClip.h"
#include "engine/testing/TestWorld.h"

namespace audiotest {

// Clips at 1,000 frames a second, so lengths are exact in samples.
inline std::shared_ptr<engine::AudioClip> MakeClip(const std::string& name, float seconds) {
    return engine::AudioClip::Create(name, static_cast<int>(seconds * 1000.0f + 0.5f), 1, 1000);
}

// Clips the localization manager finds by name (language-free ones, on a storage that loads nothing).
struct ClipShelf {
    struct Storage : KIV::Localization::LocalizationStorage {
        void InitLanguage() override {}
        void InitLanguage(KIV::Language) override {}
    };
    ClipShelf() { KIV::LocalizationManager::Initialize(std::make_shared<Storage>()); }
    std::shared_ptr<engine::AudioClip> Add(const std::string& name, float seconds) {
        auto clip = MakeClip(name, seconds);
        KIV::LocalizationManager::AddSound(clip, false);
        return clip;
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
