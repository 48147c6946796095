// Sprite blocks shifted as one: by lowest order, highest order and layer
// number, the ignore rules, sorting layers and the edit entries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "gameplay/visual/SpriteOrderAndLayerController.h"

using namespace KIV;

namespace {

engine::SpriteRenderer* Sprite(const std::string& name, int order, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform());
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSortingOrder(order);
    return r;
}

// Sticker (5) with Frame (7) and Food (9); Food has a Label (8).
struct Block {
    engine::GameObject* root;
    engine::SpriteRenderer *sticker, *frame, *food, *label;
    SpriteOrderAndLayerController* ctl = nullptr;

    explicit Block(std::vector<std::string> ignored = {}) {
        root = engine::GameObject::Create("Sticker");
        root->SetActive(false);  // wakes once the ignore list is in place
        sticker = root->AddComponent<engine::SpriteRenderer>();
        sticker->SetSortingOrder(5);
        frame = Sprite("Frame", 7, root);
        food = Sprite("Food", 9, root);
        label = Sprite("Label", 8, food->gameObject());
        ctl = root->AddComponent<SpriteOrderAndLayerController>();
        for (const std::string& n : ignored)
            for (auto* r : {sticker, frame, food, label})
                if (r->gameObject()->name() == n) ctl->ignoredParts().emplace_back(r->gameObject());
        root->SetActive(true);
    }
    std::vector<int> Orders() const {
        return {sticker->sortingOrder(), frame->sortingOrder(), food->sortingOrder(), label->sortingOrder()};
    }
};

TEST(SpriteOrder, ShiftsByLowestAndHighestOrder) {
    engine::TestWorld world;
    Block b;
    EXPECT_EQ(b.ctl->currentMinSpriteOrder(), 5);
    EXPECT_EQ(b.ctl->currentMaxSpriteOrder(), 9);
    EXPECT_EQ(b.ctl->deltaOrders(), 4);
    b.ctl->minSpriteOrder(20);
    EXPECT_EQ(b.Orders(), (std::vector<int>{20, 22, 24, 23}));
    EXPECT_EQ(b.ctl->maxSpriteOrder(), 24);
    b.ctl->minSpriteOrder(5);
    EXPECT_EQ(b.Orders(), (std::vector<int>{5, 7, 9, 8}));
    b.ctl->maxSpriteOrder(3);
    EXPECT_EQ(b.Orders(), (std::vector<int>{-1, 1, 3, 2}));
    EXPECT_EQ(b.ctl->minSpriteOrder(), -1);
}

TEST(SpriteOrder, LayerNumbersShiftByWholeSpans) {
    engine::TestWorld world;
    Block b;
    struct Step {
        int layer;
        std::vector<int> orders;
    };
    const std::vector<Step> steps = {{2, {13, 15, 17, 16}}, {2, {13, 15, 17, 16}}, {1, {9, 11, 13, 12}}};
    for (const Step& s : steps) {
        b.ctl->layer(s.layer);
        EXPECT_EQ(b.Orders(), s.orders);
        EXPECT_EQ(b.ctl->minSpriteOrder(), s.orders[0]);
        EXPECT_EQ(b.ctl->currentMaxSpriteOrder(), s.orders[2]);
    }
}

TEST(SpriteOrder, IgnoreRules) {
    struct Case {
        const char* what;
        std::vector<std::string> ignored;
        int span;
        std::vector<int> afterShiftBy10;
    };
    const std::vector<Case> cases = {
        // Food is a direct child: it and its Label keep their orders; only Food's own sprite
        // leaves the measurement (5..8).
        {"a direct child keeps its subtree", {"Food"}, 3, {15, 17, 9, 8}},
        // Label is deeper: still shifted, but not measured (5..9 stays).
        {"a deeper object is shifted", {"Label"}, 4, {15, 17, 19, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::TestWorld world;
        Block b(c.ignored);
        EXPECT_EQ(b.ctl->deltaOrders(), c.span);
        b.ctl->minSpriteOrder(15);
        EXPECT_EQ(b.Orders(), c.afterShiftBy10);
    }
}

TEST(SpriteOrder, SortingLayersSkipTheIgnoredObjectsAndStartFromZero) {
    engine::TestWorld world;
    Block b({"Label"});
    b.frame->SetSortingLayerID(1);
    b.ctl->editorLayer(0);  // the applied id starts at 0: nothing to do
    EXPECT_EQ(b.frame->sortingLayerID(), 1);
    b.ctl->editorLayer(1);
    EXPECT_EQ(b.sticker->sortingLayerID(), 1);
    EXPECT_EQ(b.food->sortingLayerID(), 1);
    EXPECT_EQ(b.label->sortingLayerID(), 0);
    EXPECT_EQ(b.ctl->currentEditorLayer(), 1);
}

TEST(SpriteOrder, ABlockWithoutSpritesFailsToWake) {
    engine::TestWorld world;
    engine::GameObject* go = engine::GameObject::Create("Empty");
    auto* ctl = go->AddComponent<SpriteOrderAndLayerController>();
    ASSERT_EQ(world.errors().size(), 1u);
    EXPECT_NE(world.errors()[0].find("no sprite renderer"), std::string::npos);
    ctl->layer(3);  // the layer number was never loaded: this books a shift of 0 spans
    EXPECT_EQ(ctl->currentLayer(), 3);
}

TEST(SpriteOrder, EditEntriesListEverySpriteOnceAndApplyAtOnce) {
    engine::TestWorld world;
    Block b({"Frame"});
    b.ctl->RefreshLists();
    // Post order: Frame, Label, Food, then the root. The ignore list only drops entries that
    // were already there, so a fresh list holds the ignored Frame too.
    ASSERT_EQ(b.ctl->allChildren().size(), 4u);
    EXPECT_EQ(b.ctl->allChildren()[1].get(), b.label->gameObject());
    EXPECT_EQ(b.ctl->allChildren()[3].get(), b.root);
    ASSERT_EQ(b.ctl->spriteOrders().size(), 4u);
    b.ctl->RefreshLists();
    EXPECT_EQ(b.ctl->spriteOrders().size(), 4u);  // no renderer gets a second entry
    b.ctl->spriteOrders()[1].sortingOrder(42);
    EXPECT_EQ(b.label->sortingOrder(), 42);
}

}  // namespace
