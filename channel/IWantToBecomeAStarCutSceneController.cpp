/*
 * Plays the scene as a chain of timed callbacks, each starting the next: a pause, one spoken line,
 * another pause, then the level change. The animator only adds gestures; without one the timing
 * and the level change stay the same.
 */
#include "channel/IWantToBecomeAStarCutSceneController.h"

#include "audio/PName.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "gameplay/BufferController.h"
#include "gameplay/PrototypeHelpers.h"

namespace KIV {

void IWantToBecomeAStarCutSceneController::SAwake() {
    BufferController::SetMainData(BufferKey::IntroPlayed, true);
    if (_wumpiAnimator) _wumpiAnimator->SetBool(_wumpiIsTalkingBoolStr, false);
}

void IWantToBecomeAStarCutSceneController::SStart() {
    BaseSceneController::SStart();
    // The line comes 6 s after the start: 5 s here and 1 s in the nested wait.
    Wait(5.0f, [this] {
        if (_wumpiAnimator) _wumpiAnimator->SetBool(_wumpiIsTalkingBoolStr, false);
        Wait(1.0f, [this] { SayICanDoThisToo(); });
    });
}

void IWantToBecomeAStarCutSceneController::SayICanDoThisToo() {
    if (_wumpiAnimator) {
        _wumpiAnimator->SetInteger(_wumpiTalkTypeStr, 1);
        _wumpiAnimator->SetBool(_wumpiIsTalkingBoolStr, true);
    }
    // What Say returns sets the wait, so the talking gesture lasts as long as that and the next
    // scene loads 1 s later.
    WaitToSay(Say(PName::ICanDoThisToo), [this] {
        if (_wumpiAnimator) _wumpiAnimator->SetBool(_wumpiIsTalkingBoolStr, false);
        Wait(1.0f, [] { PrototypeHelpers::ChangeLevel(Scenes::LetsMakeAVideoCutScene); });
    });
}

void IWantToBecomeAStarCutSceneController::VisitFields(engine::FieldVisitor& v) {
    BaseSceneController::VisitFields(v);
    v.Field("_wumpiAnimator", _wumpiAnimator);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::IWantToBecomeAStarCutSceneController);
