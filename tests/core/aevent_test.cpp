// Typed events, serializable values and the JSON array wrapper.

#include "core/AEvent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/JSONHelpers.h"
#include "core/SerializableValue.h"

using Extensions::AEvent;
using Extensions::JSONHelpers;
using Extensions::SerializableValue;

namespace {

using IntHandler = AEvent<int>::HandlerType;

// Checks three small building blocks: AEvent, which calls its subscribers in order,
// SerializableValue, which holds a value and raises such an event when written, and JSONHelpers,
// which wraps a list in a record with one "Array" key. The event tests mostly let handlers append
// to a list of strings, so order, repeats and missing calls show in a single comparison. The value
// tests build on the same handlers, and the JSON tests compare exact text before reading it back.
TEST(AEvent, CallsInOrderAndRemovesTheLastOccurrence) {
    std::vector<std::string> calls;
    // The tables below hold copies of these handlers, so unsubscribing works just if a copy still
    // counts as equal to its original.
    IntHandler a([&](int v) { calls.push_back("a" + std::to_string(v)); });
    IntHandler b([&](int v) { calls.push_back("b" + std::to_string(v)); });

    struct Case {
        const char* name;
        std::vector<IntHandler> subscribe;
        std::vector<IntHandler> unsubscribe;
        std::vector<std::string> expected;
    };
    // Removal searches from the end: a, b, a without one a leaves a, b and gives a1, b1, where
    // dropping the first would give b1, a1. In the last row the second a finds nothing left and
    // does no harm.
    const std::vector<Case> cases = {
        {"none", {}, {}, {}},
        {"in order", {a, b}, {}, {"a1", "b1"}},
        {"twice runs twice", {a, b, a}, {}, {"a1", "b1", "a1"}},
        {"one unsubscribe leaves one", {a, a}, {a}, {"a1"}},
        {"the last occurrence goes", {a, b, a}, {a}, {"a1", "b1"}},
        {"an absent handler is ignored", {a}, {b}, {"a1"}},
        {"all gone", {a, b}, {b, a, a}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AEvent<int> e;
        for (const auto& h : c.subscribe) e.Subscribe(h);
        for (const auto& h : c.unsubscribe) e.Unsubscribe(h);
        calls.clear();
        e.Invoke(1);
        EXPECT_EQ(calls, c.expected);
        // Each handler appends exactly one string per call, so the number of expected strings is
        // also the number of subscriptions left.
        EXPECT_EQ(e.Count(), c.expected.size());
    }
}

TEST(AEvent, SelfUnsubscribeFinishesTheRunningInvocation) {
    AEvent<int> e;
    std::vector<std::string> calls;
    // Declared before it is assigned because the lambda refers to it by reference in order to
    // unsubscribe itself.
    IntHandler self;
    self = IntHandler([&](int) {
        calls.push_back("self");
        e.Unsubscribe(self);
    });
    IntHandler late([&](int) { calls.push_back("late"); });
    IntHandler after([&](int) {
        calls.push_back("after");
        e.Subscribe(late);
    });
    e.Subscribe(self);
    e.Subscribe(after);
    // An invocation works on the subscribers it started with: after still runs although self has
    // just left, and late, added meanwhile, has to wait for the next Invoke.
    e.Invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "after"}));
    calls.clear();
    e.Invoke(0);
    // The after handler subscribes late once more during this second run, and that new entry is
    // again not called yet, so late appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"after", "late"}));
}

TEST(AEvent, AThrowingHandlerStopsTheInvocationAndReachesTheCaller) {
    AEvent<int, std::string> e;
    std::vector<std::string> calls;
    e.Subscribe([&](int, std::string s) { calls.push_back("first " + s); });
    e.Subscribe([&](int v, std::string) {
        if (v < 0) throw std::runtime_error("bad");
    });
    e.Subscribe([&](int, std::string s) { calls.push_back("third " + s); });
    EXPECT_THROW(e.Invoke(-1, "x"), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"first x"}));
    calls.clear();
    // The throw has cost no subscription: with a value that does not throw, the first and third
    // handlers both run.
    e.Invoke(1, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"first y", "third y"}));
}

TEST(AEvent, FourArgumentsAndReferences) {
    AEvent<int, float, std::string&, bool> e;
    e.Subscribe([](int i, float f, std::string& s, bool b) {
        s += std::to_string(i) + (b ? "t" : "f") + std::to_string(int(f));
    });
    std::string text = "v";
    // The string travels by reference, so the handler appends to the caller's own text: "v", then
    // 3, t and 2. A copy on the way would leave "v".
    e.Invoke(3, 2.f, text, true);
    EXPECT_EQ(text, "v3t2");
}

TEST(AEvent, ConcurrentSubscribersLoseNothing) {
    AEvent<int> e;
    constexpr int kThreads = 8, kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) e.Subscribe([](int) {});
        });
    // All threads must have finished before the count is read; 8 threads with 500 subscriptions
    // each make 4000, and a lost update would show as a smaller number.
    for (auto& t : threads) t.join();
    EXPECT_EQ(e.Count(), static_cast<std::size_t>(kThreads * kEach));
}

// --- SerializableValue.

