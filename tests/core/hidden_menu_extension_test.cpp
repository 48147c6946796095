/*
 * Checks the registry from which the hidden menu takes its extra rows, text and blocks. Register
 * files a function under a kind, a priority and a name, and refuses one whose signature does not
 * fit the kind; Collect returns the entries in menu order. The registry is static, so entries
 * outlast the test that adds them, and each check has to pick out its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/HiddenMenuExtension.h"
#include "engine/log/Log.h"

using namespace KIV::Utility;

namespace {
void InfoA(std::string& s) { s += "A"; }
void InfoB(std::string& s) { s += "B"; }
void Row(engine::RectTransform*) {}
float Block(engine::RectTransform*, float h) { return h; }
}  // namespace

TEST(HiddenMenuExtensions, TheCoreDebugToggleIsRegisteredAsUtilityWithPriority100) {
    auto all = HiddenMenuExtensions::Collect();
    auto it = std::find_if(all.begin(), all.end(), [](auto& e) {
        return e.Target() == "KIV.KIVDebugExtensions.AddDebugToggleToHiddenMenu";
    });
    ASSERT_NE(it, all.end());
    EXPECT_EQ(it->type, HiddenMenuExtension::Utility);
    EXPECT_EQ(it->priority, 100);
}

TEST(HiddenMenuExtensions, SortedByPriorityHighestFirstEqualOnesKeepRegistrationOrder) {
    ASSERT_TRUE(HiddenMenuExtensions::Register({HiddenMenuExtension::BuildInfo, 5}, "T::Low", "A", &InfoA));
    ASSERT_TRUE(HiddenMenuExtensions::Register({HiddenMenuExtension::BuildInfo, 50}, "T::High", "B", &InfoB));
    ASSERT_TRUE(HiddenMenuExtensions::Register({HiddenMenuExtension::BuildInfo, 5}, "T::Low2", "A", &InfoA));
    ASSERT_TRUE(HiddenMenuExtensions::Register({HiddenMenuExtension::GUIBlock, -100}, "T::Blk", "C", &Block));
    std::vector<std::string> order;
    // Above every priority in use, so the first entry always passes the comparison.
    int last = 1 << 30;
    for (auto& e : HiddenMenuExtensions::Collect()) {
        EXPECT_LE(e.priority, last);
        last = e.priority;
        // "T::Low" comes back as "T.Low", hence the dot in the prefix. The filter drops entries
        // registered elsewhere.
        if (e.className.rfind("T.", 0) == 0) order.push_back(e.className);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"T.High", "T.Low", "T.Low2", "T.Blk"}));
    EXPECT_TRUE(HiddenMenuExtensions::Unregister("T::Low", "A"));
    EXPECT_FALSE(HiddenMenuExtensions::Unregister("T::Low", "A"));
}

TEST(HiddenMenuExtensions, AFunctionThatDoesNotFitItsKindIsRefused) {
    engine::LogCapture capture(true);
    EXPECT_FALSE(HiddenMenuExtensions::Register({HiddenMenuExtension::BuildInfo, 0}, "T::X", "Row", &Row));
    // The cast gives the null a row function's type, so it is refused for being null.
    EXPECT_FALSE(HiddenMenuExtensions::Register({HiddenMenuExtension::Utility, 0}, "T::X", "Null",
                                                static_cast<RowMethod>(nullptr)));
    EXPECT_TRUE(HiddenMenuExtensions::Register({HiddenMenuExtension::GUILine, 0}, "T::X", "Row", &Row));
    for (auto& e : HiddenMenuExtensions::Collect()) EXPECT_NE(e.methodName, "Null");
}
