/*
 * Checks an event that calls its handlers in the order they were added and survives handlers that
 * throw or change the event while it runs. Handler equality carries much of this: it decides
 * whether an add is a duplicate and which entry a removal takes out. The test handlers append to
 * one list of strings, so comparing that list shows who was called, how often and in what order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Handler.h"
#include "core/SafeEvent.h"
#include "engine/log/Log.h"

using KIV::Handler;
using KIV::SafeEvent;

namespace {

// Free functions cannot capture the fixture, so they reach its list through this pointer. SetUp
// points it at the running test's own list, so it must be set before FreeA or FreeB is invoked.
std::vector<std::string>* gCalls = nullptr;
void FreeA(int) { gCalls->push_back("FreeA"); }
void FreeB(int) { gCalls->push_back("FreeB"); }

struct Listener {
    std::string name;
    std::vector<std::string>* calls;
    void On(int v) { calls->push_back(name + std::to_string(v)); }
    // Has the same signature as On, so two handlers can share a target and differ only in the
    // member function.
    void Other(int) { calls->push_back(name + "other"); }
};

class SafeEventTest : public ::testing::Test {
  protected:
    void SetUp() override { gCalls = &calls; }
    std::vector<std::string> calls;
};

TEST_F(SafeEventTest, HandlerIdentityIsFunctionPlusTarget) {
    Listener a{"a", &calls}, b{"b", &calls};
    int owner1 = 0, owner2 = 0;
    auto lambda = [](int) {};
    // Built from one lambda but without an owner, so each gets an identity of its own that only
    // its copies share. With an owner given, as in the owner1 cases, the same lambda compares
    // equal again.
    Handler<void(int)> fresh1(lambda), fresh2(lambda);
    struct Case {
        Handler<void(int)> x, y;
        bool equal;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{&a, &Listener::On}, {&a, &Listener::On}, true, "same member, same object"},
        {{&a, &Listener::On}, {&b, &Listener::On}, false, "same member, other object"},
        {{&a, &Listener::On}, {&a, &Listener::Other}, false, "other member, same object"},
        {{&FreeA}, {&FreeA}, true, "same free function"},
        {{&FreeA}, {&FreeB}, false, "other free function"},
        {{&owner1, lambda}, {&owner1, lambda}, true, "same lambda, same owner"},
        {{&owner1, lambda}, {&owner2, lambda}, false, "same lambda, other owner"},
        {fresh1, fresh1, true, "copies of one handler"},
        {fresh1, fresh2, false, "two unkeyed handlers"},
        {{}, {}, true, "two empty handlers"},
        {{&FreeA}, {}, false, "empty vs set"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.x == c.y, c.equal) << c.what;
}

TEST_F(SafeEventTest, DuplicateAddIsIgnoredAndOneRemoveEmptiesTheEvent) {
    Listener a{"a", &calls};
    SafeEvent<void(int)> e;
    e += {&a, &Listener::On};
    e += {&a, &Listener::On};
    e = e + Handler<void(int)>(&FreeA);
    e = e + Handler<void(int)>(&FreeA);
    // A null handler is not stored, so the count stays at two: one entry for On and one for FreeA,
    // each added twice.
    e += nullptr;
    EXPECT_EQ(e.Count(), 2u);
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "FreeA"}));
    e -= {&a, &Listener::On};
    e = e - Handler<void(int)>(&FreeA);
    EXPECT_EQ(e.Count(), 0u);
    EXPECT_FALSE(static_cast<bool>(e));
}

TEST_F(SafeEventTest, ThrowingHandlerIsLoggedAndDroppedWhileTheOthersRunInBothPasses) {
    engine::LogCapture capture(true);
    SafeEvent<void(int)> e;
    e += [&](int) { calls.push_back("first"); };
    e += [&](int) {
        calls.push_back("thrower");
        // The throw ends only this handler's call: the walk goes on to the next one, and the
        // second Invoke no longer finds this one.
        throw std::runtime_error("bad handler");
    };
    e += [&](int) { calls.push_back("last"); };
    e.Invoke(0);
    e.Invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "thrower", "last", "first", "last"}));
    EXPECT_EQ(e.Count(), 2u);
    auto ex = capture.lines(engine::LogType::Exception);
    ASSERT_EQ(ex.size(), 1u);
    EXPECT_EQ(ex[0], "SafeEvent runtime_error - bad handler");
}

TEST_F(SafeEventTest, NonExceptionFailureIsAnInfoLineAndRemovesTheHandler) {
    engine::LogCapture capture(true);
    SafeEvent<void()> e;
    // An int is not a std::exception, so there is no message to log; the handler is dropped all
    // the same.
    e += [] { throw 7; };
    e.Invoke();
    EXPECT_EQ(e.Count(), 0u);
    EXPECT_EQ(
        capture.CountContaining("SafeEvent remove with TargetInvocationException: ", engine::LogType::Log),
        1u);
}

TEST_F(SafeEventTest, ChangesDuringTheWalkAreSafe) {
    struct Case {
        const char* what;
        std::vector<std::string> firstPass, secondPass;
    };
    // Each scenario wires three handlers A, B, C; A changes the event during the walk.
    auto run = [&](int scenario) {
        calls.clear();
        SafeEvent<void()> e;
        Handler<void()> b([&] { calls.push_back("B"); });
        Handler<void()> c([&] { calls.push_back("C"); });
        Handler<void()> d([&] { calls.push_back("D"); });
        // Declared empty first and assigned afterwards, so the lambda can capture it by reference
        // and remove the very handler it belongs to.
        Handler<void()> a;
        a = Handler<void()>([&, scenario] {
            calls.push_back("A");
            if (scenario == 0) e -= b;  // remove the next one
            if (scenario == 1) e -= a;  // remove itself
            if (scenario == 2) e += d;  // add one
            if (scenario == 3) e.Clear();
            // The re-added handler counts as new: it moves behind C and is not called again in
            // this pass, so the second pass is B, C, A.
            if (scenario == 4) {  // remove itself and add itself back
                e -= a;
                e += a;
            }
            // The same changes through the returned-event form, which assigns a new event to e.
            if (scenario == 5) e = e - b;
            if (scenario == 6) e = e + d;
            if (scenario == 7) {  // a removal after the assignment still reaches the running pass
                e = e + d;
                e -= b;
            }
        });
        e += a;
        e += b;
        e += c;
        e.Invoke();
        calls.push_back("|");
        e.Invoke();
        return calls;
    };
    // The position in this table is the scenario number passed to run, so its order must match the
    // tests on scenario above.
    const std::vector<Case> cases = {
        {"remove the next", {"A", "C"}, {"A", "C"}},
        {"remove itself", {"A", "B", "C"}, {"B", "C"}},
        {"add one", {"A", "B", "C"}, {"A", "B", "C", "D"}},
        {"clear", {"A"}, {}},
        {"remove and re-add itself", {"A", "B", "C"}, {"B", "C", "A"}},
        {"e = e - next", {"A", "C"}, {"A", "C"}},
        {"e = e + one", {"A", "B", "C"}, {"A", "B", "C", "D"}},
        {"e = e + one, then remove the next", {"A", "C"}, {"A", "C", "D"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::vector<std::string> expected = cases[i].firstPass;
        expected.push_back("|");
        expected.insert(expected.end(), cases[i].secondPass.begin(), cases[i].secondPass.end());
        EXPECT_EQ(run(static_cast<int>(i)), expected) << cases[i].what;
    }
}

TEST_F(SafeEventTest, InvokeAndClearCallsEachOnceAndKeepsHandlersAddedMeanwhileUncalled) {
    engine::LogCapture capture(true);
    SafeEvent<void(int)> e;
    // Kept in a variable because Contains must be asked with a handler of the same identity.
    Handler<void(int)> late([&](int) { calls.push_back("late"); });
    e += [&](int v) {
        calls.push_back("first" + std::to_string(v));
        e += late;
    };
    e += [](int) { throw std::runtime_error("x"); };
    e += [&](int) { calls.push_back("last"); };
    e.InvokeAndClear(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"first5", "last"}));
    EXPECT_EQ(e.Count(), 1u);
    EXPECT_TRUE(e.Contains(late));
    EXPECT_EQ(capture.Count(engine::LogType::Exception), 1u);
}

TEST_F(SafeEventTest, CopiesAreIndependent) {
    SafeEvent<void(int)> e{Handler<void(int)>(&FreeA)};
    SafeEvent<void(int)> copy = e;
    copy += Handler<void(int)>(&FreeB);
    EXPECT_EQ(e.Count(), 1u);
    EXPECT_EQ(copy.GetInvocationList().size(), 2u);
}

}  // namespace
