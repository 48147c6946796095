#pragma once
// Cooks a recipe through its real input (on top of the replay fixture's
// helpers in tests/gameplay/CookScript.h): each Tap waits until an armed filter
// accepts the named collider, then taps inside it, and fails naming the step
// when the object is missing, disabled, off screen or never armed. It records
// what the child would notice: phrases (an observer on Say), stops, states,
// armings, and the end (video opened, pop-up, buffer key, the scene asked of
// the switch). The replay runner plays a scene unattended to its end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "audio/PName.h"
#include "core/Enum.h"
#include "core/SceneLoaderBase.h"
#include "core/TransitionHandler.h"
#include "engine/object/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "engine/platform/Screen.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/VideoInfo.h"
#include "gameplay/GameAudioSeam.h"
#include "gameplay/YouTubeUI.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/DragAndDropAction.h"
#include "gameplay/input/TapAction.h"
#include "tests/gameplay/CookScript.h"

namespace cook {

class CookScript {
  public:
    // Every phrase answers this clip length (a test clip of known length).
    explicit CookScript(engine::TestWorld& world, float phraseLength = 1.0f)
        : world_(world), oldPhrase_(KIV::GameAudioSeam::playPhrase), oldStop_(KIV::GameAudioSeam::stopSpeech) {
        KIV::GameAudioSeam::playPhrase = [this, phraseLength](int phrase, float, bool) {
            phrases.push_back(KIV::Enum::Name(static_cast<KIV::PName>(phrase)));
            log.push_back("say " + phrases.back());
            return phraseLength;
        };
        KIV::GameAudioSeam::stopSpeech = [this](float) { ++speechStops; };
        for (auto& v : Videos())
            if (v && v->isOpen()) openAtStart_.push_back(v);
        engine::TestWorld::SetWorldToScreen([](engine::Vector3 w) {
            auto* cam = engine::Camera::main();
            if (!cam) return engine::Vector2{-1, -1};
            auto s = cam->WorldToScreenPoint(w);
            return engine::Vector2{s.x, s.y};
        });
    }
    ~CookScript() {
        KIV::GameAudioSeam::playPhrase = oldPhrase_;
        KIV::GameAudioSeam::stopSpeech = oldStop_;
    }

    std::vector<std::string> phrases;
    std::vector<int> states;  // of the watched controllers, in order
    std::vector<std::string> log;  // says, armings and the end, in order
    int speechStops = 0;
    int armings = 0;  // frames in which the armed list changed to a non-empty one
    std::string end;

    // Records every state the controller is set to.
    template <class Controller>
    void WatchStates(Controller& controller) {
        using Event = std::remove_reference_t<decltype(controller.OnStateChangedEvent)>;
        controller.OnStateChangedEvent.Subscribe(typename Event::HandlerType(this, [this](auto state) {
            states.push_back(static_cast<int>(state));
            log.push_back("state " + std::to_string(states.back()));
        }));
    }

    // Steps one frame and records what changed.
    void Step() {
        world_.Step();
        Observe();
    }
    void StepSeconds(float seconds) {
        double until = engine::Time::unscaledTime() + seconds;
        while (engine::Time::unscaledTime() < until) Step();
    }
    bool RunUntil(const std::function<bool()>& pred, float timeout = 20.0f) {
        double until = engine::Time::unscaledTime() + timeout;
        while (!pred()) {
            if (engine::Time::unscaledTime() >= until) return false;
            Step();
        }
        return true;
    }
    bool RunUntilArmed(float timeout = 20.0f) {
        return RunUntil([] { return !Armed().empty(); }, timeout);
    }
    bool RunUntilEnd(float timeout = 60.0f) {
        return RunUntil([this] { return !end.empty(); }, timeout);
    }

    // Waits until an armed filter takes the collider, then taps inside it.
    bool Tap(const std::string& path, float timeout = 20.0f) {
        auto* c = Collider(path);
        if (!c) return false;
        if (!RunUntil([c] { return Accepted(c); }, timeout)) {
            ADD_FAILURE() << "step Tap(" << path << "): never armed";
            return false;
        }
        return TapNow(path);
    }
    // Taps at once, armed or not.
    bool TapNow(const std::string& path) {
        auto* c = Collider(path);
        if (!c) return false;
        engine::Vector3 at = c->bounds().center;
        if (!OnScreen(at)) {
            ADD_FAILURE() << "step Tap(" << path << "): off screen";
            return false;
        }
        world_.TapWorld(at);
        Step();
        Step();
        return true;
    }
    // Circles around the collider's centre, dragging what it holds.
    bool Stir(const std::string& path, int circles, float radius = 1.5f, int framesPerPoint = 1) {
        auto* c = Collider(path);
        if (!c || !RunUntil([c] { return Accepted(c); })) {
            if (c) ADD_FAILURE() << "step Stir(" << path << "): never armed";
            return false;
        }
        engine::Vector3 o = c->bounds().center;
        std::vector<engine::Vector3> pts{o};
        for (int i = 0; i <= circles * 12; ++i) {
            float a = static_cast<float>(i) * 6.2831853f / 12.0f;
            pts.push_back({o.x + radius * std::sin(a), o.y + radius * (1 - std::cos(a)), 0});
        }
        world_.DragWorldPath(pts, framesPerPoint);
        Step();
        Observe();
        return true;
    }
    bool Drag(const std::string& path, engine::Vector3 to, int frames = 10) {
        auto* c = Collider(path);
        if (!c || !RunUntil([c] { return Accepted(c); })) {
            if (c) ADD_FAILURE() << "step Drag(" << path << "): never armed";
            return false;
        }
        world_.DragWorld(c->bounds().center, to, frames);
        Step();
        return true;
    }

