#pragma once
// A test world for the scene loader: the loader fixture's build list and settings (first scene
// "LoaderMenu", transitions of 0.1 s, loader lines on) over the game's assets (the fade template).

#include <string>
#include <vector>

#include "core/SceneLoaderBase.h"
#include "core/ServiceFade.h"
#include "core/TransitionHandler.h"
#include "engine/testing/TestWorld.h"

namespace loader_test {

inline engine::WorldOptions LoaderOptions(const char* overlay = nullptr) {
    engine::WorldOptions o;
    if (overlay) o.assetRoots.push_back(std::string(KIV_TEST_FIXTURE_DIR) + "/core/" + overlay);
    o.assetRoots.push_back(std::string(KIV_TEST_FIXTURE_DIR) + "/core/loader");
    o.assetRoots.push_back(KIV_TEST_ASSET_DIR);
    return o;
}

inline std::string Active() { return KIV::SceneManagement::SceneLoaderBase::GetCurrentSceneName(); }
inline bool Idle() { return !KIV::SceneManagement::SceneLoaderBase::IsLoadingLevel(); }

// Records every reported load progress.
struct ProgressLog {
    std::vector<float> values;
    ProgressLog() {
        KIV::SceneManagement::SceneLoaderBase::OnLoadProgressChange.Subscribe(
            KIV::Handler<void(float)>(this, &ProgressLog::Heard));
    }
    ~ProgressLog() {
        KIV::SceneManagement::SceneLoaderBase::OnLoadProgressChange.Unsubscribe(
            KIV::Handler<void(float)>(this, &ProgressLog::Heard));
    }
    void Heard(float v) { values.push_back(v); }
};

}  // namespace loader_test
