// Math helpers that are easy to get subtly wrong, and Event's re-entrancy rules.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/object/Event.h"
#include "engine/object/Math.h"

using namespace engine;

namespace {

TEST(Math, EulerRoundTripsThroughQuaternions) {
    const Vector3 cases[] = {{0, 0, 0},  {0, 0, 90},   {0, 0, 270},  {30, 0, 0},
                             {0, 45, 0}, {10, 20, 30}, {80, 170, 5}, {0, 0, 359.5f}};
    for (Vector3 e : cases) {
        SCOPED_TRACE(::testing::Message() << e);
        Quaternion q = Quaternion::Euler(e);
        // Rotations are compared instead of angles, because different triples can name the same
        // rotation, such as 359.5 and -0.5 degrees about z.
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.01f);
    }
    // 2D: rotating +x by 90 degrees about z gives +y.
    Vector3 r = Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0);
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
}

TEST(Math, AngleHelpers) {
    struct Row {
        float a, b, delta;
    };
    // The delta is the shortest signed turn: 350 to 10 is -340, plus 360 makes 20. From 0 to 540
    // it is 540 - 360 = 180, so an exact half turn comes out positive.
    for (Row r : {Row{0, 90, 90}, Row{350, 10, 20}, Row{10, 350, -20}, Row{0, 180, 180}, Row{0, 540, 180}}) {
        EXPECT_NEAR(math::DeltaAngle(r.a, r.b), r.delta, 1e-4) << r.a << " -> " << r.b;
    }
    EXPECT_TRUE(math::Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(math::Approximately(1.0f, 1.001f));
    EXPECT_FLOAT_EQ(math::Lerp(0, 10, 2.0f), 10.0f) << "Lerp clamps t";
    EXPECT_FLOAT_EQ(math::InverseLerp(2, 4, 3), 0.5f);
    // Wraps negative values upwards into the range: -1 + 3 = 2, where fmod would give -1.
    EXPECT_FLOAT_EQ(math::Repeat(-1, 3), 2.0f);
    // 0.5 times 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(Color32(Color(1, 0.5f, 0, 1)), Color32(255, 128, 0, 255));
    EXPECT_TRUE(Rect(0, 0, 2, 2).Contains({0, 0}));
    EXPECT_FALSE(Rect(0, 0, 2, 2).Contains({2, 1})) << "the maximum edge is exclusive";
}

TEST(Event, HandlersMayAddAndRemoveDuringAnInvoke) {
    Event<int> e;
    std::vector<std::string> log;
    // Declared first so the handler below can refer to it; its value is set before Invoke runs.
    int second = 0;
    int first = e.Add([&](int v) {
        log.push_back("first " + std::to_string(v));
        e.Remove(second);  // removed before its turn: not called
        // A handler added during an Invoke waits for the next one, so there is no "late 1" in the
        // log.
        e.Add([&](int w) { log.push_back("late " + std::to_string(w)); });
    });
    second = e.Add([&](int) { log.push_back("second"); });
    e.Add([&](int) { throw std::runtime_error("handler broke"); });
    e.Add([&](int v) { log.push_back("last " + std::to_string(v)); });
    LogCapture capture(true);
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "last 1"}));
    EXPECT_TRUE(capture.Contains("handler broke"));
    log.clear();
    // Without this, the first handler would add another late one. The one added during Invoke(1)
    // now runs after "last", in the order of adding.
    e.Remove(first);
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"last 2", "late 2"}));
    EXPECT_FALSE(e.Remove(12345));
}

}  // namespace