    // The replay runner: an unattended run to the end, with the overlay's pause
    // held for `pauseFor` seconds after `pauseAt` seconds (none when negative).
    bool Replay(float pauseAt = -1.0f, float pauseFor = 0.0f, const std::function<void()>& whilePaused = {}) {
        if (pauseAt >= 0.0f) {
            StepSeconds(pauseAt);
            PauseOverlay(true);
            StepSeconds(pauseFor);
            if (whilePaused) whilePaused();
            PauseOverlay(false);
        }
        return RunUntilEnd();
    }
    static void PauseOverlay(bool paused) {
        if (auto* overlay = Overlay()) {
            paused ? overlay->Pause() : overlay->Play();
            return;
        }
        engine::Time::SetTimeScale(paused ? 0.0f : 1.0f);
    }

    static std::vector<AInput::BaseAction*> Armed() {
        std::vector<AInput::BaseAction*> out;
        auto* core = AInput::AInputMain::Existing();
        if (!core || !core->controller()) return out;
        for (auto& w : core->controller()->currentActions())
            if (auto a = w.lock()) out.push_back(a.get());
        return out;
    }
    // An armed tap or drag whose filter counts the collider as correct.
    static bool Accepted(const engine::Collider2D* c) {
        for (auto* a : Armed()) {
            if (auto* tap = dynamic_cast<AInput::TapAction*>(a); tap && tap->tappableInfo && tap->tappableInfo->IsCorrect(c))
                return true;
            if (auto* drag = dynamic_cast<AInput::DragAndDropAction*>(a);
                drag && drag->takableInfo && drag->takableInfo->IsCorrect(c) && drag->canTake())
                return true;
        }
        return false;
    }

  private:
    engine::Collider2D* Collider(const std::string& path) {
        auto* go = engine::GameObject::Find(path);
        if (!go) {
            ADD_FAILURE() << "step " << path << ": no such object";
            return nullptr;
        }
        auto* c = go->GetComponent<engine::Collider2D>();
        if (!c || !c->isActiveAndEnabled()) {
            ADD_FAILURE() << "step " << path << ": no enabled collider";
            return nullptr;
        }
        return c;
    }
    static bool OnScreen(engine::Vector3 w) {
        auto* cam = engine::Camera::main();
        if (!cam) return false;
        auto s = cam->WorldToScreenPoint(w);
        return s.x >= 0 && s.y >= 0 && s.x <= engine::Screen::width() && s.y <= engine::Screen::height();
    }
    void Observe() {
        auto now = Armed();
        if (!now.empty() && now != lastArmed_) {
            ++armings;
            log.push_back("armed");
        }
        lastArmed_ = now;
        if (!end.empty()) return;
        if (auto h = KIV::SceneManagement::SceneLoaderBase::GetTransitionHandler()) {
            end = "scene " + h->target_scene;
        } else if (auto opened = NewlyOpened(); !opened.empty()) {
            auto key = KIV::BufferController::GetMainDataByKey<KIV::VideoType>(
                KIV::BufferKey::YouTubePageFirstOpenedVideoType, KIV::VideoType::Eggs);
            bool popup = Popup() && Popup()->gameObject()->activeSelf();
            end = "video " + opened + ", key " + KIV::Enum::Name(key) + (popup ? ", pop-up" : "");
        }
        if (!end.empty()) log.push_back("end " + end);
    }

    // Builds on the replay fixture's helpers (overlays, pop-up, videos).
    static std::vector<std::shared_ptr<KIV::VideoInfo>> Videos() {
        auto* data = KIV::DataController::Instance();
        if (!data || !data->currentPlayerData()) return {};
        return data->currentPlayerData()->videoInfos();
    }
    std::string NewlyOpened() {
        for (auto& v : Videos())
            if (v && v->isOpen() && std::find(openAtStart_.begin(), openAtStart_.end(), v) == openAtStart_.end())
                return KIV::Enum::Name(v->videoType());
        return {};
    }

    engine::TestWorld& world_;
    std::vector<std::shared_ptr<KIV::VideoInfo>> openAtStart_;
    std::function<float(int, float, bool)> oldPhrase_;
    std::function<void(float)> oldStop_;
    std::vector<AInput::BaseAction*> lastArmed_;
};

}  // namespace cook
