/*
 * Drives the static stack of ordered views and checks who is told to show or hide, in which
 * sequence, and how the nodes stay linked. Views sharing the highest order are visible, those
 * below are hidden, and a fullscreen advert hides them all. Test views write each callback into
 * one shared string, which a test clears before the action it wants to judge; Stack() then walks
 * the nodes and verifies the links. Each test creates a TestWorld first and counts on an empty
 * stack from there. The later tests cover views that vanish, throw or change the stack during a
 * callback, and the two components built on it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AdsInterop.h"
#include "core/ExternalLinkComponent.h"
#include "core/OrderedSceneObject.h"
#include "core/OrderedViewsManager.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TestWorld.h"

using KIV::IOrderedView;
using KIV::OrderedViewsManager;
using KIV::ViewNode;

namespace {

// Shared by all test views, so it records the sequence of calls across views and not just their
// number: "B+ A-" means B was shown before A was hidden.
std::string callbacks;

void Note(const std::string& name, bool visible) {
    if (!callbacks.empty()) callbacks += ' ';
    callbacks += name + (visible ? "+" : "-");
}

// A view that is a plain object, like the banner life cycle.
struct PlainView : IOrderedView {
    explicit PlainView(std::string n) : name(std::move(n)) {}
    // The call is noted before the hook runs. A hook that throws therefore still leaves its mark,
    // and callbacks set off from inside a hook appear after the one that caused them.
    void OnVisibilityChanged(bool visible) override {
        Note(name, visible);
        if (hook) hook(visible);
    }
    std::string name;
    // Optional: calling an empty std::function throws, hence the check before the call.
    std::function<void(bool)> hook;
};

// A view that is a component and does not remove itself when destroyed.
struct ComponentView : engine::Behaviour, IOrderedView {
    void OnVisibilityChanged(bool visible) override { Note(name(), visible); }
};

// Walks the stack and checks every link against the invariants; answers "name:order" from the top.
std::string Stack(const std::map<const IOrderedView*, std::string>& names) {
    // The checks use EXPECT because the fatal ASSERT macros return without a value and so cannot
    // be used in a function that returns a string.
    std::string out;
    ViewNode* top = OrderedViewsManager::topNode();
    if (!top) return out;
    // Trails n by one node. It serves to compare neighbours, where up must mirror down and orders
    // may not rise on the way down, and after the loop it is the lowest node.
    ViewNode* last = nullptr;
    for (ViewNode* n = top; n; n = n->down()) {
        if (last) {
            EXPECT_EQ(n->up(), last);
            EXPECT_LE(n->order, last->order);
        }
        // The view is looked up by address and never dereferenced, so a view missing from the map
        // prints as "?" without being touched.
        auto it = names.find(n->value());
        out += (out.empty() ? "" : " ") + (it == names.end() ? std::string("?") : it->second) + ":" +
               std::to_string(n->order);
        last = n;
    }
    // Nothing lies above the top, and both the manager's lowest node and the top's high must be
    // the node where the walk ended. With a single node, high thus points to that node itself.
    EXPECT_EQ(top->up(), nullptr);
    EXPECT_EQ(OrderedViewsManager::lowestNode(), last);
    EXPECT_EQ(top->high, last);
    return out;
}

// One action together with what must hold right after it: the callbacks of this step alone and the
// whole stack. The order is used by "add" only.
struct Step {
    std::string op;  // "add", "remove", "ad"
    char view;       // 'A'..'E'; for "ad" '1' shows the advert, '0' closes it
    int order;
    std::string callbacks;
    std::string stack;
};

struct Sequence {
    std::string name;
    std::vector<Step> steps;
};

// Callbacks report changes only: a view already in the right state is not told again. In the
// advert case B is hidden when the advert opens, C joins at order 2 unheard, and closing gives "C+
// B+" from the top down, while A at order 1 was hidden before and hears nothing.
TEST(OrderedViewsTest, SequencesOfAddRemoveAndAdvertGiveTheExpectedCallbacks) {
    // Order 0 asks for the place above everything: top order plus one, or 1 on an empty stack. Any
    // other order is taken as given, negative ones included, and a view equal to the existing ones
    // goes above them.
    const std::vector<Sequence> table = {
        {"next order",
         {{"add", 'A', 0, "A+", "A:1"},
          {"add", 'B', 0, "B+ A-", "B:2 A:1"},
          {"remove", 'B', 0, "A+", "A:1"}}},
        {"same order goes on top, all visible",
         {{"add", 'A', 5, "A+", "A:5"}, {"add", 'C', 5, "C+", "C:5 A:5"}}},
        {"low order is told at once it is hidden",
         {{"add", 'A', 3, "A+", "A:3"}, {"add", 'D', 1, "D-", "A:3 D:1"}}},
        {"re-adding at the top with 0 changes nothing; an explicit order moves it",
         {{"add", 'A', 0, "A+", "A:1"},
          {"add", 'A', 0, "", "A:1"},
          {"add", 'B', 0, "B+ A-", "B:2 A:1"},
          {"add", 'A', 5, "A+ B-", "A:5 B:2"},
          {"add", 'A', 5, "", "A:5 B:2"}}},
        {"removing a visible view under the top calls nobody",
         {{"add", 'A', 5, "A+", "A:5"},
          {"add", 'C', 5, "C+", "C:5 A:5"},
          {"remove", 'A', 0, "", "C:5"},
          {"remove", 'E', 0, "", "C:5"}}},
        {"advert hides everything; a view added meanwhile hears nothing until it closes",
         {{"add", 'A', 0, "A+", "A:1"},
          {"add", 'B', 0, "B+ A-", "B:2 A:1"},
          {"ad", '1', 0, "B-", "B:2 A:1"},
          {"add", 'C', 2, "", "C:2 B:2 A:1"},
          {"ad", '1', 0, "", "C:2 B:2 A:1"},
          {"ad", '0', 0, "C+ B+", "C:2 B:2 A:1"}}},
        {"below all others, twice, then the top and the lowest leave",
         {{"add", 'A', 5, "A+", "A:5"},
          {"add", 'B', 3, "B-", "A:5 B:3"},
          {"add", 'C', 1, "C-", "A:5 B:3 C:1"},
          {"add", 'D', 2, "D-", "A:5 B:3 D:2 C:1"},
          {"remove", 'C', 0, "", "A:5 B:3 D:2"},
          {"remove", 'A', 0, "B+", "B:3 D:2"},
          {"add", 'E', -7, "E-", "B:3 D:2 E:-7"},
          {"remove", 'B', 0, "D+", "D:2 E:-7"},
          {"remove", 'D', 0, "E+", "E:-7"},
          {"remove", 'E', 0, "", ""}}},
    };
    for (const Sequence& seq : table) {
        SCOPED_TRACE(seq.name);
        // The stack is static, so each sequence gets its own world and starts from an empty one.
        engine::TestWorld world;
        std::map<char, std::unique_ptr<PlainView>> views;
        std::map<const IOrderedView*, std::string> names;
        for (char c : std::string("ABCDE")) {
            views[c] = std::make_unique<PlainView>(std::string(1, c));
            names[views[c].get()] = std::string(1, c);
        }
        int index = 0;
        for (const Step& s : seq.steps) {
            SCOPED_TRACE("step " + std::to_string(index++));
            // Cleared for each step, so a late or repeated callback shows up at the step that
            // caused it.
            callbacks.clear();
            if (s.op == "add")
                OrderedViewsManager::AddView(views[s.view].get(), s.order);
            else if (s.op == "remove")
                OrderedViewsManager::RemoveView(views[s.view].get());
            else
                KIV::ADS::Core::AdsInterop::SetIsFullscreenAdVisible(s.view == '1');
            EXPECT_EQ(callbacks, s.callbacks);
            EXPECT_EQ(Stack(names), s.stack);
        }
        // Removing the unregistered E is part of one sequence, so this also shows that such a
        // removal is not logged as an error.
        EXPECT_EQ(world.errorCount(), 0u);
    }
}

// The new view D has order 1 and the top view A has order 3, so D is told at once to hide and one
// line reports it. The type at the end belongs to the top view, and its namespace is joined with a
// dot.
TEST(OrderedViewsTest, LowOrderAddIsLoggedWithTheTopViewsType) {
    engine::TestWorld world;
    PlainView a("A"), d("D");
    OrderedViewsManager::AddView(&a, 3);
    OrderedViewsManager::AddView(&d, 1);
    EXPECT_EQ(world.log().lines(engine::LogType::Log),
              std::vector<std::string>{"Ordered Views: You added new View with low order and call hide.\n"
                                       "Your order: 1 < top order: 3 of (anonymous namespace).PlainView"});
}

// Null is answered with one error line per call; nothing is thrown and no node is created.
TEST(OrderedViewsTest, NullViewsAreRefused) {
    engine::TestWorld world;
    OrderedViewsManager::AddView(nullptr, 0);
    OrderedViewsManager::RemoveView(nullptr);
    EXPECT_EQ(world.log().lines(engine::LogType::Error),
              (std::vector<std::string>{"Ordered Views: You trying add is NULL",
                                        "Ordered Views: You trying remove is NULL view"}));
    EXPECT_EQ(OrderedViewsManager::topNode(), nullptr);
}

// The order is part of the text, so the tests that compare against it must give the lost view
// order 2: one gets it from order 0 above a view at 1, the other passes it outright.
const char* kLostWarning =
    "Ordered Views: The view with order 2 was removed from memory before `this.RemoveView()` was called.\n"
    "Please check if you forgot to call `this.RemoveView()` in the view's life cycle.";

TEST(OrderedViewsTest, ADestroyedComponentOnTopIsPurgedAndTheRestShowAgain) {
    engine::TestWorld world;
    auto* a = engine::GameObject::Create("A")->AddComponent<ComponentView>();
    auto* b = engine::GameObject::Create("B")->AddComponent<ComponentView>();
    callbacks.clear();
    OrderedViewsManager::AddView(a, 0);
    OrderedViewsManager::AddView(b, 0);
    EXPECT_EQ(callbacks, "A+ B+ A-");
    // The step after Destroy lets the destruction take effect. ComponentView does not unregister,
    // so its node stays in the stack until the next walk finds that the view is gone.
    engine::Destroy(b->gameObject());
    world.Step();
    callbacks.clear();
    // Any walk meets the lost node: here, removing a view that is not registered.
    PlainView stranger("X");
    OrderedViewsManager::RemoveView(&stranger);
    // Purging B makes A the top, so A is shown. B gets no last callback, as there is no object
    // left to call.
    EXPECT_EQ(callbacks, "A+");
    EXPECT_EQ(world.log().lines(engine::LogType::Warning), std::vector<std::string>{kLostWarning});
    ASSERT_NE(OrderedViewsManager::topNode(), nullptr);
    // The component has two base classes, and the stack holds the address of its IOrderedView
    // part. The cast yields that same address for the comparison.
    EXPECT_EQ(OrderedViewsManager::topNode()->value(), static_cast<IOrderedView*>(a));
    EXPECT_EQ(OrderedViewsManager::topNode()->down(), nullptr);
}

TEST(OrderedViewsTest, APlainViewThatWentAwayIsLostAndNeverCalled) {
    engine::TestWorld world;
    PlainView a("A");
    // Held by a unique_ptr so that it can end before the others while it is still registered.
    auto b = std::make_unique<PlainView>("B");
    OrderedViewsManager::AddView(&a, 1);
    OrderedViewsManager::AddView(b.get(), 2);
    b.reset();  // gone without RemoveView
    callbacks.clear();
    PlainView c("C");
    // If B still counted, C at order 1 would lie below B's 2 and be told to hide. With B purged
    // the top order is 1, so C is shown, and so is A, which B had hidden.
    OrderedViewsManager::AddView(&c, 1);  // the walk purges B; C joins order 1 on top, with A
    EXPECT_EQ(callbacks, "C+ A+");
    EXPECT_EQ(world.log().lines(engine::LogType::Warning), std::vector<std::string>{kLostWarning});
    EXPECT_TRUE(OrderedViewsManager::IsVisibilityAny());
}

TEST(OrderedViewsTest, AThrowingCallbackIsLoggedAndItsViewRemoved) {
    engine::TestWorld world;
    PlainView a("A"), b("B");
    // It throws on show only, so a failure points to the show call and not to a hide.
    b.hook = [](bool visible) {
        if (visible) throw std::runtime_error("no show today");
    };
    OrderedViewsManager::AddView(&a, 0);
    callbacks.clear();
    // B gets order 2 and is called first. Its exception removes it before A is told to hide, which
    // is why no "A-" follows.
    OrderedViewsManager::AddView(&b, 0);
    // B should have been visible: the views are evaluated again without it, so A stays shown.
    EXPECT_EQ(callbacks, "B+");
    ASSERT_EQ(world.log().lines(engine::LogType::Exception).size(), 1u);
    // A search with rfind at position 0 tests for a prefix only, so more text may follow the
    // message.
    EXPECT_EQ(world.log().lines(engine::LogType::Exception)[0].rfind(
                  "Ordered View runtime_error - no show today", 0),
              0u);
    ASSERT_NE(OrderedViewsManager::topNode(), nullptr);
    EXPECT_EQ(OrderedViewsManager::topNode()->value(), &a);
    EXPECT_EQ(OrderedViewsManager::topNode()->down(), nullptr);
}

// Mend: a view may change the stack from inside its own callback without breaking the walk.
TEST(OrderedViewsTest, RefreshSurvivesCallbacksThatRemoveOrAddViews) {
    engine::TestWorld world;
    PlainView a("A"), b("B"), x("X"), y("Y");
    OrderedViewsManager::AddView(&a, 1);
    OrderedViewsManager::AddView(&b, 1);
    // B lies above A, as it was added later with the same order. When X arrives, B is hidden and
    // removes both nodes, so the walk must not go on to A through a link it took earlier: no "A-"
    // may appear.
    b.hook = [&](bool visible) {
        if (visible) return;
        OrderedViewsManager::RemoveView(&b);  // like a panel that closes at once
        OrderedViewsManager::RemoveView(&a);  // and takes the node below along
    };
    callbacks.clear();
    OrderedViewsManager::AddView(&x, 0);
    EXPECT_EQ(callbacks, "X+ B-");
    std::map<const IOrderedView*, std::string> names{{&a, "A"}, {&b, "B"}, {&x, "X"}, {&y, "Y"}};
    EXPECT_EQ(Stack(names), "X:2");

    // Without this, hiding B in the second half would again remove both views.
    b.hook = nullptr;
    // A joins X at order 2 and goes above it. B at 3 then hides A and X, and from X's hook Y takes
    // order 4, so only B is left to hide; A and X are hidden already and are not called twice.
    OrderedViewsManager::AddView(&a, 2);
    x.hook = [&](bool visible) {
        if (!visible) OrderedViewsManager::AddView(&y, 0);
    };
    callbacks.clear();
    OrderedViewsManager::AddView(&b, 3);
    // X hides and brings Y above B; the walk starts over on the new stack.
    EXPECT_EQ(callbacks, "B+ A- X- Y+ B-");
    EXPECT_EQ(Stack(names), "Y:4 B:3 A:2 X:2");
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(OrderedViewsTest, OrderedSceneObjectIsSwitchedByTheStack) {
    engine::TestWorld world;
    auto* go = engine::GameObject::Create("Popup");
    // Switched off before the component is added, so the listeners are in place before the
    // activation that registers the view and shows it.
    go->SetActive(false);
    auto* view = go->AddComponent<KIV::OrderedSceneObject>();
    int shown = 0, hidden = 0;
    view->OnShown.AddListener([&] { ++shown; });
    view->OnHide.AddListener([&] { ++hidden; });
    go->SetActive(true);
    ASSERT_NE(OrderedViewsManager::topNode(), nullptr);
    EXPECT_EQ(shown, 1);

    // Order 0 puts this view on top, and the stack hides the popup by switching its object off.
    // That must not unregister the popup, or it could not return when the view above leaves.
    PlainView over("Over");
    OrderedViewsManager::AddView(&over, 0);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(hidden, 1);
    EXPECT_NE(OrderedViewsManager::topNode()->down(), nullptr) << "hidden, but still registered";
    OrderedViewsManager::RemoveView(&over);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(shown, 2);
    // The flag must be down again once the stack has finished its own switching; if it stayed up,
    // the next switch made by other code would be ignored.
    EXPECT_FALSE(view->ignoreNext());

    // Mend: other code switching the object later is not swallowed.
    go->SetActive(false);
    EXPECT_EQ(OrderedViewsManager::topNode(), nullptr);
    go->SetActive(true);
    ASSERT_NE(OrderedViewsManager::topNode(), nullptr);
    EXPECT_EQ(OrderedViewsManager::topNode()->value(), static_cast<IOrderedView*>(view));
    // Unlike ComponentView, this component leaves the stack when its object is destroyed, so no
    // warning about a lost view is written.
    engine::Destroy(go);
    world.Step();
    EXPECT_EQ(OrderedViewsManager::topNode(), nullptr);
    EXPECT_EQ(world.log().Count(engine::LogType::Warning), 0u);
}

TEST(OrderedViewsTest, StaticExternalLinkShowsOnlyWhileNothingHigherIsRegistered) {
    engine::TestWorld world;
    PlainView panel("Panel");
    OrderedViewsManager::AddView(&panel, 0);
    auto* go = engine::GameObject::Create("Link");
    go->SetActive(false);
    auto* link = go->AddComponent<KIV::ExternalLinkComponent>();
    // Set before the object is activated, because activation registers the link and its order must
    // be settled by then. A static link goes in at -100, far under the panel's order 1, so it
    // hears "hide" at once.
    link->is_static = true;
    std::string seen;
    link->OnExternalLinkShow.AddListener([&] { seen += "show "; });
    link->OnExternalLinkHide.AddListener([&] { seen += "hide "; });
    go->SetActive(true);
    EXPECT_EQ(seen, "hide ");
    EXPECT_TRUE(go->activeSelf()) << "the link only hears it; its object stays on";
    OrderedViewsManager::RemoveView(&panel);
    EXPECT_EQ(seen, "hide show ");
    EXPECT_EQ(OrderedViewsManager::topNode()->order, -100);
    go->SetActive(false);
    EXPECT_EQ(OrderedViewsManager::topNode(), nullptr);
}

}  // namespace
