/*
 * Checks a static registry that maps a module name and a type name to a creatable type. The
 * fixture fills it before each test and empties it afterwards; the tests then list a module, look
 * types up by "type, module" text and create instances through the entries found.
 */
#include "core/UsedAssemblies.h"

#include <gtest/gtest.h>

namespace {

using KIV::UsedAssemblies;

// The default of 1 differs from the 7 set by the registered factory, which shows which of the two
// made an object.
struct Alpha {
    int value = 1;
};
struct Beta {};

class UsedAssembliesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UsedAssemblies::Register<Alpha>("Test.Module", "Test.Alpha");
        UsedAssemblies::Register<Beta>("Test.Module", "Test.Beta");
        // The same C++ type is registered again under another module and name, this time with its
        // own factory.
        UsedAssemblies::Register<Alpha>("Other.Module", "Other.Alpha", [] {
            auto a = std::make_shared<Alpha>();
            a->value = 7;
            return a;
        });
    }
    // The registry outlives the fixture object, so each entry is removed by the same pair of
    // names.
    void TearDown() override {
        UsedAssemblies::Unregister("Test.Module", "Test.Alpha");
        UsedAssemblies::Unregister("Test.Module", "Test.Beta");
        UsedAssemblies::Unregister("Other.Module", "Other.Alpha");
    }
};

TEST_F(UsedAssembliesTest, TypesOfAModuleInRegistrationOrder) {
    auto types = UsedAssemblies::TryGetTypes("Test.Module");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].name, "Test.Alpha");
    EXPECT_EQ(types[1].name, "Test.Beta");
    EXPECT_TRUE(UsedAssemblies::TryGetTypes("No.Such.Module").empty());
}

TEST_F(UsedAssembliesTest, LookupsByNameAnswerEmptyOnAnyMiss) {
    struct Case {
        const char* full;
        bool found;
    };
    // Spaces around both parts are ignored, but case counts, the module is required and the type
    // must belong to it.
    const Case cases[] = {
        {"Test.Alpha, Test.Module", true},  {" Test.Beta ,  Test.Module ", true},
        {"Test.Alpha", false},              {"Test.Alpha, Other.Module", false},
        {"test.alpha, Test.Module", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(UsedAssemblies::TryGetTypeByFullName(c.full).has_value(), c.found) << c.full;
    EXPECT_FALSE(UsedAssemblies::TryGetType("Test.Module", "Test.Gamma").has_value());
}

TEST_F(UsedAssembliesTest, CreatesOnlyAsItsOwnType) {
    auto other = UsedAssemblies::TryGetType("Other.Module", "Other.Alpha");
    ASSERT_TRUE(other.has_value());
    auto made = other->Create<Alpha>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->value, 7);  // the registered factory, not the default constructor
    // An entry made for Alpha gives null for another type instead of a wrongly typed object.
    EXPECT_EQ(other->Create<Beta>(), nullptr);
    EXPECT_EQ(other->FullName(), "Other.Alpha, Other.Module");
}

}  // namespace
