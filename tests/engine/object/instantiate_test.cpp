// Refs, Instantiate (deep copy with remapped refs), transforms and the registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneFile.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Angry is 7 and not 1, so a copy that carried the enumerator's position instead of its value
// would fail the checks.
enum class Mood : std::uint8_t { Calm = 0, Angry = 7 };

// A plain struct, not a component. Its own VisitFields lets the visitor reach the ref inside each
// element of a vector, which is how path markers get remapped.
struct Waypoint {
    Vector2 at;
    Ref<GameObject> marker;
    void VisitFields(FieldVisitor& v) {
        v.Field("at", at);
        v.Field("marker", marker);
    }
};

// Carries many kinds of field through one VisitFields: numbers, text, an enum, math types, refs to
// objects and components, and vectors of these. Copying and the JSON round trip both depend on
// that list, so a new member has to be added there to be carried over.
class Holder : public Behaviour {
  public:
    int count = 0;
    float speed = 1.0f;
    std::string label;
    Mood mood = Mood::Calm;
    Color tint = Color::white();
    Quaternion turn;
    Ref<GameObject> target;
    Ref<Holder> peer;
    Ref<Transform> anchor;
    std::vector<Ref<GameObject>> list;
    std::vector<Waypoint> path;
    std::vector<bool> flags;
    // The start value -1 tells "Awake has not run" apart from "Awake ran and saw a count of 0".
    int awakeSeen = -1;  // count as seen inside Awake
    // Not visited in VisitFields, so a copy keeps the default 0 whatever the original holds.
    int undeclared = 0;

    void Awake() override { awakeSeen = count; }
    void VisitFields(FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("mood", mood);
        v.Field("tint", tint);
        v.Field("turn", turn);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("anchor", anchor);
        v.Field("list", list);
        v.Field("path", path);
        v.Field("flags", flags);
    }
};
ENGINE_REGISTER_COMPONENT(Holder);

class WideTransform : public Transform {
  public:
    float width = 0.0f;
    void VisitFields(FieldVisitor& v) override {
        // The override replaces the base version, so without this call the fields Transform visits
        // itself would be skipped for this type.
        Transform::VisitFields(v);
        v.Field("width", width);
    }
};
ENGINE_REGISTER_COMPONENT(WideTransform);

TEST(Ref, ReadsNullOnlyOnceTheDestroyIsCarriedOut) {
    TestWorld world;
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> rg = go;
    Ref<Holder> rc = go->AddComponent<Holder>();
    Ref<Transform> rt = go->transform();
    // Destroy marks the object as pending, and refs still read as set until the Step below carries
    // it out. The component and transform refs then go null together with their object.
    Destroy(go);
    EXPECT_TRUE(rg);
    EXPECT_TRUE(rc);
    EXPECT_TRUE(rg->destroyPending());
    world.Step();
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rt);
    EXPECT_TRUE(rg == nullptr);
    EXPECT_TRUE(rg.expired());
    // A ref that was never set is null too but not expired; expired() is true for a ref whose
    // target has gone.
    EXPECT_FALSE(Ref<GameObject>().expired());
    Destroy(rg);  // destroying what is gone is harmless
    world.Step();
}

