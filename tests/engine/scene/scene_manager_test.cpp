// Scene loading: the single-load order, the activation hold, additive loads,
// unloads, the build list, templates and bad scene data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// One list takes both the probes' hooks and the scene events, so a comparison also pins the order
// between the two kinds. It is global and outlives a TestWorld, so a test clears it before the
// part it checks.
std::vector<std::string> g_log;

// Gives scene data one field of several kinds to fill (text, object ref, component ref, colour,
// list) and logs its lifecycle hooks, so a load can be checked both for values and for order.
class SceneProbe : public Behaviour {
  public:
    std::string label;
    Ref<GameObject> target;
    Ref<SceneProbe> probe;
    Color tint = Color::white();
    std::vector<int> numbers;

    // The strings are the keys that scene data uses. A key in the data that is not announced here
    // is an unknown field and fails the load, as the UnknownField case shows, so a renamed key
    // must be renamed in the fixtures too.
    void VisitFields(FieldVisitor& v) override {
        v.Field("label", label);
        v.Field("target", target);
        v.Field("probe", probe);
        v.Field("tint", tint);
        v.Field("numbers", numbers);
    }
    // Set by a test: the "root" probe makes objects from inside its Awake.
    static inline bool spawnInAwake = false;
    // The label test limits the spawning to one probe, since Alpha holds several. The objects made
    // here carry no SceneProbe, so they add no log lines and cannot spawn further ones. The copy
    // gets its own name so that a test can find it apart from the object it was cloned from.
    void Awake() override {
        Log("Awake");
        if (spawnInAwake && label == "root") {
            GameObject* made = GameObject::Create("Spawned");
            Instantiate(made)->SetName("SpawnedCopy");
        }
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

  private:
    // A probe without a label logs under its object's name. With the label "root" and the hook
    // "Awake" the line is "root.Awake".
    void Log(const char* hook) { g_log.push_back((label.empty() ? name() : label) + "." + hook); }
};
// Scene data names component types as text. Registration is what lets a file ask for this one; a
// name that is not known ends the load with an error, as with "NoSuchThing" below.
ENGINE_REGISTER_COMPONENT(SceneProbe);

// Points a world at the fixture assets, where the scenes and templates named in these tests are
// found. A test that loads one by name has to build its world with these options.
WorldOptions FixtureAssets() {
    WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/engine/assets"};
    return o;
}

// Adds listeners that write into the same log as the probes, for instance
// "sceneLoaded(Alpha,Single)". Call it with a world alive and after the set-up loads, or their
// events land in the log as well.
void RecordEvents() {
    SceneManager::sceneLoaded().Add([](Scene s, LoadSceneMode m) {
        g_log.push_back("sceneLoaded(" + s.name() + (m == LoadSceneMode::Single ? ",Single)" : ",Additive)"));
    });
    SceneManager::activeSceneChanged().Add(
        [](Scene a, Scene b) { g_log.push_back("activeSceneChanged(" + a.name() + "->" + b.name() + ")"); });
    SceneManager::sceneUnloaded().Add([](Scene s) { g_log.push_back("sceneUnloaded(" + s.name() + ")"); });
}

using Lines = std::vector<std::string>;

TEST(SceneManager, SingleLoadRunsTheDocumentedOrder) {
    TestWorld world(FixtureAssets());
    g_log.clear();
    // The label is set after AddComponent returns, so hooks that run during the add would log
    // under "Old". The clear after the step drops them together with the Start, leaving just the
    // lines of the unload for "old".
    GameObject::Create("Old")->AddComponent<SceneProbe>()->label = "old";
    world.Step();
    g_log.clear();
    RecordEvents();
    // The call only queues the work. The first step reads the file and stops at 0.9, the second
    // wakes the objects and switches scenes, which is why the checks below go step by step.
    auto op = SceneManager::LoadSceneAsync("Alpha");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(g_log, Lines{}) << "nothing happens inside the call";
    world.Step();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "one frame sees the scene read, not yet awake";
    EXPECT_EQ(g_log, Lines{});
    world.Step();
    EXPECT_TRUE(op->isDone());
    // The new scene is awake, active and announced before the old one gets its first OnDisable, so
    // there is no moment without a loaded scene. "child" has an Awake but no OnEnable because its
    // probe is disabled in the file.
    EXPECT_EQ(g_log, (Lines{"root.Awake", "root.OnEnable", "child.Awake", "second.Awake", "second.OnEnable",
                            "activeSceneChanged(Untitled->Alpha)", "sceneLoaded(Alpha,Single)",
                            "old.OnDisable", "old.OnDestroy", "sceneUnloaded(Untitled)"}));
    g_log.clear();
    world.Step();
    // The disabled child probe is missing here too: an Awake does not bring a Start with it while
    // the component is off.
    EXPECT_EQ(g_log, (Lines{"root.Start", "second.Start"})) << "starts run on the next frame";
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

// An object made during an Awake must go into the scene being loaded, not the one still active. In
// single mode the wrong choice would destroy it a moment later, along with the old scene.
TEST(SceneManager, ObjectsMadeByTheNewScenesAwakeJoinItAndSurviveTheSwitch) {
    for (LoadSceneMode mode : {LoadSceneMode::Single, LoadSceneMode::Additive}) {
        TestWorld world(FixtureAssets());
        // The flag is static and outlives the world. It is put back right after the steps that
        // wake the scene, ahead of the checks on the result, so that a later load of Alpha makes
        // no extra objects.
        SceneProbe::spawnInAwake = true;
        auto op = SceneManager::LoadSceneAsync("Alpha", mode);
        ASSERT_NE(op, nullptr);
        // One step reads the scene and the next wakes it, so the spawning happens in the second.
        world.Step(2);
        SceneProbe::spawnInAwake = false;
        ASSERT_TRUE(op->isDone());
        for (const char* name : {"Spawned", "SpawnedCopy"}) {
            GameObject* go = GameObject::Find(name);
            ASSERT_NE(go, nullptr) << name << " mode " << static_cast<int>(mode);
            EXPECT_EQ(go->scene().name(), "Alpha") << name;
        }
        // A further frame lets any delayed removal show itself before the object is looked up
        // again.
        world.Step();
        EXPECT_NE(GameObject::Find("Spawned"), nullptr);
        EXPECT_TRUE(world.errors().empty());
    }
}

TEST(SceneManager, SceneFileValuesAndRefsAreRead) {
    TestWorld world(FixtureAssets());
    ASSERT_TRUE(world.LoadScene("Alpha"));
    GameObject* root = GameObject::Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(root->transform()->position(), Vector3(1, 2, 0));
    // The angle is compared with a tolerance because Euler angles are worked out from the stored
    // rotation and pick up rounding, while the position above is compared exactly.
    EXPECT_NEAR(root->transform()->eulerAngles().z, 90.0f, 1e-3f);
    auto* p = root->GetComponent<SceneProbe>();
    GameObject* child = root->transform()->Find("Child")->gameObject();
    // Refs are compared by pointer, so they must lead to the very objects this load made and not
    // to others with equal values.
    EXPECT_EQ(p->target.get(), child);
    EXPECT_EQ(p->probe.get(), child->GetComponent<SceneProbe>());
    // The expected alpha is the byte value 128 scaled to the range 0 to 1, about 0.502. An exact
    // 0.5 would fail this tolerance.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    // This disabled state is the reason the load order test sees child.Awake without an OnEnable
    // or Start.
    EXPECT_FALSE(child->GetComponent<SceneProbe>()->enabled());
    EXPECT_FALSE(root->transform()->Find("Hidden")->gameObject()->activeSelf());
    // The ref is read from a second root object, so resolving it has to look beyond the object
    // that holds it. An inactive object is still a valid target.
    EXPECT_EQ(GameObject::Find("Second")->GetComponent<SceneProbe>()->target->name(), "Hidden");
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(SceneManager, ActivationHoldStopsAtNinetyPercentAndHoldsTheQueue) {
    TestWorld world(FixtureAssets());
    auto op = SceneManager::LoadSceneAsync("Alpha");
    // The hold has to be set before the load reaches its waking step. Here no frame has run yet,
    // so the operation cannot have finished.
    op->SetAllowSceneActivation(false);
    auto next = SceneManager::LoadSceneAsync("Beta", LoadSceneMode::Additive);
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    // Five frames are well past the two an unheld load needs, so the operation is stopped by the
    // hold and not merely slow.
    world.Step(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(next->isDone()) << "operations queued after a held one wait";
    EXPECT_EQ(GameObject::Find("Root"), nullptr) << "held objects are not in the world";
    // Until the scene is activated it cannot be found by name either, so other code does not come
    // across a half-loaded scene.
    EXPECT_FALSE(SceneManager::GetSceneByName("Alpha").IsValid());
    op->SetAllowSceneActivation(true);
    // One step is enough, since the file was read during the hold and only the waking was left.
    world.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_FALSE(next->isDone()) << "the next one is read in that pass and wakes in the next";
    world.Step();
    EXPECT_TRUE(next->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // Beta came in additively, so it adds to the scene count but does not take over as the active
    // scene.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha");
}

// An unknown name and an index outside the build list are refused inside the call itself: the
// caller gets null and one error is logged for each. Code that starts a load must therefore check
// the pointer before using it.
TEST(SceneManager, NameNotInTheBuildGivesNoOperationAndOneError) {
    TestWorld world(FixtureAssets());
    EXPECT_EQ(SceneManager::LoadSceneAsync("Gamma"), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneAsync(99), nullptr);
    ASSERT_EQ(world.errors().size(), 2u);
    EXPECT_NE(world.errors()[0].find("\"Gamma\""), std::string::npos);
    // A frame passes to show that the refused calls left nothing in the queue; the world is still
    // in its starting scene.
    world.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
}

TEST(SceneManager, AdditiveLoadAndUnload) {
    TestWorld world(FixtureAssets());
    ASSERT_TRUE(world.LoadScene("Alpha"));
    // Alpha's Start calls are due in the frame after its load. Without this step they would turn
    // up in the log compared for Beta.
    world.Step();  // the starts
    g_log.clear();
    RecordEvents();
    ASSERT_TRUE(world.LoadScene("Beta", true));
    EXPECT_EQ(g_log, (Lines{"beta.Awake", "beta.OnEnable", "sceneLoaded(Beta,Additive)"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha");
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(GameObject::Find("BetaObject")->scene().name(), "Beta");

    // Beta is made active so that its unload also has to hand the active role to another scene.
    ASSERT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("Beta")));
    g_log.clear();
    auto op = SceneManager::UnloadSceneAsync("Beta");
    ASSERT_NE(op, nullptr);
    // The unload, too, waits for a step after the call, but one is enough where a load takes two.
    world.Step();
    EXPECT_TRUE(op->isDone());
    // The order differs from a single load. Beta's objects go first, then Alpha becomes active,
    // and sceneUnloaded still comes last.
    EXPECT_EQ(g_log, (Lines{"beta.OnDisable", "beta.OnDestroy", "activeSceneChanged(Beta->Alpha)",
                            "sceneUnloaded(Beta)"}));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameObject::Find("BetaObject"), nullptr);

    EXPECT_EQ(SceneManager::UnloadSceneAsync("Alpha"), nullptr) << "the last loaded scene stays";
    // Beta is already gone, so this is refused as well. Together with the refusal for Alpha that
    // makes the two errors expected below.
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Beta"), nullptr);
    EXPECT_EQ(world.errorCount(), 2u);
}

TEST(SceneManager, PersistentObjectsSurviveSingleLoads) {
    TestWorld world(FixtureAssets());
    GameObject* keep = GameObject::Create("Keep");
    GameObject* child = GameObject::Create("KeepChild");
    // The parent must be set before DontDestroyOnLoad is called on the child, because the test is
    // about the call reaching up to the root.
    child->transform()->SetParent(keep->transform());
    DontDestroyOnLoad(child);  // takes the root along
    // A Ref is used because it can be asked whether its object still exists. A plain pointer would
    // dangle once the load has destroyed the object.
    Ref<GameObject> gone = GameObject::Create("Gone");
    ASSERT_TRUE(world.LoadScene("Alpha"));
    ASSERT_TRUE(world.LoadScene("Beta"));
    EXPECT_FALSE(gone);
    // Comparing pointers shows it is the same object after two loads and not a new one with the
    // same name.
    EXPECT_EQ(GameObject::Find("KeepChild"), child);
    EXPECT_EQ(keep->scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(SceneManager::sceneCount(), 1) << "the persistent scene is not counted";
}

TEST(SceneManager, CreateSceneAndTimeSinceLevelLoad) {
    TestWorld world(FixtureAssets());
    Scene extra = SceneManager::CreateScene("Extra");
    ASSERT_TRUE(extra.isLoaded());
    // Scene names must be unique among the loaded scenes made this way. A duplicate returns an
    // invalid Scene, so check IsValid before using the result.
    EXPECT_FALSE(SceneManager::CreateScene("Extra").IsValid());
    // Passing the scene puts the object there directly, although Extra has not been made the
    // active scene.
    GameObject* go = GameObject::Create("InExtra", extra);
    EXPECT_EQ(go->scene(), extra);
    world.StepSeconds(1.0);
    // The bounds are loose on purpose: one second has passed, so more than 0.9 must show, and
    // after the load the clock must be under 0.05 s, which is three frames of 1/60 s.
    EXPECT_GT(Time::timeSinceLevelLoad(), 0.9f);
    ASSERT_TRUE(world.LoadScene("Beta"));
    EXPECT_LT(Time::timeSinceLevelLoad(), 0.05f);
    EXPECT_FALSE(extra.IsValid()) << "a single load unloads every other scene";
}

// Kept apart from g_log so that the probes' hooks do not mix with the placement lines. It is
// global as well and has to be cleared before use.
std::vector<std::string> g_placements;

// Records how it was attached, as a transform type with its own placement rules would see it.
class PlacementTransform : public Transform {
  protected:
    // parent() already gives the new parent here, while the old one is only known from the
    // argument. Either may be null and is then written as "null". A first attachment that keeps
    // local values reads "Placed:null->Holder,local".
    void OnParentChanged(Transform* oldParent, bool worldPositionStays) override {
        g_placements.push_back(name() + ":" + (oldParent ? oldParent->name() : "null") + "->" +
                               (parent() ? parent()->name() : "null") +
                               (worldPositionStays ? ",world" : ",local"));
    }
};
// As with SceneProbe, scene data can name this type only once it is registered.
ENGINE_REGISTER_COMPONENT(PlacementTransform);

TEST(SceneManager, TemplateInstancesBelowAnObjectGetTheParentChangedHook) {
    TestWorld world(FixtureAssets());
    g_placements.clear();
    ASSERT_TRUE(world.LoadScene("NestedTemplate"));
    // Both copies of the template are told once, with local values kept; "Moved" keeps its own value.
    EXPECT_EQ(g_placements, (Lines{"Placed:null->Holder,local", "Moved:null->Holder,local"}));
    GameObject* placed = GameObject::Find("Holder/Placed");
    GameObject* moved = GameObject::Find("Holder/Moved");
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(moved, nullptr);
    // The instance has to carry the template's own transform type. A plain Transform would hold
    // the same position but lose the type's placement rules.
    EXPECT_NE(dynamic_cast<PlacementTransform*>(placed->transform()), nullptr);
    // position() is the world position, so it takes in the Holder above the instance as well as
    // the local value.
    EXPECT_EQ(placed->transform()->position(), Vector3(11, 2, 0));
    EXPECT_EQ(moved->transform()->position(), Vector3(15, 0, 0));
    EXPECT_TRUE(world.errors().empty());
}

TEST(SceneManager, TemplatesLoadThroughResourcesAndInstancesRemapRefs) {
    TestWorld world(FixtureAssets());
    ASSERT_TRUE(world.LoadScene("WithTemplate"));
    GameObject* a = GameObject::Find("ThingA");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->position(), Vector3(5, 0, 0));
    GameObject* part = a->transform()->Find("Part")->gameObject();
    auto* probe = a->GetComponent<SceneProbe>();
    EXPECT_EQ(probe->label, "thing");
    EXPECT_EQ(probe->target.get(), part) << "template refs point into the instance";
    EXPECT_EQ(probe->probe.get(), part->GetComponent<SceneProbe>());
    // The scene replaces a value on an object nested inside the template, while the label on the
    // instance's root keeps what the template gave it.
    EXPECT_EQ(part->GetComponent<SceneProbe>()->label, "overridden");
    // ThingB is fetched by its place among the scene's roots. at(2) is the third root and throws
    // if there are fewer, so changing the order of the objects in the fixture breaks this line.
    GameObject* b = SceneManager::GetActiveScene().GetRootGameObjects().at(2);
    EXPECT_EQ(b->name(), "ThingB");
    EXPECT_FALSE(b->activeSelf());
    auto probes = b->GetComponents<SceneProbe>();
    // The count is asserted, not just expected, because the next line reads index 1 and would run
    // past the end with a single probe.
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[1]->target->name(), "Anchor");

    auto prefab = Resources::Load<Prefab>("Prefabs/Thing");
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(prefab->name(), "Thing");
    // Copies made from code follow the same rule as those placed by a scene: refs inside the
    // template lead to the copy's own Part. The name gains "(Clone)".
    GameObject* c = Instantiate(prefab);
    EXPECT_EQ(c->name(), "Thing(Clone)");
    EXPECT_EQ(c->GetComponent<SceneProbe>()->target.get(), c->transform()->Find("Part")->gameObject());
    EXPECT_EQ(world.errorCount(), 0u);
}

// A single load or an unload lets go of what only the scenes that went held; an additive load
// keeps the cache, and what someone still holds stays the same object.
TEST(SceneManager, ScenesThatGoTakeTheResourcesOnlyTheyHeld) {
    struct Case {
        const char* what;
        bool additive;
        // Only makes sense with additive set, since it unloads Beta while Alpha stays behind.
        bool unloadAfter;
        // Whether the template that nobody holds is expected to be gone from the cache at the end.
        bool dropped;
    };
    for (const Case& c : {Case{"single load", false, false, true}, Case{"additive load", true, false, false},
                          Case{"additive load, then its unload", true, true, true}}) {
        SCOPED_TRACE(c.what);
        TestWorld world(FixtureAssets());
        ASSERT_TRUE(world.LoadScene("Alpha"));
        // The shared pointer returned by Load ends with this statement. From then on just the
        // cache keeps the template alive, and the weak pointer shows when the cache lets go.
        std::weak_ptr<Prefab> loose = Resources::Load<Prefab>("Prefabs/Thing");
        // This strong reference plays the part of a user that is still there, so the template must
        // outlast the clean-up and be handed out again as the same object.
        std::shared_ptr<Prefab> held = Resources::Load<Prefab>("Prefabs/Placed");
        ASSERT_FALSE(loose.expired()) << "cached after its load";
        ASSERT_TRUE(world.LoadScene("Beta", c.additive));
        if (c.unloadAfter) {
            ASSERT_NE(SceneManager::UnloadSceneAsync("Beta"), nullptr);
            world.Step();
        }
        EXPECT_EQ(loose.expired(), c.dropped);
        // Comparing addresses rules out a second copy being loaded beside the one still held.
        EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Placed").get(), held.get());
        EXPECT_NE(Resources::Load<Prefab>("Prefabs/Thing"), nullptr) << "loads again";
        EXPECT_EQ(world.errorCount(), 0u);
    }
}

// The scene name serves three purposes: it is loaded, it builds the file name looked for in the
// error, and it becomes the test's name. It must therefore use only characters that gtest allows
// there. mustContain lists pieces of the message, so its full wording may change.
struct BadScene {
    const char* scene;
    std::vector<const char*> mustContain;
};

class BadSceneData : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneData, FailsThatLoadWithOneClearErrorAndTheProgramGoesOn) {
    TestWorld world(FixtureAssets());
    ASSERT_TRUE(world.LoadScene("Alpha"));
    world.Step();  // the starts
    g_log.clear();
    auto op = SceneManager::LoadSceneAsync(GetParam().scene);
    ASSERT_NE(op, nullptr);
    // One step is enough, because bad data is found while the scene is read, before the step that
    // would wake it.
    world.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    auto errors = world.errors();
    ASSERT_EQ(errors.size(), 1u);
    // For the Malformed case this gives "scenes/Malformed.scene.json". An error must name the file
    // so that its writer knows where to look.
    const std::string file = std::string("scenes/") + GetParam().scene + ".scene.json";
    EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
    for (const char* part : GetParam().mustContain)
        EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0];
    // The operation carries the same text as the log, so a caller can show the cause without
    // reading the log.
    EXPECT_EQ(op->error(), errors[0]);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha") << "the loaded scene stays";
    EXPECT_NE(GameObject::Find("Root"), nullptr);
    EXPECT_EQ(g_log, Lines{}) << "no hooks ran for the failed scene's objects";
    world.Step();
    // A failed load must not block the queue behind it, and a full load of Beta proves that it
    // does not.
    EXPECT_TRUE(world.LoadScene("Beta")) << "later loads work";
}

// The slash paths count from 0, so /objects/0/components/1/type is the type of the first object's
// second component. "lable" is misspelt on purpose to be an unknown key. The cycle ends in
// "Prefabs//LoopA" because the chain prints a path as the data wrote it, and the loop must be
// found although the two spellings differ. 10000000000 does not fit the probe's int list, whose
// limit is 2147483647 with a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSceneData,
    ::testing::Values(BadScene{"Malformed", {"line 3, column", "malformed JSON"}},
                      BadScene{"UnknownComponent", {"/objects/0/components/1/type", "\"NoSuchThing\""}},
                      BadScene{"MissingRef", {"/objects/0/children/0/components/0/target", "\"A/Nobody\""}},
                      BadScene{"WrongKind", {"/objects/0/components/0/numbers/1", "whole number"}},
                      BadScene{"UnknownField", {"/objects/0/components/0/lable", "unknown field"}},
                      BadScene{"NoFile", {"not found"}},
                      BadScene{"MissingTemplate", {"/objects/0/prefab", "\"Prefabs/Nowhere\""}},
                      BadScene{"TemplateCycle",
                               {"/objects/1/prefab", "template cycle Prefabs/LoopA -> Prefabs/LoopB -> Prefabs//LoopA"}},
                      BadScene{"TemplateSelf", {"template cycle Prefabs/LoopSelf -> Prefabs/LoopSelf"}},
                      BadScene{"HugeInteger", {"/objects/0/components/0/numbers/1", "10000000000"}},
                      BadScene{"HugeFloat", {"/objects/0/transform/position", "out of range for a float"}},
                      BadScene{"HugeLayer", {"/objects/0/layer", "out of range"}},
                      BadScene{"TemplateOutside", {"/objects/0/prefab", "\"../scenes/Alpha\""}}),
    [](const ::testing::TestParamInfo<BadScene>& i) { return std::string(i.param.scene); });

}  // namespace

