// The shuffled bag, the cyclic bag, the self-reshuffling list, weighted choice
// and the list helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ScriptedRandom.h"
#include "core/EList.h"
#include "core/RandomList.h"
#include "core/UtilityRandomList.h"
#include "core/WeightedRandom.h"
#include "engine/log/Log.h"
#include "engine/platform/Random.h"

using Extensions::CyclicList;
using Extensions::EList;
using Extensions::RandomList;
using kivtest::Draw;
using kivtest::ScriptedRandom;

namespace {

// Resets the shared random generator before and after each test, so a seed or script set in one
// test does not decide the draws of the next.
class RandomHelpers : public ::testing::Test {
  protected:
    void SetUp() override { engine::Random::Reset(); }
    void TearDown() override { engine::Random::Reset(); }
};

// Collects n draws in the order served. Each Get changes the bag, and n may run past the end of a
// pass, in which case the bag starts the next one by itself.
template <class T>
std::vector<T> Take(RandomList<T>& bag, int n) {
    std::vector<T> out;
    for (int i = 0; i < n; ++i) out.push_back(bag.Get());
    return out;
}

// --- Shuffled bag: scripted draws show each step of a draw.

struct ScriptedBagCase {
    const char* name;
    // The order matters, because the shuffle's drawn positions count from the start of this list.
    std::vector<int> elements;
    // Each pair is the drawn position and the number of positions it was drawn from, so the
    // shuffle of four elements has 4, 3, 2, 1 in the second place.
    std::vector<Draw> draws;  // the pass's shuffle (n take-outs), then the draw of each Get
    std::vector<int> served;
};

// Each Get draws a position in what is left of the pass and moves one position on if the element
// there equals the previous draw. In the second case the pass is 4, 4, 4, 5: after the first 4,
// position 0 of 4, 4, 5 repeats it, so position 1 is served; position 0 of 4, 5 repeats it again,
// so 5 is served; the last 4 is all that is left.
TEST_F(RandomHelpers, ShuffledBagFollowsItsDrawSteps) {
    const std::vector<ScriptedBagCase> cases = {
        // Pass 1 shuffles to [1,2] and serves 2, 1. Pass 2 shuffles to [2,1]; its first
        // draw lands on 1, the previous draw, so the next position (2) is served.
        {"two elements across a pass change",
         {1, 2},
         {{0, 2}, {0, 1}, {1, 2}, {0, 1}, {1, 2}, {0, 1}, {1, 2}, {0, 1}},
         {2, 1, 2, 1}},
        // [4,4,4,5]: the first 4 is new; the second draw lands on a 4 again, moves one
        // position on and serves the 4 there without comparing again: two 4s in a row.
        {"duplicates may follow themselves",
         {4, 4, 4, 5},
         {{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 4}, {0, 3}, {0, 2}, {0, 1}},
         {4, 4, 5, 4}},
        // The previous draw starts as 0, so landing on the 0 serves the next position.
        {"the first draw never lands on the default value",
         {3, 2, 1, 0},
         {{0, 4}, {0, 3}, {0, 2}, {0, 1}, {3, 4}},
         {3}},
        // Pass 2 lands on 9, the previous draw, at the last position: position 0 is served.
        {"the next position wraps",
         {7, 8, 9},
         {{0, 3}, {0, 2}, {0, 1}, {0, 3}, {0, 2}, {0, 1}, {0, 3}, {0, 2}, {0, 1}, {2, 3}},
         {7, 8, 9, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is in place before the bag is built. Checking that nothing is left in it
        // shows a draw too few, which the served values alone could miss.
        ScriptedRandom script(c.draws);
        RandomList<int> bag(c.elements);
        EXPECT_EQ(Take(bag, static_cast<int>(c.served.size())), c.served);
        EXPECT_EQ(script.left(), 0u) << "every scripted draw is used";
    }
}

// --- Shuffled bag: the rules over many seeded passes.

struct BagPropertyCase {
    const char* name;
    std::vector<int> elements;
    // Chooses the expectation on repeats: equal elements can follow each other although each is
    // served once per pass.
    bool allDifferent;
    bool holdsZero;  // then the very first draw is never 0
};

TEST_F(RandomHelpers, ShuffledBagServesEveryElementOncePerPass) {
    const std::vector<BagPropertyCase> cases = {
        {"A and B", {1, 2}, true, false},
        {"4, 4, 4, 5", {4, 4, 4, 5}, false, false},
        {"indexes 3, 2, 1, 0", {3, 2, 1, 0}, true, true},
        {"five different", {10, 20, 30, 40, 50}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing sorted lists ignores the order but not the number of copies: a pass of 4, 4,
        // 4, 5 must give exactly three 4s and one 5.
        std::vector<int> sorted = c.elements;
        std::sort(sorted.begin(), sorted.end());
        int repeats = 0;
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            engine::Random::InitState(seed);
            RandomList<int> bag(c.elements);
            // No case holds -1, so the first element served is not counted as a repeat. The value
            // is carried from pass to pass, since distinct elements could only repeat where one
            // pass meets the next.
            int previous = -1;
            for (int pass = 0; pass < 30; ++pass) {
                std::vector<int> served = Take(bag, static_cast<int>(c.elements.size()));
                if (pass == 0 && c.holdsZero) {
                    ASSERT_NE(served.front(), 0) << "seed " << seed;
                }
                // Repeats are counted before the sort below, which loses the order served.
                for (int v : served) {
                    if (v == previous) ++repeats;
                    previous = v;
                }
                std::sort(served.begin(), served.end());
                ASSERT_EQ(served, sorted) << "seed " << seed << " pass " << pass;
            }
        }
        if (c.allDifferent)
            EXPECT_EQ(repeats, 0) << "an element served twice in a row";
        else
            EXPECT_GT(repeats, 0) << "a repeated value can follow itself";
    }
}

// Forty draws are twenty passes of two. As neither string may follow itself, even across a pass
// change, the whole run has to alternate.
TEST_F(RandomHelpers, ShuffledBagOfStringsNeverRepeatsAcrossPasses) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        engine::Random::InitState(seed);
        RandomList<std::string> bag(std::vector<std::string>{"A", "B"});
        std::string previous;
        for (int i = 0; i < 40; ++i) {
            std::string v = bag.Get();
            ASSERT_NE(v, previous) << "seed " << seed << " draw " << i;
            previous = v;
        }
    }
}

// Both bags refuse an empty list and a single element alike. In the shuffled bag, the step to the
// next position needs a second element to land on.
TEST_F(RandomHelpers, BagsRefuseFewerThanTwoElements) {
    for (const std::vector<int>& elements : {std::vector<int>{}, std::vector<int>{5}}) {
        SCOPED_TRACE(elements.size());
        try {
            RandomList<int> bag(elements);
            ADD_FAILURE() << "shuffled bag built";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Received list contains one or none elements.");
        }
        try {
            CyclicList<int> bag(elements);
            ADD_FAILURE() << "cyclic bag built";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Received list contains one or none elements.");
        }
    }
}

// The bag keeps two lists: the full one, from which later passes are made, and what is left of the
// current pass. RemoveFromAll changes only the full one and does not take it below two.
TEST_F(RandomHelpers, RemoveFromAllKeepsTwoAndLeavesThePass) {
    engine::LogCapture log(true);
    engine::Random::InitState(3);
    RandomList<int> bag(std::vector<int>{1, 2, 3});
    int first = bag.Get();  // starts a pass; two are left in it
    // Picks an element still in the pass: if 1 was served, 2 is left; if 2 or 3 was served, 1 is
    // left.
    int leftOne = first == 1 ? 2 : 1;

    // Absent and refused elements both return false; only the refusal logs an error.
    EXPECT_FALSE(bag.RemoveFromAll(99));
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << "an absent element is no error";

    EXPECT_TRUE(bag.RemoveFromAll(leftOne));
    EXPECT_EQ(bag.Count(), 2);
    EXPECT_EQ(bag.CountLeft(), 2) << "the current pass is not touched";

    EXPECT_FALSE(bag.RemoveFromAll(first)) << "two left: refused";
    EXPECT_EQ(
        log.CountContaining("Can't remove an element because list will contain one item or no items at all.",
                            engine::LogType::Error),
        1u);
    EXPECT_EQ(bag.Count(), 2);

    // These two Gets use up the old pass, so the loop after them sees only passes made from the
    // reduced list.
    std::vector<int> rest = {bag.Get(), bag.Get()};
    EXPECT_NE(std::find(rest.begin(), rest.end(), leftOne), rest.end())
        << "an element removed from all is still served in its pass";
    for (int pass = 0; pass < 10; ++pass)
        for (int i = 0; i < 2; ++i) EXPECT_NE(bag.Get(), leftOne) << "later passes leave it out";
}

TEST_F(RandomHelpers, AddedElementJoinsTheCurrentPass) {
    // The draws shuffle the pass to 1, 2 and serve position 1, the 2. One element is left, and the
    // added 3 makes two. The later Gets are not scripted, so their results are sorted before
    // comparing.
    ScriptedRandom script({{0, 2}, {0, 1}, {1, 2}});
    RandomList<int> bag(std::vector<int>{1, 2});
    EXPECT_EQ(bag.Get(), 2);
    bag.Add(3);
    EXPECT_EQ(bag.CountLeft(), 2);
    std::vector<int> rest = {bag.Get(), bag.Get()};
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<int>{1, 3}));
    std::vector<int> next = Take(bag, 3);
    std::sort(next.begin(), next.end());
    EXPECT_EQ(next, (std::vector<int>{1, 2, 3})) << "later passes include it";
}

