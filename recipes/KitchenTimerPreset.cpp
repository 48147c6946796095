/*
 * Builds the settings for each timer by starting from the struct's defaults and changing only what
 * differs. KitchenTimer reads these values at each stage, so a changed default reaches every
 * preset that does not set that field.
 */
#include "recipes/KitchenTimerPreset.h"

namespace KIV::Recipes {

using P = KitchenTimerPreset;

P P::CakeOven() { return {}; }

P P::CupcakeOven() {
    P p;
    p.neededTime = 4;
    p.startOrderGood = 1000;
    p.startOrderBad = -1000;
    p.awakeWrite = AwakeWrite::Display;
    // Works because PlayClip never moves the body back to a stored start position.
    p.startPosition = StartPosition::NotKept;
    // With SpeedOnly and no stop before "let's wait", this timer never cuts off speech itself.
    p.change = ChangeStyle::SpeedOnly;
    p.open = OpenStyle::PlayClip;
    p.stopSpeechBeforeLetsWait = false;
    p.startFollowUp = StartFollowUp::CurrentHalves;
    p.timerOpenAnim = "sizeindicator";
    p.timerClosenAnim = "sizeindicatorobr";
    return p;
}

P P::EclairOven() {
    P p;
    p.neededTime = 25;
    p.maxTime = 30;
    // From 0, five plus taps reach 25.
    p.step = 5;
    p.twoDigitLeft = true;
    p.startOrderGood = 1000;
    p.startOrderBad = -1000;
    p.awakeWrite = AwakeWrite::Nothing;
    p.startPosition = StartPosition::OnAwake;
    p.openScale = 0.55f;
    p.closeScale = 0.1242836f;
    // Stepped lowers the count by step; Scheduled would queue 25 single steps.
    p.countDown = CountDown::Stepped;
    p.endDelay = 1.0f;
    p.startFollowUp = StartFollowUp::None;
    return p;
}

P P::CookieFridge() {
    P p;
    p.neededTime = 5;
    p.maxTime = 7;
    p.startOrderGood = 1000;
    p.startOrderBad = -1000;
    p.awakeWrite = AwakeWrite::Nothing;
    p.startPosition = StartPosition::OnStart;
    // Leaves timerAnimator untouched on each change.
    p.change = ChangeStyle::StopSpeechOnly;
    p.open = OpenStyle::Fridge;
    p.openBodyOrder = -1000;
    p.sayTimeIsUp = true;
    return p;
}

P P::CookieOven() {
    P p;
    p.neededTime = 4;
    p.startOrderGood = 1000;
    p.startOrderBad = -1000;
    p.awakeWrite = AwakeWrite::Nothing;
    p.startPosition = StartPosition::OnAwake;
    p.change = ChangeStyle::StopSpeechOnly;
    p.open = OpenStyle::Oven;
    p.openBodyOrder = -1000;
    p.sayTimeIsUp = true;
    p.startFollowUp = StartFollowUp::None;
    return p;
}

}  // namespace KIV::Recipes