// While a single-mode load wakes its objects, the scenes it is about to unload
// say so (a reload of the same scene can tell its old objects from its new
// ones); an additive load replaces nothing.
TEST(SceneManager, ScenesAboutToBeUnloadedReadAsReplacedDuringTheNewAwakes) {
    for (LoadSceneMode mode : {LoadSceneMode::Single, LoadSceneMode::Additive}) {
        TestWorld world(FixtureAssets());
        ASSERT_TRUE(world.LoadScene("Beta"));
        // The handle is kept across the next load and asked again later, so it must report the
        // scene's present state and not the one at the time of the copy.
        Scene beta = SceneManager::GetActiveScene();
        EXPECT_FALSE(beta.isBeingReplaced());
        std::vector<bool> seen;
        // In a single load this event fires after the new objects' Awakes and before the old
        // scene's OnDisable, so Beta is still there and already marked as replaced.
        SceneManager::activeSceneChanged().Add([&](Scene, Scene) { seen.push_back(beta.isBeingReplaced()); });
        bool duringAdditive = false;
        // An additive load leaves the active scene alone, so the listener above has nothing to
        // record and sceneLoaded is used to look at Beta in the middle of the load.
        SceneManager::sceneLoaded().Add([&](Scene, LoadSceneMode) { duringAdditive = beta.isBeingReplaced(); });
        ASSERT_TRUE(world.LoadScene("Alpha", mode == LoadSceneMode::Additive));
        if (mode == LoadSceneMode::Single) {
            // Exactly one entry is expected: one change of the active scene, seen while Beta was
            // on its way out.
            EXPECT_EQ(seen, std::vector<bool>{true});
            EXPECT_FALSE(beta.isLoaded());
        } else {
            EXPECT_FALSE(duringAdditive);
            EXPECT_FALSE(beta.isBeingReplaced());
            EXPECT_TRUE(beta.isLoaded());
        }
        EXPECT_FALSE(SceneManager::GetSceneByName("Alpha").isBeingReplaced());
    }
}

