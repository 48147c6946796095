/*
 * Checks the back to front order that Renderer::Sort gives sprites, and the sorting layer table it
 * depends on. SortedNames builds renderers from short specs, sorts them and returns their names.
 * Layer names are looked up when a renderer is set up, so SetLayerNames has to run after the
 * TestWorld is made and before any renderer gets its layer.
 */
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

struct Spec {
    const char* name;
    const char* layer;
    int order;
    float z;
};

// Sorts the given renderers and answers their names back to front.
std::vector<std::string> SortedNames(const std::vector<Spec>& specs) {
    std::vector<Renderer*> list;
    for (const auto& s : specs) {
        GameObject* go = GameObject::Create(s.name);
        go->transform()->SetPosition({0, 0, s.z});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSortingLayerName(s.layer);
        r->SetSortingOrder(s.order);
        list.push_back(r);
    }
    std::reverse(list.begin(), list.end());  // the input order must not matter
    // For two equal sprites the list arrives as second, first. A stable sort without a creation
    // tie-break would leave them that way round, so Sort has to compare creation order itself.
    Renderer::Sort(list);
    std::vector<std::string> out;
    for (auto* r : list) out.push_back(r->gameObject()->name());
    return out;
}

TEST(SpriteSorting, LayerThenOrderThenDistanceThenCreation) {
    struct Case {
        const char* what;
        std::vector<Spec> specs;
        std::vector<std::string> expected;
    };
    // Keys are compared in turn, and a later one counts only when the earlier ones are equal. UI
    // with order -100 is still drawn after Default with order 100, since UI comes later in the
    // layer list.
    const std::vector<Case> cases = {
        {"layer beats order", {{"ui", "UI", -100, 0}, {"def", "Default", 100, 0}}, {"def", "ui"}},
        {"order within a layer",
         {{"b", "Default", 2, 0}, {"a", "Default", -1, 0}, {"c", "Default", 7, 0}},
         {"a", "b", "c"}},
        {"layer list order, not name",
         {{"front", "Front", 0, 0}, {"back", "Back", 0, 0}, {"def", "Default", 0, 0}},
         {"back", "def", "front"}},
        {"tie: further away (larger z) first",
         {{"near", "Default", 3, -1}, {"far", "Default", 3, 2}},
         {"far", "near"}},
        {"tie: created first drawn first",
         {{"first", "Default", 3, 0}, {"second", "Default", 3, 0}},
         {"first", "second"}},
    };
    for (const auto& c : cases) {
        TestWorld world;
        SortingLayer::SetLayerNames({"Back", "Default", "Front", "UI"});
        EXPECT_EQ(SortedNames(c.specs), c.expected) << c.what;
    }
}

TEST(SortingLayers, IdsNamesAndValues) {
    TestWorld world;
    SortingLayer::SetLayerNames({"Back", "Default", "UI"});
    // An ID is not a position in the list. Default has ID 0 wherever it stands, while its value
    // here is 1 because Back comes before it.
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    int back = SortingLayer::NameToID("Back");
    EXPECT_NE(back, 0);
    EXPECT_EQ(SortingLayer::IDToName(back), "Back");
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(back), 0);
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(0), 1);
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("UI"), 2);

    // Emptied so that the error count below covers only the unknown layer name, which falls back
    // to Default.
    world.log().Clear();
    GameObject* go = GameObject::Create("x");
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSortingLayerName("Nope");
    EXPECT_EQ(r->sortingLayerID(), 0);
    EXPECT_EQ(r->sortingLayerName(), "Default");
    EXPECT_EQ(world.errorCount(), 1u);
}

TEST(SortingLayers, DefaultsFromTheEngineSettings) {
    TestWorld world;
    const auto& layers = SortingLayer::layers();
    // The layers are not set in this test, so it checks only lower bounds, and that Default comes
    // first.
    ASSERT_GE(layers.size(), 2u);
    EXPECT_EQ(layers[0].name, "Default");
    EXPECT_GE(SortingLayer::GetLayerValueFromName("UI"), 1);
}

}  // namespace
