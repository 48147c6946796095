#pragma once
// Shared set-up of the kitchen tests: the fixture build list (the kitchen, stand-ins for the eight
// recipes and the channel page), taps at world points through the main camera, the game audio hooks
// on the real audio player with clips made in code, and a record of effects and record-frame calls.

#include "tests/gameplay/OpenVideoQuietly.h"
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../audio/AudioTestKit.h"
#include "audio/AudioPlayer.h"
#include "audio/FXName.h"
#include "audio/PName.h"
#include "audio/Phrazes.h"
#include "channel/RecipeSelectionSceneController.h"
#include "core/AdsBridge.h"
#include "core/SceneLoaderBase.h"
#include "engine/object/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "gameplay/DataController.h"
#include "gameplay/GameAudioSeam.h"
#include "gameplay/PlayerData.h"
#include "gameplay/SceneLoader.h"
#include "gameplay/VideoInfo.h"
#include "gameplay/YouTubeUI.h"

namespace kitchentest {

using KIV::RecipeSelectionSceneController;
using KIV::RecipeSelectionState;
using KIV::SceneManagement::SceneLoaderBase;
using State = KIV::RecipeSelectionState;

inline engine::WorldOptions KitchenWorld() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/channel/kitchen", KIV_TEST_ASSET_DIR};
    return o;
}

// World points of the kitchen's scene data.
struct Points {
    static constexpr engine::Vector3 startButton{-3.55f, 2.45f, 0};
    static constexpr engine::Vector3 fridge{3.2f, 3.4f, 0};  // the freezer door: no sticker there
    static constexpr engine::Vector3 notebook{-2.9f, 0.1f, 0};
    static constexpr engine::Vector3 jamHome{2.4f, -2.0f, 0};
    static constexpr engine::Vector3 pancakesHome{4.0f, -3.7f, 0};
    static constexpr engine::Vector3 centre{3.2f, -0.85f, 0};
    static constexpr engine::Vector3 closeOfCentred{5.06f, 1.25f, 0};
    static constexpr engine::Vector3 background{-6.5f, -3.5f, 0};
};

// The effects the game audio hook is asked for, in order.
struct Calls {
    std::vector<int> effects;
};
// The ads bridge takes plain functions.
inline std::vector<std::string> bannerCalls;

struct Kitchen {
    engine::TestWorld world{KitchenWorld()};
    // Made after the first scene load, which sets up the game's own localization (and its clips).
    std::optional<audiotest::ClipShelf> shelf;
    std::vector<std::pair<KIV::PName, float>> phrases;
    Calls calls;

    // The persistent video-player overlay with only its record frame.
    engine::GameObject* recordFrame = nullptr;
    decltype(KIV::GameAudioSeam::playEffect) effectHook = KIV::GameAudioSeam::playEffect;

    // With recordBanner the ads bridge only records the banner commands (no ads manager below it).
    bool recordBanner;

    explicit Kitchen(float thisIsRecipe = 1.0f, float willWeCook = 0.5f, bool recordBanner = true)
        : recordBanner(recordBanner) {
        KIV::GameAudioSeam::playEffect = [this](int effect, float, bool) { calls.effects.push_back(effect); };
        auto* overlay = engine::GameObject::Create("YouTubeUI");
        recordFrame = engine::GameObject::Create("Record");
        recordFrame->transform()->SetParent(overlay->transform(), false);
        overlay->AddComponent<KIV::YouTubeUI>()->recordContainer = recordFrame;
        bannerCalls.clear();
        if (recordBanner) {
            KIV::ADS::AdsBridge::Functions f;
            f.setBannerPosition = [](KIV::ADS::BannerPosition p) { bannerCalls.push_back(KIV::Enum::Name(p)); };
            f.showSmallBanner = [] { bannerCalls.push_back("show"); };
            f.hideSmallBanner = [] { bannerCalls.push_back("hide"); };
            KIV::ADS::AdsBridge::Install(f);
        }
        AddPhrase(KIV::PName::ThisIsRecipe, thisIsRecipe);
        AddPhrase(KIV::PName::WillWeCookThisRecipe, willWeCook);
        // The recipe phrases 1.2 s, 1.3 s, ... in table order, so each is told apart by its length too.
        float length = 1.2f;
        for (KIV::PName p : {KIV::PName::WumpiOmelette, KIV::PName::WumpiCookies, KIV::PName::WumpiEclairs,
                             KIV::PName::WumpiJam, KIV::PName::WumpiCupcakes, KIV::PName::WumpiCake,
                             KIV::PName::WumpiPancakes, KIV::PName::WumpiSmoothies}) {
            AddPhrase(p, length);
            length += 0.1f;
        }
    }
    ~Kitchen() {
        KIV::GameAudioSeam::playEffect = effectHook;
        if (recordBanner) KIV::ADS::AdsBridge::Uninstall();
    }
    void AddPhrase(KIV::PName p, float seconds) { phrases.push_back({p, seconds}); }
    void StockShelf() {
        if (shelf) return;
        shelf.emplace();
        for (auto& [p, seconds] : phrases)
            for (const std::string& clip : KIV::Phrazes::ClipNames(p)) shelf->Add(clip, seconds);
    }

    static void OpenVideo() {
        testkit::OpenVideoQuietly(*KIV::DataController::Instance()->currentPlayerData()->videoInfos().front());
    }
    bool Load() {
        bool ok = world.LoadScene("RecipeSelection");
        StockShelf();
        return ok;
    }
    static RecipeSelectionSceneController* Controller() { return RecipeSelectionSceneController::Instance(); }

    void Tap(engine::Vector3 at) {
        engine::Camera* camera = engine::Camera::main();
        engine::Vector3 s = camera->WorldToScreenPoint(at);
        world.TapScreen({s.x, s.y});
        world.Step();
    }
    bool Settled(double timeout = 5.0) {
        return world.WaitUntil([] { return !SceneLoaderBase::IsLoadingLevel(); }, timeout);
    }

    static engine::GameObject* Sticker(const std::string& name) {
        for (auto& s : Controller()->_recipesLayerControllers)
            if (s.layer && s.layer->gameObject()->name() == name) return s.layer->gameObject();
        return nullptr;
    }
    static bool ColliderOn(engine::GameObject* go) {
        auto* c = go ? go->GetComponent<engine::Collider2D>() : nullptr;
        return c && c->enabled();
    }
    static bool AnyStickerColliderOn() {
        for (auto& s : Controller()->_recipesLayerControllers)
            if (s.layer && ColliderOn(s.layer->gameObject())) return true;
        return false;
    }
    static std::string SpeechClip() {
        auto* src = KIV::AudioPlayer::Instance()->speechSource();
        return src && src->clip() && src->isPlaying() ? src->clip()->name() : std::string();
    }
};

}  // namespace kitchentest
