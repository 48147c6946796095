/*
 * Runs the video-unlocked pop-up as a timed chain. Init subscribes Show to the videos' open-flag
 * events and hides the pop-up; a change then resets the card and starts Show, UnlockStep and
 * OpenStep, half a second apart. Buttons become clickable one by one as the show advances. A click
 * goes through Press, which starts hiding before it reports the choice.
 */
#include "gameplay/LevelUnlockedUI.h"

#include <exception>
#include <stdexcept>

#include "audio/AudioPlayer.h"
#include "audio/FXName.h"
#include "core/Enum.h"
#include "core/ServiceContainer.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/VideoInfo.h"

namespace KIV {

namespace {

using OpenHandler = Extensions::AEvent<VideoInfo*, bool>::HandlerType;

// Throws on a missing element so that Hide can drop to its fallback in one place; the show steps
// test for null and skip instead.
template <class T>
T* Need(const engine::Ref<T>& ref) {
    T* p = ref.get();
    if (!p) throw std::runtime_error("missing element");
    return p;
}

void SetClickable(const engine::Ref<engine::Button>& button, bool clickable) {
    if (auto* b = button.get()) b->SetInteractable(clickable);
}

void SetAlpha(engine::Image* image, float alpha) {
    engine::Color c = image->color();
    image->SetColor({c.r, c.g, c.b, alpha});
}

// Tweens are looked up by address. Converting to the Object base first gives one address per
// object, whichever derived pointer type the caller holds.
const void* Key(const engine::Object* o) { return o; }

}  // namespace

void LevelUnlockedUI::Init() {
    // Its buttons need the game's persistent event system.
    ServiceContainer::eventSystem();
    if (auto* b = _playButton.get()) b->onClick.AddListener([this] { Press(OnPlayClicked); });
    if (auto* b = _closeButton.get()) b->onClick.AddListener([this] { Press(OnCloseClicked); });
    if (auto* b = _backgroundCloseButton.get()) b->onClick.AddListener([this] { Press(OnBackgroundClicked); });
    const auto& record = DataController::Instance()->currentPlayerData();
    // Walks the enum by number, both ends included, so a type numbered outside Cake to Smoothies
    // would not be watched. Types without a video in the record are skipped.
    for (int t = static_cast<int>(VideoType::Cake); t <= static_cast<int>(VideoType::Smoothies); ++t) {
        auto video = record ? record->GetInfoByType(static_cast<VideoType>(t)) : nullptr;
        if (!video) continue;
        video->OnIsOpenChangedEvent.Subscribe(OpenHandler(this, &LevelUnlockedUI::Show));
        // Kept weakly: the list serves only to unsubscribe later and must not keep a video alive.
        _watched.push_back(video);
    }
    // Zero time, as the pop-up starts out hidden.
    Hide(0.0f);
}

void LevelUnlockedUI::OnDestroy() {
    if (!DataController::IsInstance()) return;
    // The handler is rebuilt from the same object and method as in Init, which is what identifies
    // the subscription. Videos that are already gone need no unsubscribing.
    for (auto& weak : _watched)
        if (auto video = weak.lock()) video->OnIsOpenChangedEvent.Unsubscribe(OpenHandler(this, &LevelUnlockedUI::Show));
    _watched.clear();
}

void LevelUnlockedUI::Show(VideoInfo* video, bool) {
    gameObject()->SetActive(true);
    if (video) {
        // Stored as the video's type, so the reader has to ask the buffer for exactly that type;
        // asking for an int would throw.
        BufferController::SetMainData(BufferKey::VideoUnlockedDuringGameplay, video->videoType());
        if (auto* i = _videoClosedImage.get()) i->SetSprite(video->closedSprite);
        if (auto* i = _videoOpenImage.get()) i->SetSprite(video->openSprite);
    }
    KillTweens(true);

    // The animator goes off before the closed padlock is set, since a running one could write its
    // own sprite over it.
    if (auto* a = _lockerAnimator.get()) a->SetEnabled(false);
    if (auto* i = _lockerImage.get()) i->SetSprite(_lockerDefaultSprite);
    // All three start disabled and return separately: the background after its fade, close in
    // UnlockStep, play in OpenStep or after the play symbol's fade.
    SetClickable(_playButton, false);
    SetClickable(_closeButton, false);
    SetClickable(_backgroundCloseButton, false);
    for (auto* i : {_playImage.get(), _videoOpenImage.get()})
        if (i) i->SetColor({1.0f, 1.0f, 1.0f, 0.0f});

    if (auto* bg = _backgroundCloseImage.get()) {
        SetAlpha(bg, 0.0f);
        engine::tweens::Fade(bg, 0.5f, 0.5f).OnComplete([this] { SetClickable(_backgroundCloseButton, true); });
    }
    if (auto* glow = _glowImage.get()) {
        SetAlpha(glow, 0.0f);
        engine::tweens::Fade(glow, 1.0f, 0.5f);
    }
    if (auto* glow = _glowTransform.get()) {
        // The rotation below has no end of its own, so an earlier one is ended before a new one
        // starts.
        engine::Tweens::Kill(Key(glow));
        // A full turn in 10 s is 36 degrees a second. Linear easing keeps the speed even where one
        // loop meets the next.
        engine::tweens::LocalRotate(glow, {0.0f, 0.0f, 360.0f}, 10.0f, engine::RotateMode::LocalAxisAdd)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Restart);
    }
    if (auto* window = _containerTransform.get()) {
        window->SetLocalScale({0.0f, 0.0f, 0.0f});
        engine::tweens::Scale(window, 1.0f, 0.5f).SetEase(engine::Ease::OutElastic);
    }
    // Half a second is also the length of the fades and the window's scaling above.
    Later(0.5f, &LevelUnlockedUI::UnlockStep);
    // Raised as the show begins, not when its animation has ended.
    OnShown.Invoke();
}