TEST(Instantiate, CopiesFieldsAndRemapsRefsInsideTheTree) {
    TestWorld world;
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    // Root and Child form the tree that gets copied, while Outside stays apart from it. Refs to
    // Child should lead to the copy's child, and refs to Outside should stay as they are.
    child->transform()->SetParent(root->transform());
    child->transform()->SetLocalPosition({1, 2, 0});
    auto* h = root->AddComponent<Holder>();
    auto* hc = child->AddComponent<Holder>();
    h->count = 5;
    h->speed = 2.5f;
    h->label = "hello";
    h->mood = Mood::Angry;
    h->tint = Color(0.1f, 0.2f, 0.3f, 0.4f);
    h->turn = Quaternion::Euler(0, 0, 45);
    // The next three lines point at the same child as an object, a behaviour and a transform,
    // since each kind of ref has to be remapped.
    h->target = child;
    h->peer = hc;
    h->anchor = child->transform();
    h->list = {Ref<GameObject>(outside), Ref<GameObject>(child)};
    h->path = {{{1, 1}, Ref<GameObject>(child)}, {{2, 2}, Ref<GameObject>(outside)}};
    h->flags = {true, false, true};
    h->undeclared = 9;
    // Being disabled does not hold back Awake: the copy still records awakeSeen as 5 below.
    h->SetEnabled(false);

    GameObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Root(Clone)");
    auto* ch = copy->GetComponent<Holder>();
    // The "(Clone)" suffix goes on the root alone, so the child is still found by its plain name.
    // copyChild is what the remapped refs below are compared with.
    GameObject* copyChild = copy->transform()->Find("Child")->gameObject();
    EXPECT_EQ(ch->count, 5);
    EXPECT_EQ(ch->awakeSeen, 5) << "Awake runs after the fields are copied, inside Instantiate";
    EXPECT_FLOAT_EQ(ch->speed, 2.5f);
    EXPECT_EQ(ch->label, "hello");
    EXPECT_EQ(ch->mood, Mood::Angry);
    EXPECT_EQ(ch->tint, h->tint);
    EXPECT_EQ(ch->turn, h->turn);
    EXPECT_FALSE(ch->enabled());
    EXPECT_EQ(ch->undeclared, 0) << "only declared fields are copied";
    EXPECT_EQ(ch->target.get(), copyChild);
    EXPECT_EQ(ch->peer.get(), copyChild->GetComponent<Holder>());
    EXPECT_EQ(ch->anchor.get(), copyChild->transform());
    ASSERT_EQ(ch->list.size(), 2u);
    EXPECT_EQ(ch->list[0].get(), outside) << "refs leaving the tree are kept";
    EXPECT_EQ(ch->list[1].get(), copyChild);
    ASSERT_EQ(ch->path.size(), 2u);
    // path[0] leads into the tree and path[1] out of it, so both outcomes are also checked for
    // refs nested in structs.
    EXPECT_EQ(ch->path[0].marker.get(), copyChild);
    EXPECT_EQ(ch->path[1].marker.get(), outside);
    EXPECT_EQ(ch->path[1].at, Vector2(2, 2));
    EXPECT_EQ(ch->flags, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(copyChild->transform()->localPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(h->target.get(), child) << "the original is untouched";
}

TEST(Instantiate, ComponentOverloadAnswersTheCopysComponentAndParentPlacement) {
    TestWorld world;
    GameObject* parent = GameObject::Create("Parent");
    // An offset parent makes local and world positions differ, so the checks can tell which of the
    // two a copy kept.
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* go = GameObject::Create("A");
    go->transform()->SetPosition({1, 1, 0});
    auto* h = go->AddComponent<Holder>();
    // Passing a component copies its whole game object and answers the matching component on the
    // copy. Local (1,1,0) under a parent at x 10 puts the copy at world x 11.
    Holder* copy = Instantiate(h, parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, h);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 1, 0)) << "local values kept by default";
    // With true the world position is kept instead, so the local x has to become 1 - 10 = -9.
    GameObject* kept = Instantiate(go, parent->transform(), true);
    EXPECT_EQ(kept->transform()->position(), Vector3(1, 1, 0));
    GameObject* placed = Instantiate(go, Vector3(3, 4, 0), Quaternion::Euler(0, 0, 90));
    EXPECT_EQ(placed->transform()->position(), Vector3(3, 4, 0));
    // Needs a tolerance because the angle is converted to a quaternion and back.
    EXPECT_NEAR(placed->transform()->eulerAngles().z, 90.0f, 1e-3f);
}

// Shared by the two watcher classes below, so the order of entries shows which hook ran first.
std::vector<std::string> g_placement;

// Derives from Transform because OnParentChanged is overridden there and not on a behaviour. When
// the hook runs, parent() already gives the new parent, so the old one is known just from the
// argument.
class ParentWatch : public Transform {
  protected:
    void OnParentChanged(Transform* oldParent, bool worldPositionStays) override {
        g_placement.push_back(std::string("parentChanged(") + (oldParent ? oldParent->name() : "null") +
                              "->" + (parent() ? parent()->name() : "null") + "," +
                              (worldPositionStays ? "world" : "local") + ")");
    }
};

// Sits on the parent and records that its set of children changed.
class ChildWatch : public Behaviour {
  public:
    void OnTransformChildrenChanged() override { g_placement.push_back("childrenChanged"); }
};

