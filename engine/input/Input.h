#pragma once
// Per-frame input state: one primary pointer (mouse or the first touch) and the
// keyboard. Positions are screen pixels with the origin at the bottom-left.
//
// Events (from the window backend, the headless driver or tests) are queued at
// any time and applied, in order, by Input::BeginFrame() in the engine's Input
// phase. "Down" and "up" flags are true for the frame the event was applied in;
// a press and a release queued for the same frame report both down and up (and
// the pointer is not held afterwards).

#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/object/Math.h"

namespace engine {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
  public:
    // --- Called by the engine's Input phase once per frame: clears last frame's
    // down/up flags and text, then applies every queued event.
    static void BeginFrame();

    // --- Primary pointer (button 0 = the pointer; 1 and 2 are extra mouse buttons).
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static bool pointerDown() { return GetMouseButtonDown(0); }
    static bool pointerHeld() { return GetMouseButton(0); }
    static bool pointerUp() { return GetMouseButtonUp(0); }
    static Vector2 pointerPosition();
    static Vector3 mousePosition();     // (x, y, 0)
    static Vector2 pointerDelta();      // movement applied this frame
    static Vector2 mouseScrollDelta();  // scroll applied this frame
    // The pointer as a touch: 1 while it is down, held or released this frame.
    static int touchCount();
    static Touch GetTouch(int index);
    static bool touchSupported();  // true on mobile platforms
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);  // recorded; one pointer either way

    // --- Keys
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();  // a key or pointer button went down this frame
    static bool anyKey();      // a key or pointer button is held
    // Text typed this frame (UTF-8), for input fields; '\b' is a backspace.
    static const std::string& inputString();

    // --- Injection (thread-safe; applied at the next BeginFrame).
    static void InjectPointerDown(Vector2 position, int button = 0);
    static void InjectPointerMove(Vector2 position);
    static void InjectPointerUp(Vector2 position, int button = 0);
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);
    static void InjectKeyPress(KeyCode key) { InjectKeyDown(key), InjectKeyUp(key); }
    static void InjectText(std::string_view utf8);
    static void InjectScroll(Vector2 delta);
    // A tap: down and up at one point, both in the next frame.
    static void InjectTap(Vector2 position) { InjectPointerDown(position), InjectPointerUp(position); }
    // Releases everything held, as when the window loses focus (queued).
    static void InjectReleaseAll();
    static std::size_t queuedEventCount();

    // Drops state and queued events.
    static void Reset();
};

}  // namespace engine
