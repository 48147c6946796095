// The process-wide value buffer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BufferManager.h"

using KIV::BufferManager;

namespace {

enum class Slot { First = 1, Second = 2 };

// The buffer is static and outlives a test, so it is emptied on both sides: no test sees values of
// another or leaves its own behind.
class BufferManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { BufferManager::Reset(); }
    void TearDown() override { BufferManager::Reset(); }
};

// A value is found only with the same key, the same key type and the same value type. Literals,
// std::string and string_view count as one key type.
TEST_F(BufferManagerTest, ValuesByKeyAndType) {
    BufferManager::SetVar(std::string("score"), 5);
    BufferManager::SetVar("name", "Wumpi");
    BufferManager::SetVar(3, 2.5f);
    BufferManager::SetVar(Slot::First, std::vector<int>{1, 2});

    EXPECT_EQ(BufferManager::GetVar<int>("score"), 5) << "text keys are one type however written";
    EXPECT_EQ(BufferManager::GetVar<int>(std::string_view("score"), -1), 5);
    EXPECT_EQ(BufferManager::GetVar<std::string>(std::string("name")), "Wumpi") << "a text value is a string";
    EXPECT_EQ(BufferManager::GetVar<float>(3), 2.5f);
    EXPECT_EQ(BufferManager::GetVar<std::vector<int>>(Slot::First), (std::vector<int>{1, 2}));

    struct Miss {
        const char* what;
        int got;
    };
    // A wrong type is a miss, not a conversion: 2.5f asked for as int gives the default -1, not 2.
    // The long 3L does not find the int key 3 either.
    const std::vector<Miss> misses = {
        {"stored as another type", BufferManager::GetVar<int>(3, -1)},
        {"absent key", BufferManager::GetVar<int>("missing", -1)},
        {"a key of another type", BufferManager::GetVar<int>(Slot::Second, -1)},
        {"int key 3 is not the float key", BufferManager::GetVar<int>(3L, -1)},
    };
    for (const auto& m : misses) EXPECT_EQ(m.got, -1) << m.what;
    EXPECT_EQ(BufferManager::GetVar<int>(3), 0) << "the type's empty value by default";

    BufferManager::SetVar("score", 9);
    EXPECT_EQ(BufferManager::GetVar<int>("score"), 9) << "replaced";
}

// The buffer exists from the first SetVar until the last key is removed. Reading or removing while
// it is absent gives the default or does nothing.
TEST_F(BufferManagerTest, RemovingTheLastKeyDropsTheBuffer) {
    EXPECT_FALSE(BufferManager::exists());
    EXPECT_EQ(BufferManager::GetVar<int>("a", 4), 4);
    BufferManager::RemoveVar("a");  // nothing there: harmless
    BufferManager::SetVar("a", 1);
    BufferManager::SetVar("b", 2);
    BufferManager::RemoveVar("a");
    EXPECT_TRUE(BufferManager::exists());
    EXPECT_EQ(BufferManager::GetVar<int>("a", 7), 7);
    BufferManager::RemoveVar("b");
    EXPECT_FALSE(BufferManager::exists());
    EXPECT_EQ(BufferManager::GetVar<int>("b", 7), 7);
    // Storing again after the drop builds a new buffer.
    BufferManager::SetVar("b", 3);
    EXPECT_TRUE(BufferManager::exists());
    EXPECT_EQ(BufferManager::GetVar<int>("b"), 3);
}

}  // namespace