TEST_F(RandomHelpers, AllElementsIsACopy) {
    RandomList<int> bag(std::vector<int>{1, 2});
    auto all = bag.AllElements();
    all.push_back(3);
    EXPECT_EQ(bag.Count(), 2);
}

TEST_F(RandomHelpers, CyclicListServesInReverseOrderPassAfterPass) {
    ScriptedRandom script;
    CyclicList<std::string> bag(std::vector<std::string>{"A", "B", "C"});
    std::vector<std::string> served;
    // Seven Gets are two passes and the first draw of a third, which leaves A and B. D then goes
    // behind them and, as the bag serves from the end, comes out before B.
    for (int i = 0; i < 7; ++i) served.push_back(bag.Get());
    EXPECT_EQ(served, (std::vector<std::string>{"C", "B", "A", "C", "B", "A", "C"}));
    EXPECT_EQ(script.count(), 0) << "no random draw";
    bag.Add("D");  // joins the current pass at its end, so it comes next
    EXPECT_EQ(bag.Get(), "D");
    EXPECT_EQ(bag.Get(), "B");
}

// --- KIV::Utility::RandomList: reshuffles only when the count moved by two or more.

TEST_F(RandomHelpers, UtilityRandomListReshufflesAtACountChangeOfTwo) {
    ScriptedRandom script;
    KIV::Utility::RandomList<int> list{1, 2, 3};
    // With -3 stored, any real count is at least two away, so the first Get on a filled list
    // shuffles whatever its size.
    EXPECT_EQ(list.last_shuffled, -3);

    int v = list.Get();
    EXPECT_EQ(script.count(), 2) << "the first Get shuffles (draws for n = 3, 2)";
    EXPECT_EQ(list.last_shuffled, 3);
    std::vector<int> order(list.begin(), list.end());
    // Get moves the index on before it reads, so after a shuffle the element at 1 comes first and
    // the one at 0 ends the round.
    EXPECT_EQ(v, order[1]);
    EXPECT_EQ(list.Get(), order[2]);
    EXPECT_EQ(list.Get(), order[0]);
    EXPECT_EQ(list.Get(), order[1]);

    struct Step {
        const char* what;
        void (*change)(KIV::Utility::RandomList<int>&);
        bool reshuffles;
    };
    // The steps build on one another, and the change is measured from the count at the last
    // shuffle, not at the last Get: 3 to 4 is one, 3 to 5 is two and reshuffles, then 5 to 4 is
    // one again. After ForceShuffle at 4, going down to 2 is two.
    const std::vector<Step> steps = {
        {"add one", [](auto& l) { l.push_back(4); }, false},
        {"add a second", [](auto& l) { l.push_back(5); }, true},
        {"remove one", [](auto& l) { l.pop_back(); }, false},
        {"nothing", [](auto&) {}, false},
        {"ForceShuffle", [](auto& l) { l.ForceShuffle(); }, true},
        {"remove two", [](auto& l) { l.erase(l.begin(), l.begin() + 2); }, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(list);
        // Read after the change, so the draws counted are the Get's own: ForceShuffle leaves its
        // shuffle to the next Get.
        int before = script.count();
        int oldIndex = list.index;
        std::vector<int> orderBefore(list.begin(), list.end());
        int got = list.Get();
        int count = static_cast<int>(list.size());
        if (s.reshuffles) {
            EXPECT_EQ(script.count() - before, count - 1);
            EXPECT_EQ(list.last_shuffled, count);
            EXPECT_EQ(list.index, 1 % count);
        } else {
            EXPECT_EQ(script.count(), before);
            EXPECT_EQ(std::vector<int>(list.begin(), list.end()), orderBefore);
            EXPECT_EQ(list.index, (oldIndex + 1) % count);
        }
        EXPECT_EQ(got, list[list.index]);
    }
}

TEST_F(RandomHelpers, UtilityRandomListEmptyGivesDefault) {
    // The 4 is not a number of elements: a list of four would have shuffled at the Get and stored
    // 4 in last_shuffled.
    KIV::Utility::RandomList<std::string> list(4);
    EXPECT_EQ(list.Get(), "");
    EXPECT_EQ(list.last_shuffled, -3);
    EXPECT_EQ(list.index, 0);
}

// --- Weighted choice.

TEST(WeightedRandom, BinarySearchAtAndBeyondTheEnds) {
    const std::vector<float> quarters = {0.25f, 0.5f, 0.75f, 1.0f};
    struct Case {
        float needle;
        std::vector<float> table;
        int expected;
    };
    const std::vector<Case> cases = {
        {-1.f, quarters, 0},        {0.f, quarters, 0},   {0.25f, quarters, 0}, {0.3f, quarters, 1},
        {0.5f, quarters, 1},        {0.76f, quarters, 3}, {1.f, quarters, 3},   {1.5f, quarters, 3},
        {1.f, {0.3f, 0.99999f}, 1},  // rounding left the table under 1: the last position
        {0.2f, {0.5f, 1.f}, 0},      // the loop ends with lo above hi: the last mid
        {0.9f, {1.f}, 0},           {0.5f, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "needle " << c.needle << " in " << c.table.size() << " entries");
        EXPECT_EQ(KIV::WeightedRandom::BinarySearch(c.needle, c.table), c.expected);
    }
}

// Each entry is the running sum divided by the total: 1/4 and 4/4 for weights 1 and 3. A zero
// weight repeats the entry before it, so it spans no width.
TEST(WeightedRandom, CalcLookupsRunsUpToOne) {
    EXPECT_EQ(KIV::WeightedRandom::CalcLookups({1.f, 3.f}), (std::vector<float>{0.25f, 1.f}));
    EXPECT_EQ(KIV::WeightedRandom::CalcLookups({2.f, 0.f, 2.f}), (std::vector<float>{0.5f, 0.5f, 1.f}));
}

TEST(WeightedRandom, RandomWFollowsTheWeights) {
    engine::Random::InitState(11);
    // No weights gives -1, so a caller has to check the result before using it as an index.
    EXPECT_EQ(KIV::WeightedRandom::RandomW({}), -1);
    EXPECT_EQ(KIV::WeightedRandom::PrecalculatedRandomW({}), -1);
    EXPECT_EQ(KIV::WeightedRandom::RandomW({5.f}), 0);
    int zeros = 0;
    const int n = 8000;
    for (int i = 0; i < n; ++i) zeros += KIV::WeightedRandom::RandomW({1.f, 3.f}) == 0 ? 1 : 0;
    // Weight 1 out of 4 should win about 2000 of the 8000 draws; the tolerance accepts 1760 to
    // 2240.
    EXPECT_NEAR(static_cast<double>(zeros) / n, 0.25, 0.03);
    for (int i = 0; i < 500; ++i) ASSERT_NE(KIV::WeightedRandom::RandomW({0.f, 1.f, 0.f}), 0);
}

// Mend: with every weight 0 the sum is 0 and the table would be NaN; index 0 is chosen.
TEST(WeightedRandom, AllWeightsZeroChooseIndexZero) {
    ScriptedRandom script;
    // The lowest, a middle and the highest 32-bit pattern, so both ends of the random range are
    // tried.
    for (std::uint32_t bits : {0u, 0x80000000u, 0xFFFFFFFFu}) script.PushBits(bits);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(KIV::WeightedRandom::RandomW({0.f, 0.f, 0.f}), 0) << i;
    engine::Random::SetSource({});
    for (int i = 0; i < 200; ++i) ASSERT_EQ(KIV::WeightedRandom::RandomW({0.f, 0.f}), 0);
}

// --- EList.

TEST(EList, GetCyclicIndexByDelta) {
    const std::vector<int> five = {0, 1, 2, 3, 4};
    struct Case {
        int origin, delta, expected;
    };
    // In C++ the remainder of a negative number is negative or zero: 0 - 1 leaves -1, which needs
    // 5 added to become 4, while 2 - 7 leaves 0, which must stay 0 and not become 5.
    const std::vector<Case> cases = {{4, 1, 0}, {0, -1, 4}, {2, -7, 0}, {2, 0, 2},
                                     {0, 5, 0}, {3, 12, 0}, {1, -5, 1}, {4, -9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(EList::GetCyclicIndexByDelta(five, c.origin, c.delta), c.expected)
            << "origin " << c.origin << " delta " << c.delta;
}

// Mend: an empty list has no valid index.
TEST(EList, GetCyclicIndexByDeltaOnEmptyListIsMinusOne) {
    const std::vector<int> empty;
    // A remainder by size zero is undefined, so the empty list needs its own answer, even at delta
    // 0.
    for (int delta : {0, 1, -1, 7}) EXPECT_EQ(EList::GetCyclicIndexByDelta(empty, 0, delta), -1);
}

TEST(EList, SmallHelpers) {
    EXPECT_EQ(EList::ToListOfIndexes(3), (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(EList::ToListOfIndexes(0).empty());
    EXPECT_TRUE(EList::ToListOfIndexes(-2).empty());

    // An empty list is answered in three ways: an empty optional, an exception, and for Shuffle no
    // change.
    std::vector<int> empty;
    EXPECT_FALSE(EList::GetLastAndRemove(empty).has_value());
    try {
        EList::EraseRandomGot(empty);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "List is empty.");
    }
    EList::Shuffle(empty);
    EXPECT_TRUE(empty.empty());

    std::vector<int> list = {1, 2, 3};
    EXPECT_EQ(EList::GetLastAndRemove(list), 3);
    EXPECT_EQ(list, (std::vector<int>{1, 2}));
}

// Position 2 of a, b, c, d takes out c, position 0 of a, b, d takes a, position 1 of b, d takes d,
// and b is left. The last single element uses a draw too, unlike in KIV::Utility::RandomList.
TEST(EList, ShuffleTakesOutAtTheDrawnPositions) {
    ScriptedRandom script({{2, 4}, {0, 3}, {1, 2}, {0, 1}});
    std::vector<char> list = {'a', 'b', 'c', 'd'};
    EList::Shuffle(list);
    EXPECT_EQ(list, (std::vector<char>{'c', 'a', 'd', 'b'}));
}

}  // namespace
