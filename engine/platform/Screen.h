#pragma once
// The screen the game draws to. Headless: a settable virtual screen
// (1280 x 720 at 160 dpi unless --width/--height say otherwise). The window
// backend keeps it current.

#include "engine/object/Math.h"

namespace engine {

enum class ScreenOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
  public:
    static int width();
    static int height();
    static float dpi();
    static bool fullScreen();
    // The area not covered by notches and system bars, in pixels, origin bottom-left.
    // The whole screen unless set.
    static Rect safeArea();
    static ScreenOrientation orientation();
    static bool autorotateToPortrait();
    static bool autorotateToPortraitUpsideDown();
    static bool autorotateToLandscapeLeft();
    static bool autorotateToLandscapeRight();
    // NeverSleep (-1), SystemSetting (-2, the default) or seconds.
    static int sleepTimeout();

    static void SetSleepTimeout(int value);
    static void SetOrientation(ScreenOrientation orientation);
    static void SetAutorotate(bool portrait, bool portraitUpsideDown, bool landscapeLeft,
                              bool landscapeRight);
    static void SetAutorotateToPortrait(bool v);
    static void SetAutorotateToPortraitUpsideDown(bool v);
    static void SetAutorotateToLandscapeLeft(bool v);
    static void SetAutorotateToLandscapeRight(bool v);

    // Backend side (also used by tests). SetSize keeps an unset safe area whole.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetFullScreen(bool fullScreen);
    static void SetSafeArea(const Rect& area);
    static void ClearSafeArea();

    static void Reset();
};

}  // namespace engine