void LevelUnlockedUI::UnlockStep() {
    // Enabled before the padlock is looked for, so a pop-up without one can still be closed. In
    // that case OpenStep is never scheduled.
    SetClickable(_closeButton, true);
    auto* locker = _lockerTransform.get();
    if (!locker) return;
    // Given 2 s, but OpenStep cuts it off after about 0.5 s.
    _shakeTween = engine::tweens::ShakePosition(locker, 2.0f, engine::Vector3{200.0f, 200.0f, 0.0f}, 20, 90.0f, false);
    // The callbacks hold a Ref and test it when they run, as the padlock may be gone by then.
    engine::Ref<engine::Transform> lockerRef(locker);
    auto backToOne = [lockerRef] {
        if (auto* t = lockerRef.get()) t->SetLocalScale({1.0f, 1.0f, 1.0f});
    };
    engine::tweens::Scale(locker, 0.6f, 2.4f).OnKill(backToOne).OnComplete([lockerRef, backToOne] {
        backToOne();
        if (auto* t = lockerRef.get()) engine::tweens::Scale(t, 1.0f, 0.1f);
    });
    Later(0.5f, &LevelUnlockedUI::OpenStep);
}

void LevelUnlockedUI::OpenStep() {
    _shakeTween.Kill(true);
    // With no padlock animation to wait for, play is clickable at once; otherwise it waits for the
    // symbol's fade below.
    if (auto* a = _lockerAnimator.get())
        a->SetEnabled(true);
    else
        SetClickable(_playButton, true);
    engine::Ref<engine::Image> open = _videoOpenImage, play = _playImage;
    engine::Ref<LevelUnlockedUI> self(this);
    // Counted from this step, the thumbnail fades in from 1.367 to 1.867 s, and the play symbol
    // follows from 1.867 to 2.867 s. This step comes about 1 s into the show, so play is clickable
    // after roughly 3.9 s.
    engine::Tweens::DelayedCall(1.367f, [open] {
        if (auto* i = open.get()) engine::tweens::Fade(i, 1.0f, 0.5f);
    });
    engine::Tweens::DelayedCall(1.867f, [play, self] {
        if (auto* i = play.get())
            engine::tweens::Fade(i, 1.0f, 1.0f).OnComplete([self] {
                if (self) SetClickable(self->_playButton, true);
            });
    });
}

