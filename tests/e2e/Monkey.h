#pragma once
// Random play: a seeded stream of taps, drags, held presses, back presses and
// pauses at random places, fed into the game's own loop from "InitScene" on,
// in every scene it reaches and at the time scale the game sets. It stops at
// the first fault: an error line that is not expected, a fade or transition
// that keeps the screen covered for more than 10 s, or a scene that has taken
// none of its taps for 60 s of game time.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/SceneLoaderBase.h"
#include "core/ServiceFade.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"

namespace monkey {

struct Report {
    std::uint64_t events = 0;
    std::uint64_t restarts = 0;  // the game quit (its quit panel) and was started again
    std::set<std::string> scenes;
    std::string fault;  // empty while all is well
};

class Monkey {
  public:
    explicit Monkey(std::uint32_t seed) : rng_(seed) {}

    // Errors the game logs by design while a child taps at random.
    static bool Expected(const std::string& error) {
        static const char* const kExpected[] = {
            "There is still a transition to the scene",  // a second switch while one runs is refused
            "KIV ADS",                                    // the ad stand-in offline
        };
        for (const char* e : kExpected)
            if (error.find(e) != std::string::npos) return true;
        return false;
    }

    // Runs until `events` events are fed or `realSeconds` pass, whichever is first.
    Report Run(std::uint64_t events, double realSeconds) {
        Report report;
        auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(realSeconds));
        while (report.fault.empty() && report.events < events && std::chrono::steady_clock::now() < deadline) {
            engine::TestWorld world;
            if (!world.LoadScene("InitScene")) {
                report.fault = "InitScene did not load";
                break;
            }
            world.StepSeconds(1.0);
            Session(world, report, events, deadline);
            if (engine::Application::quitRequested()) ++report.restarts;
            else break;
        }
        return report;
    }

  private:
    std::mt19937 rng_;
    std::size_t seenErrors_ = 0;
    double coveredSince_ = -1;
    double lastTakenAt_ = 0;
    std::string scene_;

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

    engine::Vector2 Anywhere() {
        return {Uniform(0, static_cast<float>(engine::Screen::width())),
                Uniform(0, static_cast<float>(engine::Screen::height()))};
    }

    // Something at that place would take a press: a UI handler or a collider.
    static bool Takes(engine::Vector2 at) {
        if (auto* es = engine::EventSystem::current()) {
            engine::PointerEventData data;
            data.position = at;
            std::vector<engine::RaycastResult> hits;
            es->RaycastAll(data, hits);
            for (auto& h : hits) {
                engine::GameObject* go = h.gameObject.get();
                using namespace engine;
                if (ExecuteEvents::GetEventHandler<IPointerClickHandler>(go) ||
                    ExecuteEvents::GetEventHandler<IPointerDownHandler>(go) ||
                    ExecuteEvents::GetEventHandler<IBeginDragHandler>(go))
                    return true;
            }
        }
        if (auto* cam = engine::Camera::main()) {
            engine::Vector3 w = cam->ScreenToWorldPoint({at.x, at.y, 0});
            if (engine::Physics2D::OverlapPoint({w.x, w.y})) return true;
        }
        return false;
    }

    void Frames(engine::TestWorld& world, int n, Report& report) {
        for (int i = 0; i < n && report.fault.empty(); ++i) {
            world.Step();
            Check(world, report);
        }
    }

    void Check(engine::TestWorld& world, Report& report) {
        auto errors = world.errors();
        for (; seenErrors_ < errors.size(); ++seenErrors_)
            if (!Expected(errors[seenErrors_])) {
                report.fault = "unexpected error: " + errors[seenErrors_] + "\nin " + scene_ + ", after:";
                auto entries = world.log().entries();
                for (std::size_t i = entries.size() > 30 ? entries.size() - 30 : 0; i < entries.size(); ++i)
                    report.fault += "\n  " + entries[i].message;
                return;
            }
        const double now = engine::Time::unscaledTimeAsDouble();
        if (KIV::ServiceFade::alpha() >= 0.99f) {
            if (coveredSince_ < 0) coveredSince_ = now;
            if (now - coveredSince_ > 10.0) {
                report.fault = "the screen stayed covered for more than 10 s in " + scene_;
                return;
            }
        } else {
            coveredSince_ = -1;
        }
        std::string scene = KIV::SceneManagement::SceneLoaderBase::GetCurrentSceneName();
        if (scene != scene_) {
            scene_ = scene;
            report.scenes.insert(scene);
            lastTakenAt_ = engine::Time::timeAsDouble();
        }
        if (!KIV::SceneManagement::SceneLoaderBase::IsLoadingLevel() &&
            engine::Time::timeAsDouble() - lastTakenAt_ > 60.0)
            report.fault = "no tap was taken for 60 s of game time in " + scene_;
    }

    void Press(engine::TestWorld& world, engine::Vector2 at) {
        if (Takes(at)) lastTakenAt_ = engine::Time::timeAsDouble();
        world.PointerDown(at);
    }

    void Session(engine::TestWorld& world, Report& report, std::uint64_t events,
                 std::chrono::steady_clock::time_point deadline) {
        seenErrors_ = 0;
        coveredSince_ = -1;
        scene_.clear();
        lastTakenAt_ = engine::Time::timeAsDouble();
        while (report.fault.empty() && report.events < events && std::chrono::steady_clock::now() < deadline) {
            if (engine::Application::quitRequested()) return;
            ++report.events;
            int kind = Int(0, 99);
            if (kind < 55) {  // a tap
                engine::Vector2 at = Anywhere();
                Press(world, at);
                Frames(world, Int(1, 3), report);
                world.PointerUp(at);
            } else if (kind < 75) {  // a drag, straight or winding
                engine::Vector2 at = Anywhere();
                Press(world, at);
                int steps = Int(3, 30);
                for (int i = 0; i < steps && report.fault.empty(); ++i) {
                    at = {std::clamp(at.x + Uniform(-80, 80), 0.0f, static_cast<float>(engine::Screen::width())),
                          std::clamp(at.y + Uniform(-80, 80), 0.0f, static_cast<float>(engine::Screen::height()))};
                    world.PointerMove(at);
                    Frames(world, 1, report);
                }
                world.PointerUp(at);
            } else if (kind < 90) {  // a held press
                engine::Vector2 at = Anywhere();
                Press(world, at);
                Frames(world, Int(10, 120), report);
                world.PointerUp(at);
            } else if (kind < 95) {  // the back key
                world.PressKey(engine::KeyCode::Escape);
            } else {  // the child watches
                Frames(world, Int(30, 200), report);
            }
            Frames(world, Int(1, 10), report);
        }
    }
};

}  // namespace monkey
