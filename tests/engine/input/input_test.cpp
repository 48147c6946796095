/*
 * Drives the static Input class through its inject functions and checks the state that game code
 * would read. Injected events wait in a queue, and BeginFrame turns them into the flags, position,
 * text and touch phase of one frame. Each test therefore injects, begins a frame and then checks;
 * a second BeginFrame without events shows which values last for one frame and which persist.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
  protected:
    // Input state is static and shared by the whole process, so a key held or an event queued by
    // one test would leak into the next. Resetting on both sides also protects tests outside this
    // fixture.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

// Down and up mark changes within the frame, while held is the state at its end; this is why a tap
// gives down and up but not held.
struct PointerFrame {
    bool down, held, up;
};

void ExpectPointer(const PointerFrame& f, int frame) {
    EXPECT_EQ(Input::GetMouseButtonDown(0), f.down) << "frame " << frame;
    EXPECT_EQ(Input::GetMouseButton(0), f.held) << "frame " << frame;
    EXPECT_EQ(Input::GetMouseButtonUp(0), f.up) << "frame " << frame;
}

TEST_F(InputTest, PointerFlagsFollowTheFrames) {
    struct Step {
        std::function<void()> inject;
        PointerFrame expect;
    };
    // Steps share one running state, so their order matters. The last step, for example, can
    // report a release only because the step before it left the pointer pressed.
    const Step steps[] = {
        {[] {
             Input::InjectPointerDown({10, 20});
         },
         {true, true, false}},
        {[] {}, {false, true, false}},
        {[] {
             Input::InjectPointerMove({15, 25});
         },
         {false, true, false}},
        {[] {
             Input::InjectPointerUp({15, 25});
         },
         {false, false, true}},
        {[] {}, {false, false, false}},
        // A press and a release in one frame report both, and nothing is held afterwards.
        {[] {
             Input::InjectTap({30, 40});
         },
         {true, false, true}},
        {[] {}, {false, false, false}},
        // A release without a press is no release.
        {[] {
             Input::InjectPointerUp({1, 1});
         },
         {false, false, false}},
        // Release, then press again within one frame: both reported, held afterwards.
        {[] {
             Input::InjectPointerDown({5, 5});
         },
         {true, true, false}},
        {[] {
             Input::InjectPointerUp({5, 5}), Input::InjectPointerDown({6, 6});
         },
         {true, true, true}},
    };
    // Starts at 0 and matches the index in steps, so a failure message points to its entry.
    int frame = 0;
    for (const Step& s : steps) {
        s.inject();
        Input::BeginFrame();
        ExpectPointer(s.expect, frame++);
    }
}

TEST_F(InputTest, EventsWaitForTheNextFrame) {
    Input::InjectPointerDown({100, 50});
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Shows that the event was stored and not lost, although no flag has changed yet.
    EXPECT_EQ(Input::queuedEventCount(), 1u);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::queuedEventCount(), 0u);
}

TEST_F(InputTest, PositionDeltaAndTouchPhase) {
    Input::InjectPointerDown({10, 20});
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPosition().x, 10);
    EXPECT_EQ(Input::mousePosition().y, 20);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Input::InjectPointerMove({12, 20});
    Input::InjectPointerMove({18, 26});
    Input::BeginFrame();
    // The delta covers the whole frame and not just the last move: from (10, 20) through (12, 20)
    // to (18, 26) gives 8 and 6.
    EXPECT_EQ(Input::pointerDelta().x, 8);
    EXPECT_EQ(Input::pointerDelta().y, 6);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);

    // With no new event the finger stays down, and its phase falls from Moved to Stationary.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectPointerUp({18, 26});
    Input::BeginFrame();
    // An ended touch can still be read for this one frame; the touch count drops to 0 on the next.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, KeysIncludingTheBackKey) {
    Input::InjectKeyDown(KeyCode::Escape);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::InjectKeyDown(KeyCode::Escape);  // key repeat is no new press
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::InjectKeyUp(KeyCode::Escape);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    // A press queues both down and up, so one frame reports both and the key is not held, like a
    // tap of the pointer.
    Input::InjectKeyPress(KeyCode::A);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    // The release of Escape belonged to the earlier frame, and no trace of its press may remain
    // here.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

TEST_F(InputTest, TextIsPerFrame) {
    Input::InjectText("12");
    Input::InjectText("Ж");
    Input::BeginFrame();
    // Pieces injected before the same frame are joined in order, including a character that takes
    // more than one byte in UTF-8.
    EXPECT_EQ(Input::inputString(), "12Ж");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, ReleaseAllEndsHeldPointerAndKeys) {
    Input::InjectPointerDown({1, 1});
    Input::InjectKeyDown(KeyCode::Space);
    // The press must be taken in by a frame of its own first, so that there is something held for
    // the release to end.
    Input::BeginFrame();
    Input::InjectReleaseAll();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, InjectionFromAnotherThreadIsSafe) {
    // Moves arrive while the main thread is draining the queue, so pushing and taking events
    // overlap.
    std::thread t([] {
        for (int i = 0; i < 1000; ++i) Input::InjectPointerMove({float(i), 0});
    });
    for (int i = 0; i < 100; ++i) Input::BeginFrame();
    t.join();
    // The loop may finish before the thread does. This frame, after join(), takes whatever is
    // still queued, so the last move, x = 999, must be the final position.
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPosition().x, 999);
}

}  // namespace