TEST(Instantiate, CopyPlacedUnderAParentGetsTheParentChangedHookFirst) {
    struct Case {
        const char* name;
        // A plain function pointer is enough since the lambdas capture nothing. Each row picks one
        // Instantiate overload; the position row expects "world" although it passes no flag, and
        // the row without a parent expects no hook.
        GameObject* (*copy)(GameObject* original, Transform* parent);
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"local",
         [](GameObject* o, Transform* p) { return Instantiate(o, p); },
         {"parentChanged(null->P,local)", "childrenChanged"}},
        {"world",
         [](GameObject* o, Transform* p) { return Instantiate(o, p, true); },
         {"parentChanged(null->P,world)", "childrenChanged"}},
        {"position",
         [](GameObject* o, Transform* p) { return Instantiate(o, Vector3(1, 2, 0), Quaternion(), p); },
         {"parentChanged(null->P,world)", "childrenChanged"}},
        {"no parent", [](GameObject* o, Transform*) { return Instantiate(o); }, {}},
    };
    for (const Case& c : cases) {
        // A new world for each row keeps objects named "P" and "A" from piling up between rows.
        TestWorld world;
        GameObject* parent = GameObject::Create("P");
        parent->AddComponent<ChildWatch>();
        GameObject* original = GameObject::Create("A");
        original->ReplaceTransform<ParentWatch>();
        // Cleared after the set-up, so just the hooks caused by the copy are compared.
        g_placement.clear();
        GameObject* copy = c.copy(original, parent->transform());
        ASSERT_NE(copy, nullptr) << c.name;
        // Confirms the copy has the watching transform type; with a plain Transform no
        // parentChanged entry could appear.
        EXPECT_NE(dynamic_cast<ParentWatch*>(copy->transform()), nullptr) << c.name;
        EXPECT_EQ(g_placement, c.expected) << c.name;
    }
}

TEST(Instantiate, InactiveOriginalGivesAnInactiveUnawakenedCopy) {
    TestWorld world;
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    // The object is already inactive, so adding the component does not run Awake, and the copy
    // inherits the inactive state.
    go->AddComponent<Holder>()->count = 3;
    GameObject* copy = Instantiate(go);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(copy->GetComponent<Holder>()->awakeCalled());
    copy->SetActive(true);
    // Awake was held back until activation, and by then the copied count of 3 is in place.
    EXPECT_EQ(copy->GetComponent<Holder>()->awakeSeen, 3);
}

TEST(Instantiate, TemplateFromObjectIsNeverAwakenedAndCopiesAreIndependent) {
    TestWorld world;
    GameObject* go = GameObject::Create("T");
    // This object is active, so its own Holder has been awakened; the template made from it below
    // is a separate object that has not.
    go->AddComponent<Holder>()->count = 2;
    auto prefab = Prefab::FromObject(go, "Test/T");
    EXPECT_FALSE(prefab->root()->GetComponent<Holder>()->awakeCalled());
    EXPECT_FALSE(prefab->root()->activeInHierarchy());
    GameObject* a = Instantiate(prefab);
    GameObject* b = Instantiate(prefab);
    // Changed after both copies exist, so b still reading 2 shows they share no state with each
    // other.
    a->GetComponent<Holder>()->count = 7;
    EXPECT_EQ(b->GetComponent<Holder>()->count, 2);
    EXPECT_TRUE(a->GetComponent<Holder>()->awakeCalled());
    // The three are the original and the copies a and b.
    EXPECT_EQ(FindObjectsOfType<Holder>().size(), 3u) << "the template is not in any scene";
}

