/*
 * Turns a queue of input events into a per-frame snapshot of one pointer and the keyboard. The
 * Inject calls append to the queue from any thread; BeginFrame takes the whole queue, clears the
 * one-frame flags and applies the events in order. The getters then read that snapshot until the
 * next BeginFrame. Only the queue is locked, so BeginFrame, Reset and the getters must run on the
 * same thread.
 */
#include "engine/input/Input.h"

#include <mutex>
#include <set>
#include <vector>

#include "engine/object/Engine.h"
#include "engine/platform/Application.h"

namespace engine {

namespace {

enum class EventKind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text, Scroll, ReleaseAll };

// One shape serves every kind, and fields a kind doesn't need keep neutral values. For Scroll,
// position holds the scroll amount.
struct QueuedEvent {
    EventKind kind;
    Vector2 position;
    int button = 0;
    KeyCode key = KeyCode::None;
    std::string text;
};

constexpr int kButtons = 3;

// The down and up members last one frame, while the held ones persist until a release. A button
// can be down and up in one frame without being held at its end.
struct State {
    std::mutex queueMutex;  // only the queue is shared with other threads
    std::vector<QueuedEvent> queue;

    bool down[kButtons] = {};
    bool held[kButtons] = {};
    bool up[kButtons] = {};
    Vector2 position;
    // The point that delta is measured from: the position when the frame began, or the latest
    // press of button 0.
    Vector2 frameStartPosition;
    Vector2 delta;
    Vector2 scroll;
    bool touchBeganMoved = false;
    std::set<KeyCode> keysHeld, keysDown, keysUp;
    std::string text;
    bool multiTouch = true;
};

State& state() {
    // Never deleted, so calls made during static destruction still find it.
    static State* s = new State();
    return *s;
}

bool ValidButton(int b) { return b >= 0 && b < kButtons; }

void Queue(QueuedEvent e) {
    State& s = state();
    std::lock_guard lock(s.queueMutex);
    s.queue.push_back(std::move(e));
}

}  // namespace

void Input::BeginFrame() {
    State& s = state();
    std::vector<QueuedEvent> events;
    {
        // Swapping keeps the lock short, and anything injected while the events are applied waits
        // for the next frame.
        std::lock_guard lock(s.queueMutex);
        events.swap(s.queue);
    }
    for (int b = 0; b < kButtons; ++b) s.down[b] = s.up[b] = false;
    s.keysDown.clear();
    s.keysUp.clear();
    s.text.clear();
    s.scroll = Vector2();
    // Must be taken before the events move the pointer, or delta would miss their movement.
    s.frameStartPosition = s.position;
    for (auto& e : events) {
        switch (e.kind) {
            case EventKind::PointerDown:
                s.position = e.position;
                // An unknown button still moves the pointer but sets no flag. The break leaves
                // only the switch, so later events still apply.
                if (!ValidButton(e.button)) break;
                // A press while already held (a lost release) reports a fresh press.
                s.down[e.button] = true;
                s.held[e.button] = true;
                // Restarting here keeps the jump to a new touch out of delta. If the pointer was
                // at (10, 10), a press at (200, 300) and a move to (205, 300) give (5, 0).
                if (e.button == 0) s.frameStartPosition = e.position;
                break;
            case EventKind::PointerMove:
                s.position = e.position;
                break;
            case EventKind::PointerUp:
                s.position = e.position;
                // A release without a press is ignored, for instance one that arrives after
                // ReleaseAll.
                if (!ValidButton(e.button) || !s.held[e.button]) break;
                s.up[e.button] = true;
                s.held[e.button] = false;
                break;
            case EventKind::KeyDown:
                // Unlike a pointer press, a second KeyDown for a held key reports nothing new.
                if (!s.keysHeld.count(e.key)) s.keysDown.insert(e.key);
                s.keysHeld.insert(e.key);
                break;
            case EventKind::KeyUp:
                // erase returns how many keys it removed, so only a key that was held reports an
                // up.
                if (s.keysHeld.erase(e.key)) s.keysUp.insert(e.key);
                break;
            case EventKind::Text:
                s.text += e.text;
                break;
            case EventKind::Scroll:
                // Several wheel events in one frame add up.
                s.scroll = s.scroll + e.position;
                break;
            case EventKind::ReleaseAll:
                for (int b = 0; b < kButtons; ++b)
                    if (s.held[b]) {
                        s.held[b] = false;
                        s.up[b] = true;
                    }
                // Copied to keysUp before the clear, so each held key still reports its release
                // this frame.
                for (KeyCode k : s.keysHeld) s.keysUp.insert(k);
                s.keysHeld.clear();
                break;
        }
    }
    s.delta = s.position - s.frameStartPosition;
}

bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && state().down[button]; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && state().held[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && state().up[button]; }
Vector2 Input::pointerPosition() { return state().position; }
Vector3 Input::mousePosition() { return Vector3(state().position.x, state().position.y, 0.0f); }
Vector2 Input::pointerDelta() { return state().delta; }
Vector2 Input::mouseScrollDelta() { return state().scroll; }

int Input::touchCount() {
    const State& s = state();
    // Counting up keeps the touch visible in its last frame, so callers can see the Ended phase.
    return s.down[0] || s.held[0] || s.up[0] ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    const State& s = state();
    Touch t;
    // Any other index gets a default Touch, whose phase is Began, so check touchCount first.
    if (index != 0 || touchCount() == 0) return t;
    t.position = s.position;
    t.deltaPosition = s.delta;
    if (s.down[0]) {
        // A tap pressed and released within one frame reports Ended, and its Began is never seen.
        t.phase = s.up[0] ? TouchPhase::Ended : TouchPhase::Began;
    } else if (s.up[0]) {
        t.phase = TouchPhase::Ended;
    } else {
        bool moved = s.delta.x != 0.0f || s.delta.y != 0.0f;
        t.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    return t;
}

bool Input::touchSupported() { return Application::isMobilePlatform(); }
bool Input::multiTouchEnabled() { return state().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { state().multiTouch = enabled; }

bool Input::GetKeyDown(KeyCode key) { return state().keysDown.count(key) > 0; }
bool Input::GetKey(KeyCode key) { return state().keysHeld.count(key) > 0; }
bool Input::GetKeyUp(KeyCode key) { return state().keysUp.count(key) > 0; }

bool Input::anyKeyDown() {
    const State& s = state();
    if (!s.keysDown.empty()) return true;
    for (int b = 0; b < kButtons; ++b)
        if (s.down[b]) return true;
    return false;
}

bool Input::anyKey() {
    const State& s = state();
    // keysDown is checked too, so a key pressed and released within one frame still counts.
    if (!s.keysHeld.empty() || !s.keysDown.empty()) return true;
    for (int b = 0; b < kButtons; ++b)
        if (s.held[b] || s.down[b]) return true;
    return false;
}

// Refers to the live buffer, which the next BeginFrame clears; copy the text to keep it longer.
const std::string& Input::inputString() { return state().text; }

void Input::InjectPointerDown(Vector2 position, int button) {
    Queue({EventKind::PointerDown, position, button, KeyCode::None, {}});
}
void Input::InjectPointerMove(Vector2 position) {
    Queue({EventKind::PointerMove, position, 0, KeyCode::None, {}});
}
void Input::InjectPointerUp(Vector2 position, int button) {
    Queue({EventKind::PointerUp, position, button, KeyCode::None, {}});
}
void Input::InjectKeyDown(KeyCode key) { Queue({EventKind::KeyDown, {}, 0, key, {}}); }
void Input::InjectKeyUp(KeyCode key) { Queue({EventKind::KeyUp, {}, 0, key, {}}); }
void Input::InjectText(std::string_view utf8) {
    // The view is copied, so the caller's text may go away before the event is applied.
    Queue({EventKind::Text, {}, 0, KeyCode::None, std::string(utf8)});
}
void Input::InjectScroll(Vector2 delta) { Queue({EventKind::Scroll, delta, 0, KeyCode::None, {}}); }
void Input::InjectReleaseAll() { Queue({EventKind::ReleaseAll, {}, 0, KeyCode::None, {}}); }

// Counts events waiting for BeginFrame, not those already applied.
std::size_t Input::queuedEventCount() {
    std::lock_guard lock(state().queueMutex);
    return state().queue.size();
}

void Input::Reset() {
    State& s = state();
    {
        std::lock_guard lock(s.queueMutex);
        // Queued events are dropped without being applied, so no ups are reported for what was
        // held.
        s.queue.clear();
    }
    for (int b = 0; b < kButtons; ++b) s.down[b] = s.held[b] = s.up[b] = false;
    s.position = s.frameStartPosition = s.delta = s.scroll = Vector2();
    s.keysHeld.clear();
    s.keysDown.clear();
    s.keysUp.clear();
    s.text.clear();
    s.multiTouch = true;
}

namespace {

// Without this registration the queue would only grow and the getters would keep their old values.
void InitInput() { Engine::AddPhaseHandler(FramePhase::Input, &Input::BeginFrame, -1000, "Input"); }

}  // namespace

ENGINE_SUBSYSTEM(Input, &InitInput, &Input::Reset, -1000);

}  // namespace engine
