/*
 * Shows one entry of parentObjects at a time and hides the swap behind a fader image on its own
 * canvas. SAwake shows the start part, then fades out from an opaque screen in a replay or clears
 * the screen at once in live play. Later, SwitchScene swaps parts under the fade and ChooseScene
 * swaps them without one. Fades run through FadeFader, whose end callbacks clear the busy flags.
 */
#pragma once
// The base of a recipe made of two or three sub-scenes: one scene object per
// sub-scene, shown one at a time, switched under a full-screen fade of 1 s each
// way. One busy flag covers the switch and the two fades, so they never overlap;
// a call made while busy is dropped without its callback.

#include <functional>
#include <string>
#include <vector>

#include "core/Enum.h"
#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "gameplay/SceneNumber.h"
#include "gameplay/SimulatableScene.h"

namespace KIV {

// SceneNumber is both the state type passed to SimulatableScene and the index into parentObjects.
// The part on show is kept apart from State(), so changing parts raises no state event.
template <class T>
class SimulationParentController : public SimulatableScene<T, SceneNumber> {
  public:
    // --- Scene data
    SceneNumber startScene = SceneNumber::_1;
    std::vector<engine::Ref<engine::GameObject>> parentObjects;
    engine::Ref<engine::Canvas> fadeCanvas;
    engine::Ref<engine::Image> fader;

    SceneNumber currentScene() const { return _currentScene; }
    bool fadingGoing() const { return _fadingGoing; }
    // True only during SwitchScene, whereas fadingGoing is also true during a plain FadeIn or
    // FadeOut.
    bool isInTransition() const { return _isInTransition; }

    void EnableFadeScreen() {
        // A running tween would keep writing the alpha, so it is killed before the value is set.
        KillFader();
        ShowCanvas(true);
        SetFaderAlpha(1.0f);
    }
    void DisableFadeScreen() {
        KillFader();
        ShowCanvas(false);
        SetFaderAlpha(0.0f);
    }
    void FadeIn(std::function<void()> OnComplete = {}) {
        if (_fadingGoing) return;
        _fadingGoing = true;
        ShowCanvas(true);
        KillFader();
        FadeFader(1.0f, [this, OnComplete] {
            // Cleared before the callback so that OnComplete can start FadeOut or SwitchScene;
            // with the flag still set, that call would be dropped.
            _fadingGoing = false;
            if (OnComplete) OnComplete();
        });
    }
    void FadeOut(std::function<void()> OnComplete = {}) {
        if (_fadingGoing) return;
        _fadingGoing = true;
        KillFader();
        FadeFader(0.0f, [this, OnComplete] {
            ShowCanvas(false);
            _fadingGoing = false;
            if (OnComplete) OnComplete();
        });
    }
    void ChooseScene(SceneNumber number) {
        if (Index(number) >= parentObjects.size()) {
            engine::Log::Warning("Too small objects size.");
            return;
        }
        // The old part is hidden before the new one is shown, so choosing the current part again
        // switches it off and on and leaves it active.
        SetPart(_currentScene, false);
        _currentScene = number;
        SetPart(number, true);
    }
    void SwitchScene(SceneNumber number, std::function<void()> OnTransitionMiddle = {}) {
        if (_fadingGoing || _isInTransition) return;
        // Checked before any flag is set, so a refused number leaves the controller free for the
        // next call.
        if (Index(number) >= parentObjects.size()) {
            engine::Log::Warning("Too small objects size.");
            return;
        }
        ShowCanvas(true);
        _isInTransition = true;
        _fadingGoing = true;
        KillFader();
        FadeFader(1.0f, [this, number, OnTransitionMiddle] {
            // Runs with the screen covered but the old part still active and currentScene() still
            // the old number. The busy flags hold until the fade out ends, so a SwitchScene or
            // FadeIn made here is dropped.
            if (OnTransitionMiddle) OnTransitionMiddle();
            SetPart(_currentScene, false);
            _currentScene = number;
            SetPart(number, true);
            FadeFader(0.0f, [this] {
                ShowCanvas(false);
                _isInTransition = false;
                _fadingGoing = false;
            });
        });
    }

    void VisitFields(engine::FieldVisitor& v) override {
        SimulatableScene<T, SceneNumber>::VisitFields(v);
        v.Field("startScene", startScene);
        v.Field("parentObjects", parentObjects);
        v.Field("fadeCanvas", fadeCanvas);
        v.Field("fader", fader);
    }

  protected:
    void SAwake() override {
        if (startScene != SceneNumber::_1)
            engine::Log::Warning("First scene isn't startable. (" + Enum::Name(startScene) + " is active now).");
        for (auto& part : parentObjects)
            if (auto* go = part.get(); go && go->activeSelf())
                engine::Log::Warning(go->name() + " scene is active from start. Are u sure that's correct?");
        // Set first so that ChooseScene hides and shows the start part itself. Other parts left
        // active in scene data stay active, hence the warning above.
        _currentScene = startScene;
        ChooseScene(startScene);
        if (this->isSimulated()) {
            EnableFadeScreen();
            FadeOut();
        } else {
            DisableFadeScreen();
        }
    }

  private:
    static std::size_t Index(SceneNumber n) { return static_cast<std::size_t>(n); }
    // Ignores a number outside the list and an empty entry, so a _currentScene that has no part
    // does no harm.
    void SetPart(SceneNumber n, bool active) {
        if (Index(n) >= parentObjects.size()) return;
        if (auto* go = parentObjects[Index(n)].get()) go->SetActive(active);
    }
    void ShowCanvas(bool shown) {
        if (auto* c = fadeCanvas.get()) c->SetEnabled(shown);
    }
    void SetFaderAlpha(float a) {
        if (auto* f = fader.get()) {
            engine::Color c = f->color();
            f->SetColor({c.r, c.g, c.b, a});
        }
    }
    void KillFader() {
        if (auto* f = fader.get()) engine::Tweens::Kill(static_cast<const engine::Object*>(f));
    }
    // The fader's tween targets the fader image, so it goes with it; the end
    // step also waits for the controller to be still there.
    void FadeFader(float alpha, std::function<void()> done) {
        // Without a fader the end step runs inside this call, so SwitchScene swaps the parts and
        // clears its flags before it returns.
        auto* f = fader.get();
        if (!f) {
            if (done) done();
            return;
        }
        // The end steps capture a plain this, so they may run only while this reference still
        // holds.
        engine::Ref<engine::Component> self(static_cast<engine::Component*>(this));
        engine::tweens::Fade(f, alpha, 1.0f).OnComplete([self, done = std::move(done)] {
            if (self && done) done();
        });
    }

    SceneNumber _currentScene = SceneNumber::_1;
    bool _fadingGoing = false;
    bool _isInTransition = false;
};

}  // namespace KIV