TEST(Transform, ReplacementKeepsHierarchyValuesAndRefs) {
    TestWorld world;
    GameObject* parent = GameObject::Create("P");
    GameObject* go = GameObject::Create("A");
    GameObject* kid = GameObject::Create("K");
    go->transform()->SetParent(parent->transform());
    kid->transform()->SetParent(go->transform());
    go->transform()->SetLocalPosition({1, 2, 3});
    go->transform()->SetLocalScale({2, 2, 1});
    // A Ref follows the replacement, while a raw pointer taken before it would go on naming the
    // old transform.
    Ref<Transform> ref = go->transform();
    // The new transform takes over the old one's place: its parent, its slot among the parent's
    // children, its own children and its local values.
    auto* wide = go->ReplaceTransform<WideTransform>();
    EXPECT_EQ(go->transform(), wide);
    EXPECT_EQ(ref.get(), wide) << "refs to the old transform lead to the new one";
    EXPECT_EQ(wide->parent(), parent->transform());
    EXPECT_EQ(parent->transform()->GetChild(0), wide);
    EXPECT_EQ(kid->transform()->parent(), wide);
    EXPECT_EQ(wide->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(wide->localScale(), Vector3(2, 2, 1));
    wide->width = 4;
    // The copy gets its width through WideTransform's VisitFields, which needs the derived type to
    // be created first.
    GameObject* copy = Instantiate(go);
    auto* cw = dynamic_cast<WideTransform*>(copy->transform());
    ASSERT_NE(cw, nullptr) << "copies keep the transform type";
    EXPECT_FLOAT_EQ(cw->width, 4);
    world.Step();  // the replaced transform is freed at the end of the frame
}

TEST(Transform, WorldValuesComposeAndReparentingKeepsWorldOrLocal) {
    TestWorld world;
    GameObject* p = GameObject::Create("P");
    p->transform()->SetPosition({10, 0, 0});
    // The parent turns by 90 degrees about z and doubles x and y. Local (1,0,0) scales to (2,0,0),
    // turns to (0,2,0) and shifts to (10,2,0) in the world.
    p->transform()->SetEulerAngles({0, 0, 90});
    p->transform()->SetLocalScale({2, 2, 1});
    GameObject* c = GameObject::Create("C");
    c->transform()->SetPosition({10, 2, 0});
    // Keeping the world position means solving for the local one: (10,2,0) less the parent's
    // position is (0,2,0), turned back it is (2,0,0), and halved it is (1,0,0).
    c->transform()->SetParent(p->transform(), true);
    EXPECT_EQ(c->transform()->position(), Vector3(10, 2, 0));
    EXPECT_EQ(c->transform()->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(p->transform()->InverseTransformPoint(p->transform()->TransformPoint({3, 4, 0})),
              Vector3(3, 4, 0));
    GameObject* d = GameObject::Create("D");
    d->transform()->SetLocalPosition({1, 0, 0});
    // The same relation from the other side: local (1,0,0) is kept and the world position follows
    // from the parent.
    d->transform()->SetParent(p->transform(), false);
    EXPECT_EQ(d->transform()->position(), Vector3(10, 2, 0));
    // No cycles.
    LogCapture quiet(true);
    // c is already a child of p, so this would close a loop. The call is refused: p keeps its null
    // parent and one error is logged.
    p->transform()->SetParent(c->transform());
    EXPECT_EQ(p->transform()->parent(), nullptr);
    EXPECT_EQ(quiet.Count(LogType::Error), 1u);
}

TEST(Transform, DeactivatedParentHidesChildrenFromFindAndQueries) {
    TestWorld world;
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C");
    c->transform()->SetParent(p->transform());
    c->AddComponent<Holder>();
    EXPECT_EQ(GameObject::Find("C"), c);
    // A slash in the name walks down from a parent to its child.
    EXPECT_EQ(GameObject::Find("P/C"), c);
    EXPECT_EQ(p->GetComponentInChildren<Holder>(), c->GetComponent<Holder>());
    // c is not switched off itself, but being under an inactive parent is enough to hide it. The
    // queries given true below still reach it.
    p->SetActive(false);
    EXPECT_EQ(GameObject::Find("C"), nullptr);
    EXPECT_EQ(FindObjectOfType<Holder>(), nullptr);
    EXPECT_NE(FindObjectOfType<Holder>(true), nullptr);
    EXPECT_EQ(p->GetComponentInChildren<Holder>(), nullptr);
    EXPECT_NE(p->GetComponentInChildren<Holder>(true), nullptr);
    EXPECT_EQ(p->transform()->Find("C"), c->transform()) << "Transform.Find sees inactive children";
}

TEST(Registry, FieldsRoundTripThroughJson) {
    TestWorld world;
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    auto* h = root->AddComponent<Holder>();
    h->count = 4;
    h->mood = Mood::Angry;
    h->target = child;
    h->anchor = child->transform();
    h->path = {{{1, 2}, Ref<GameObject>(child)}};
    // The object goes to JSON, then to text, and is parsed back into a prefab, so the whole stored
    // form is exercised and not just the in-memory tree.
    nlohmann::json j = SceneBuilder::WriteObject(root);
    auto prefab = Prefab::FromJson(j.dump(), "Mem/Root", "memory");
    auto* th = prefab->root()->GetComponent<Holder>();
    ASSERT_NE(th, nullptr);
    EXPECT_EQ(th->count, 4);
    EXPECT_EQ(th->mood, Mood::Angry);
    GameObject* tchild = prefab->root()->transform()->Find("Child")->gameObject();
    // Refs written to text must lead to objects of the newly built tree, not to the originals,
    // which are still alive in the world.
    EXPECT_EQ(th->target.get(), tchild);
    EXPECT_EQ(th->anchor.get(), tchild->transform());
    // at() throws when the list came back empty, where [] would read out of bounds.
    EXPECT_EQ(th->path.at(0).marker.get(), tchild);
}

}  // namespace