void LevelUnlockedUI::Later(float delay, void (LevelUnlockedUI::*step)()) {
    // No target: hiding leaves the pending steps of the show in place.
    engine::Ref<LevelUnlockedUI> self(this);
    engine::Tweens::DelayedCall(delay, [self, step] {
        if (auto* p = self.get()) (p->*step)();
    });
}

void LevelUnlockedUI::Hide(float time) {
    // Runs before the buttons are disabled, because finishing the background's fade may run the
    // callback that makes its button clickable.
    KillTweens(true);
    try {
        Need(_backgroundCloseButton)->SetInteractable(false);
        Need(_playButton)->SetInteractable(false);
        engine::Ref<engine::GameObject> root(gameObject());
        // The object stays active until the window has shrunk; switching it off sooner would cut
        // the closing animation.
        engine::tweens::Scale(Need(_containerTransform), 0.0f, time).OnComplete([root] {
            if (auto* go = root.get()) go->SetActive(false);
        });
        engine::tweens::Fade(Need(_backgroundCloseImage), 0.0f, time);
        engine::tweens::Fade(Need(_glowImage), 0.0f, time);
        OnHidden.Invoke();
    } catch (...) {
        // Reached when an element is missing or a listener throws: the pop-up vanishes at once. A
        // missing element also means OnHidden is not raised.
        gameObject()->SetActive(false);
    }
}

void LevelUnlockedUI::Press(Extensions::AEvent<>& choice) {
    // Hiding comes first, so OnHidden is raised before the choice, and a listener that throws
    // cannot keep the pop-up open.
    Hide(0.5f);
    AudioPlayer::Instance()->Play(Enum::Name(FXName::button_menu));
    try {
        choice.Invoke();
    } catch (...) {
    }
}

void LevelUnlockedUI::KillTweens(bool complete) {
    try {
        const engine::Object* targets[] = {_backgroundCloseImage.get(), _closeImage.get(),    _containerTransform.get(),
                                           _containerImage.get(),       _glowTransform.get(), _glowImage.get(),
                                           _lockerTransform.get(),      _lockerImage.get(),   _playImage.get(),
                                           _videoClosedImage.get(),     _videoOpenImage.get()};
        // Only tweens bound to these elements are ended. An element that takes part in a new tween
        // has to join the list, or Show and Hide will not stop it.
        for (const engine::Object* t : targets)
            if (t) engine::Tweens::Kill(Key(t), complete);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LevelUnlockedUI: ") + e.what());
    }
}

void LevelUnlockedUI::VisitFields(engine::FieldVisitor& v) {
    // The base class's fields go first. A new scene field must be added below to reach the
    // visitor.
    Singletone<LevelUnlockedUI>::VisitFields(v);
    v.Field("_containerTransform", _containerTransform);
    v.Field("_containerImage", _containerImage);
    v.Field("_closeImage", _closeImage);
    v.Field("_closeButton", _closeButton);
    v.Field("_backgroundCloseImage", _backgroundCloseImage);
    v.Field("_backgroundCloseButton", _backgroundCloseButton);
    v.Field("_playImage", _playImage);
    v.Field("_playButton", _playButton);
    v.Field("_glowTransform", _glowTransform);
    v.Field("_glowImage", _glowImage);
    v.Field("_lockerTransform", _lockerTransform);
    v.Field("_lockerAnimator", _lockerAnimator);
    v.Field("_lockerImage", _lockerImage);
    v.Field("_lockerDefaultSprite", _lockerDefaultSprite);
    v.Field("_videoClosedImage", _videoClosedImage);
    v.Field("_videoOpenImage", _videoOpenImage);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::LevelUnlockedUI);