TEST(SerializableValue, RaisesOnEveryWrite) {
    std::vector<std::string> calls;
    SerializableValue<int> holder(5, {IntHandler([&](int v) { calls.push_back("a" + std::to_string(v)); }),
                                      IntHandler([&](int v) { calls.push_back("b" + std::to_string(v)); })});
    EXPECT_EQ(holder.val(), 5);
    EXPECT_TRUE(calls.empty()) << "building raises nothing";

    struct Write {
        int value;
        std::vector<std::string> expected;
    };
    const std::vector<Write> writes = {
        {7, {"a7", "b7"}},
        {7, {"a7", "b7"}},  // unchanged: raised all the same
        {0, {"a0", "b0"}},
    };
    for (const auto& w : writes) {
        calls.clear();
        holder.SetVal(w.value);
        EXPECT_EQ(holder.val(), w.value);
        EXPECT_EQ(calls, w.expected) << "write " << w.value;
    }
}

TEST(SerializableValue, AThrowingHandlerReachesTheWriterAfterTheStore) {
    SerializableValue<std::string> holder;
    EXPECT_EQ(holder.val(), "");
    holder.OnChanged.Subscribe([](std::string) { throw std::runtime_error("no"); });
    EXPECT_THROW(holder.SetVal("x"), std::runtime_error);
    // The value is stored before the event is raised, so a failing handler does not undo the
    // write.
    EXPECT_EQ(holder.val(), "x");
}

TEST(SerializableValue, ComparesItsValue) {
    // Copy-initialization from a plain int needs the converting constructor to stay implicit.
    SerializableValue<int> holder = 4;
    EXPECT_TRUE(holder == 4);
    EXPECT_TRUE(4 == holder);
    EXPECT_TRUE(holder != 5);
    EXPECT_TRUE(holder.Equals(4));
    EXPECT_FALSE(holder.Equals(4L)) << "another type is another value";
    EXPECT_FALSE(holder.Equals(SerializableValue<int>(4))) << "a holder is not its value";
    // The hash is that of the held value, so it agrees with hashing the bare 4.
    EXPECT_EQ(holder.GetHashCode(), std::hash<int>{}(4));
    EXPECT_EQ(holder.ToString(), "4");

    SerializableValue<std::string> text("chef");
    EXPECT_TRUE(text == "chef");
    // A string literal is accepted as a value for a string holder, although a long is refused for
    // an int holder above.
    EXPECT_TRUE(text.Equals("chef"));
    EXPECT_EQ(text.ToString(), "chef");
}

// A component declares it like any struct field.
static_assert(engine::VisitableStruct<SerializableValue<int>>);

TEST(SerializableValue, SerializesItsValueAsVal) {
    // 1.5 has an exact binary form, so the float prints without stray digits.
    SerializableValue<float> holder(1.5f);
    nlohmann::json record = nlohmann::json::object();
    holder.GetObjectData(record);
    EXPECT_EQ(record.dump(), R"({"_val":1.5})");
}

// --- JSONHelpers.

struct Item {
    std::string name;
    int count = 0;
    // Lets the round trip below compare whole lists of items.
    bool operator==(const Item&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Item, name, count)

// A record written the save file's way, fields in declaration order.
struct Step {
    std::string name;
    int count = 0;
};
// Each inner pair starts with a string, so the library builds an object, not an array, and
// ordered_json keeps the keys in the order given.
void to_json(nlohmann::ordered_json& j, const Step& s) { j = {{"name", s.name}, {"count", s.count}}; }

TEST(JSONHelpers, WritesTheWrapperRecord) {
    EXPECT_EQ(JSONHelpers::ToJson(std::vector<Step>{{"egg", 2}, {"milk", 1}}),
              R"({"Array":[{"name":"egg","count":2},{"name":"milk","count":1}]})");
    EXPECT_EQ(JSONHelpers::ToJson(std::vector<int>{1, 2, 3}), R"({"Array":[1,2,3]})");
    EXPECT_EQ(JSONHelpers::ToJson(std::array<int, 3>{1, 2, 3}), R"({"Array":[1,2,3]})");
    EXPECT_EQ(JSONHelpers::ToJson(std::vector<int>{}), R"({"Array":[]})");
    // The two-byte UTF-8 letter is written as raw bytes, not as an escape sequence.
    EXPECT_EQ(JSONHelpers::ToJson(std::vector<std::string>{"a", "\xD0\xB1"}),
              "{\"Array\":[\"a\",\"\xD0\xB1\"]}");
    // Item goes through the default json type, which sorts its keys: count comes before name,
    // unlike Step above.
    EXPECT_EQ(JSONHelpers::ToJson(std::vector<Item>{{"egg", 2}}), R"({"Array":[{"count":2,"name":"egg"}]})");
    EXPECT_EQ(JSONHelpers::ToJson(std::vector<int>{1, 2}, true),
              "{\n    \"Array\": [\n        1,\n        2\n    ]\n}");
}

TEST(JSONHelpers, ReadsTheArrayBack) {
    EXPECT_EQ(JSONHelpers::FromJson<int>(R"({"Array":[1,2,3]})"), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(JSONHelpers::FromJson<int>(R"({"Array":[]})").empty());
    EXPECT_TRUE(JSONHelpers::FromJson<int>(R"({"Other":[1]})").empty()) << "no Array key: empty";
    std::vector<Item> items = {{"egg", 2}, {"milk", 1}};
    EXPECT_EQ(JSONHelpers::FromJson<Item>(JSONHelpers::ToJson(items)), items);
    // Broken text throws, whereas a well-formed record without the key just gives an empty list.
    EXPECT_THROW(JSONHelpers::FromJson<int>(R"({"Array":[1,)"), nlohmann::json::parse_error);
}

}  // namespace