namespace {

// Without a scene operation to carry the failure, a direct load reports it by returning null and
// logging the chain once, not once for each template in the loop.
TEST(SceneTemplates, ACycleLoadedDirectlyGivesOneErrorNamingTheChain) {
    TestWorld world(FixtureAssets());
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/LoopA"), nullptr);
    auto errors = world.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("template cycle Prefabs/LoopA -> Prefabs/LoopB -> Prefabs//LoopA"), std::string::npos)
        << errors[0];
    EXPECT_NE(Resources::Load<Prefab>("Prefabs/Thing"), nullptr) << "other templates still load";
}

TEST(SceneTemplates, DeepNestingIsAnErrorNotAStackOverflow) {
    // No asset folder is needed, as the template text is built in memory.
    TestWorld world;
    // The first value is the smallest depth that must be refused. The second is far deeper, and it
    // too must end in the same depth error before recursion uses up the stack.
    for (int levels : {SceneBuilder::kMaxDepth + 1, 5000}) {
        SCOPED_TRACE(levels);
        std::string text;
        // Each pass opens an object and its children list, and the second loop closes them in
        // turn. Two levels give an outer L whose list holds an inner L with an empty list, so the
        // text is valid JSON and depth is its one fault.
        for (int i = 0; i < levels; ++i) text += "{\"name\": \"L\", \"children\": [";
        for (int i = 0; i < levels; ++i) text += "]}";
        try {
            Prefab::FromJson(text, "Deep", "Deep.prefab.json");
            // Reached only when FromJson returns normally, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const SceneDataError& e) {
            EXPECT_NE(std::string(e.what()).find("nested deeper than"), std::string::npos) << e.what();
        }
    }
    std::string ok;
    // Exactly kMaxDepth levels must still load, so the limit itself is allowed and an off-by-one
    // in either direction fails the test.
    for (int i = 0; i < SceneBuilder::kMaxDepth; ++i) ok += "{\"name\": \"L\", \"children\": [";
    for (int i = 0; i < SceneBuilder::kMaxDepth; ++i) ok += "]}";
    EXPECT_NE(Prefab::FromJson(ok, "Deep", "Deep.prefab.json"), nullptr);
}

}  // namespace
