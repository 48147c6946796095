/*
 * Walks the child in, then steps through a fixed table of lines, switching both animators to match
 * the speaker before each one. SayLine schedules itself with the next index until the table ends,
 * then loads the next level. A missing animator skips its gestures but not the lines.
 */
#include "channel/LetsMakeAVideoCutSceneController.h"

#include <array>

#include "audio/PName.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/tween/TransformTweens.h"
#include "gameplay/PrototypeHelpers.h"

namespace KIV {

namespace {

struct Line {
    bool child;  // the child speaks; otherwise the father
    PName phrase;
};

// The size must match the rows: a larger one would leave zeroed rows, which the father would
// speak. The first row has to be the child's, because only that branch ends the reading and
// walking states.
constexpr std::array<Line, 7> kDialogue{{
    {true, PName::INeedYourCamera},
    {false, PName::WhatWillYouShoot},
    {true, PName::HaveNotFiguredOut},
    {false, PName::ToMakeVideoPopular},
    {true, PName::InventedRecentlyMyGrandmother},
    {false, PName::ButIDontKnowHowToCook},
    {true, PName::AndThisIsGoodYouSaid},
}};

}  // namespace

void LetsMakeAVideoCutSceneController::SAwake() {
    if (_wumpiAnimator)
        engine::tweens::MoveX(_wumpiAnimator->transform(), kWalkEndX, kWalkSeconds).SetEase(engine::Ease::Linear);
    // Waits as long as the walk takes, so the first line starts as the child arrives.
    WaitToSay(kWalkSeconds, [this] { SayLine(0); });
}

void LetsMakeAVideoCutSceneController::SayLine(int line) {
    engine::Animator* dad = _dadAnimator.get();
    engine::Animator* wumpi = _wumpiAnimator.get();
    // Index 7, one past the last row, ends the talk: both gestures stop before the level changes.
    if (line >= static_cast<int>(kDialogue.size())) {
        if (dad) dad->SetBool(_dadIsTalkingBoolStr, false);
        if (wumpi) wumpi->SetBool(_wumpiIsTalkingBoolStr, false);
        PrototypeHelpers::ChangeLevel(Scenes::RecipeSelection);
        return;
    }
    const Line& row = kDialogue[static_cast<std::size_t>(line)];
    if (row.child) {
        if (dad) {
            // Before the first line the father has been reading, not talking; on later child lines
            // it is his talking that must stop.
            if (line == 0)
                dad->SetBool(_dadIsReadingBoolStr, false);
            else
                dad->SetBool(_dadIsTalkingBoolStr, false);
        }
        if (wumpi) {
            if (line == 0) wumpi->SetBool(_wumpiIsWalkingBoolStr, false);
            wumpi->SetBool(_wumpiIsTalkingBoolStr, true);
            wumpi->SetInteger(_wumpiTalkTypeStr, 1);
        }
    } else {
        if (dad) dad->SetBool(_dadIsTalkingBoolStr, true);
        if (wumpi) wumpi->SetBool(_wumpiIsTalkingBoolStr, false);
    }
    WaitToSay(Say(row.phrase), [this, line] { SayLine(line + 1); });
}

void LetsMakeAVideoCutSceneController::VisitFields(engine::FieldVisitor& v) {
    BaseSceneController::VisitFields(v);
    v.Field("_dadAnimator", _dadAnimator);
    v.Field("_wumpiAnimator", _wumpiAnimator);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::LetsMakeAVideoCutSceneController);
