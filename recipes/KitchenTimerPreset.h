#pragma once
// What one kitchen timer is: the cake, cupcake and eclair ovens, the cookie
// fridge and the cookie oven differ only in these values. A scene may set its
// own values over the preset's.

#include <string>

#include "engine/object/Math.h"

namespace KIV::Recipes {

struct KitchenTimerPreset {
    // What the owner writes when its sub-scene awakes.
    enum class AwakeWrite { DisplayAndTextOrder, Display, Nothing };
    // When the body's closed place is taken.
    enum class StartPosition { OnStart, OnAwake, NotKept };
    enum class ChangeStyle { StopSpeechAndPlayHelp, SpeedOnly, StopSpeechOnly };
    enum class OpenStyle {
        MoveAndScale,      // to the camera, scaled up; layer back after the close clip's length
        PlayClip,          // the body's open and close clips in place
        Fridge,            // the fridge's machine off, body under the scene root while open
        Oven,              // the oven's door clips, body hidden under the scene root once closed
    };
    enum class CountDown { Scheduled, Stepped };
    // After the start tap, besides the count-down.
    enum class StartFollowUp { None, NeededPlusOneHalves, CurrentHalves };

    int neededTime = 3;
    int maxTime = 6;
    int minTime = 0;
    int step = 1;
    engine::Color goodTimeColor{0, 1, 0, 1};
    engine::Color badTimeColor{1, 0, 0, 1};
    // The value with at least two digits across the left pair (25:00, 05:00)
    // instead of the value then "0" (30:00).
    bool twoDigitLeft = false;
    int startOrderGood = 300;
    int startOrderBad = 140;
    AwakeWrite awakeWrite = AwakeWrite::DisplayAndTextOrder;
    int awakeTextOrder = 144;
    StartPosition startPosition = StartPosition::OnStart;
    ChangeStyle change = ChangeStyle::StopSpeechAndPlayHelp;
    OpenStyle open = OpenStyle::MoveAndScale;
    float openScale = 0.28f;
    float closeScale = 0.06f;
    // Extra order of the body's own renderer while open (fridge and oven).
    int openBodyOrder = 0;
    bool stopSpeechBeforeLetsWait = true;
    CountDown countDown = CountDown::Scheduled;
    // After the close: the time-is-up phrase (the cookies), then this long (eclairs: 1 s) to the end callback.
    bool sayTimeIsUp = false;
    float endDelay = 0.0f;
    StartFollowUp startFollowUp = StartFollowUp::NeededPlusOneHalves;
    // Body clips (the cookies' plain body reads none of them).
    std::string timerOpenAnim = "sizeindicator1";
    std::string timerHelpAnim = "greenBtnScale";
    std::string timerClosenAnim = "sizeindicatorobr1";

    static KitchenTimerPreset CakeOven();
    static KitchenTimerPreset CupcakeOven();
    static KitchenTimerPreset EclairOven();
    static KitchenTimerPreset CookieFridge();
    static KitchenTimerPreset CookieOven();
};

}  // namespace KIV::Recipes
