// Lifecycle order of components across creation, activation, destroy and
// calls made from inside hooks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// All recorders write to this one list, so the relative order of hooks across objects can be
// compared.
std::vector<std::string> g_log;

// Records every hook as "<object>.<Hook>"; optional actions run inside hooks.
class Recorder : public Behaviour {
  public:
    std::function<void(Recorder*)> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;
    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Hook("OnEnable", onEnable); }
    void Start() override { Hook("Start", onStart); }
    void Update() override { Hook("Update", onUpdate); }
    void LateUpdate() override { g_log.push_back(name() + ".LateUpdate"); }
    void OnDisable() override { Hook("OnDisable", onDisable); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }
    void OnApplicationPause(bool p) override { g_log.push_back(name() + (p ? ".Pause" : ".Resume")); }

  private:
    void Hook(const char* what, std::function<void(Recorder*)>& f) {
        // Recorded before the action runs, so whatever the action triggers shows up after this
        // entry. It also means a hook that throws still leaves its line.
        g_log.push_back(name() + "." + what);
        if (f) {
            // Runs a copy because an action may clear its own slot, as in self->onUpdate =
            // nullptr. Calling the stored function directly would destroy the closure while it is
            // still executing.
            auto fn = f;
            fn(this);
        }
    }
};

// Hands out the entries and empties the list, so each check sees what happened since the previous
// Take.
std::vector<std::string> Take() {
    auto out = g_log;
    g_log.clear();
    return out;
}

// Keeps only the entries about one hook kind or object prefix, to keep tables short.
std::vector<std::string> Without(std::vector<std::string> v, const std::string& hook) {
    // Matches the end of the entry: "Update" drops both "A.Update" and "A.LateUpdate", while
    // "LateUpdate" leaves "A.Update" in place.
    std::erase_if(v, [&](const std::string& s) { return s.ends_with(hook); });
    return v;
}

using Lines = std::vector<std::string>;

// One row of the table. run gets the world so that it can step frames itself between its checks.
struct Case {
    const char* name;
    std::function<void(TestWorld&)> run;  // acts and checks with EXPECT on Take()
};

class LifecycleTest : public ::testing::TestWithParam<Case> {};

TEST_P(LifecycleTest, Order) {
    TestWorld world;
    // Objects left alive in the previous test's world add their disable and destroy entries when
    // that world ends, so the list is emptied before each run.
    g_log.clear();
    GetParam().run(world);
}

// The names become part of the test names, so they must be unique and hold just letters, digits or
// underscores.
const Case kCases[] = {
    {"ActiveCreationAwakesAtOnceStartsNextFrame",
     [](TestWorld& w) {
         // On an active object AddComponent runs Awake and OnEnable before it returns; Start waits
         // for the next Step, ahead of the first Update.
         GameObject::Create("A")->AddComponent<Recorder>();
         EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));
         w.Step();
         EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
     }},
    {"InactiveObjectWaitsForFirstActivation",
     [](TestWorld& w) {
         GameObject* go = GameObject::Create("A");
         go->SetActive(false);
         go->AddComponent<Recorder>();
         w.Step();
         EXPECT_EQ(Take(), Lines{});
         go->SetActive(true);
         EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));
         // Switching off and on again repeats OnDisable and OnEnable but not Awake. Start is still
         // owed, since no frame has run while the object was active.
         go->SetActive(false);
         go->SetActive(true);
         EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A.OnEnable"}));
         w.Step();
         EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
     }},
    {"DisabledBehaviourAwakesButNeitherEnablesNorStarts",
     [](TestWorld& w) {
         GameObject* go = GameObject::Create("A");
         go->SetActive(false);
         auto* r = go->AddComponent<Recorder>();
         // Disabled while the object is inactive, so before Awake. Activation then runs Awake
         // alone, and the Step adds neither Start nor Update.
         r->SetEnabled(false);
         go->SetActive(true);
         w.Step();
         EXPECT_EQ(Take(), (Lines{"A.Awake"}));
         // Enabling calls OnEnable at once, but Start again waits for the next frame.
         r->SetEnabled(true);
         EXPECT_EQ(Take(), (Lines{"A.OnEnable"}));
         w.Step();
         EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
         r->SetEnabled(false);
         w.Step();
         EXPECT_EQ(Take(), (Lines{"A.OnDisable"}));
     }},
    {"CreatedDuringUpdateStartsOnTheNextFrame",
     [](TestWorld& w) {
         auto* a = GameObject::Create("A")->AddComponent<Recorder>();
         w.Step();
         Take();
         a->onUpdate = [](Recorder* self) {
             // Clears itself so that B is created once and not on every frame.
             self->onUpdate = nullptr;
             GameObject::Create("B")->AddComponent<Recorder>();
         };
         w.Step();
         // B is awakened and enabled in the middle of A's Update but gets no Start, Update or
         // LateUpdate in this frame.
         EXPECT_EQ(Take(), (Lines{"A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate"}));
         w.Step();
         // Pending starts run before the first Update of the frame, so B.Start comes ahead of
         // A.Update although A is older.
         EXPECT_EQ(Take(), (Lines{"B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
     }},
    {"ParentAndChildrenActivateParentFirstAndChildSeesActiveHierarchy",
     [](TestWorld& w) {
         GameObject* p = GameObject::Create("P");
         // Keeping the parent inactive lets onAwake be assigned in time; on an active object Awake
         // would already have run inside AddComponent.
         p->SetActive(false);
         GameObject* c = GameObject::Create("C");
         c->transform()->SetParent(p->transform());
         p->AddComponent<Recorder>()->onAwake = [c](Recorder*) {
             g_log.push_back(c->activeInHierarchy() ? "child active" : "child inactive");
         };
         c->AddComponent<Recorder>();
         EXPECT_EQ(Take(), Lines{});
         p->SetActive(true);
         // "child active" inside P.Awake shows the whole hierarchy is marked active before hooks
         // run. P then finishes both of its hooks before C gets its first.
         EXPECT_EQ(Take(), (Lines{"P.Awake", "child active", "P.OnEnable", "C.Awake", "C.OnEnable"}));
         p->SetActive(false);
         EXPECT_EQ(Take(), (Lines{"P.OnDisable", "C.OnDisable"}));
         w.Step();
         EXPECT_EQ(Take(), Lines{});  // inactive objects get no start and no update
     }},
    {"DestroyIsDeferredToTheEndOfTheFrame",
     [](TestWorld& w) {
         auto* a = GameObject::Create("A")->AddComponent<Recorder>();
         GameObject::Create("B")->AddComponent<Recorder>();
         w.Step();
         Take();
         a->onUpdate = [](Recorder* self) {
             self->onUpdate = nullptr;
             // The object stays usable for the rest of the frame, so A still gets its LateUpdate
             // and is disabled and destroyed after B's.
             Destroy(self->gameObject());
             Destroy(self->gameObject());  // twice is harmless
             g_log.push_back(self->destroyPending() ? "pending" : "?");
         };
         w.Step();
         EXPECT_EQ(Take(), (Lines{"A.Update", "pending", "B.Update", "A.LateUpdate", "B.LateUpdate",
                                  "A.OnDisable", "A.OnDestroy"}));
     }},
    {"DestroyInsideAwakeStillEnablesThenDestroysAtFrameEnd",
     [](TestWorld& w) {
         auto* r = GameObject::Create("A")->AddComponent<Recorder>();
         (void)r;
         Take();
         GameObject* go = GameObject::Create("B");
         go->SetActive(false);
         go->AddComponent<Recorder>()->onAwake = [](Recorder* self) { Destroy(self->gameObject()); };
         go->SetActive(true);
         // The pending destroy does not cancel the activation under way: OnEnable still follows
         // Awake.
         EXPECT_EQ(Take(), (Lines{"B.Awake", "B.OnEnable"}));
         w.Step();
         // B even gets its Start and one full frame before it goes. A.Start appears because no
         // frame had run since A was created.
         EXPECT_EQ(Take(), (Lines{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate",
                                  "B.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
     }},
    {"SetActiveFalseInsideAwakeSkipsEnableAndAwakeNeverRepeats",
     [](TestWorld& w) {
         GameObject* go = GameObject::Create("A");
         go->SetActive(false);
         go->AddComponent<Recorder>()->onAwake = [](Recorder* self) { self->gameObject()->SetActive(false); };
         go->AddComponent<Recorder>();  // a second behaviour on the same object
         go->SetActive(true);
         // Deactivating in the first behaviour's Awake skips its OnEnable and keeps the second
         // behaviour from being awakened at all.
         EXPECT_EQ(Take(), (Lines{"A.Awake"}));
         EXPECT_FALSE(go->activeInHierarchy());
         go->SetActive(true);
         // The first behaviour is already awake and gets just OnEnable, while the second gets both
         // hooks. As Awake does not run again, its action cannot switch the object off a second
         // time.
         EXPECT_EQ(Take(), (Lines{"A.OnEnable", "A.Awake", "A.OnEnable"}));
         w.Step();
         EXPECT_EQ(Without(Take(), "LateUpdate"), (Lines{"A.Start", "A.Start", "A.Update", "A.Update"}));
     }},
    {"SetActiveFalseInsideOnEnableDisablesOnce",
     [](TestWorld& w) {
         GameObject* go = GameObject::Create("A");
         go->SetActive(false);
         go->AddComponent<Recorder>()->onEnable = [](Recorder* self) {
             self->onEnable = nullptr;
             self->gameObject()->SetActive(false);
         };
         go->SetActive(true);
         // OnDisable runs from within OnEnable and is not repeated when the outer activation
         // finishes. The object is then inactive, so the next frame adds nothing.
         EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable", "A.OnDisable"}));
         w.Step();
         EXPECT_EQ(Take(), Lines{});
     }},
    {"DestroyOfAnInactiveNeverAwakenedObjectRunsNoHooks",
     [](TestWorld& w) {
         GameObject* go = GameObject::Create("A");
         go->SetActive(false);
         go->AddComponent<Recorder>();
         // A Ref can be checked after the object is gone; the raw pointer must not be used past
         // the Step.
         Ref<GameObject> ref = go;
         Destroy(go);
         w.Step();
         // With no Awake there is nothing to balance, so OnDisable and OnDestroy are left out too.
         EXPECT_EQ(Take(), Lines{});
         EXPECT_FALSE(ref);
     }},
    {"DestroyedParentTakesChildrenDisableBeforeDestroy",
     [](TestWorld& w) {
         GameObject* p = GameObject::Create("P");
         GameObject* c = GameObject::Create("C");
         c->transform()->SetParent(p->transform());
         p->AddComponent<Recorder>();
         c->AddComponent<Recorder>();
         w.Step();
         Take();
         Destroy(p);
         w.Step();
         // The whole tree is disabled before the first OnDestroy, so a parent's OnDestroy runs
         // when its children are already disabled.
         EXPECT_EQ(Without(Without(Take(), "Update"), "LateUpdate"),
                   (Lines{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
     }},
    {"DestroyInsideOnDestroyIsCarriedOutInTheSameFrame",
     [](TestWorld& w) {
         auto* a = GameObject::Create("A")->AddComponent<Recorder>();
         Ref<GameObject> b = GameObject::Create("B");
         b->AddComponent<Recorder>();
         // Requests another destroy while destroys are being carried out. The Ref is captured by
         // value, so the action holds its own.
         a->onDestroy = [b](Recorder*) { Destroy(b.get()); };
         w.Step();
         Take();
         Destroy(a->gameObject());
         w.Step();
         // B goes through its full disable and destroy in the same Step, after A is done, without
         // waiting for another frame.
         EXPECT_EQ(Without(Without(Take(), "Update"), "LateUpdate"),
                   (Lines{"A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}));
         EXPECT_FALSE(b);
     }},
    {"DestroyOfOneComponentLeavesTheObject",
     [](TestWorld& w) {
         GameObject* go = GameObject::Create("A");
         auto* r1 = go->AddComponent<Recorder>();
         go->AddComponent<Recorder>();
         w.Step();
         Take();
         Ref<Recorder> ref = r1;
         // Given a component, Destroy removes that one alone; the second recorder on the object
         // logs no disable or destroy and is still found below.
         Destroy(r1);
         w.Step();
         EXPECT_EQ(Without(Without(Take(), "Update"), "LateUpdate"), (Lines{"A.OnDisable", "A.OnDestroy"}));
         EXPECT_FALSE(ref);
         EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
     }},
    {"ApplicationPauseReachesOnlyActiveEnabledBehaviours",
     [](TestWorld&) {
         GameObject::Create("A")->AddComponent<Recorder>();
         GameObject* b = GameObject::Create("B");
         b->AddComponent<Recorder>();
         b->SetActive(false);
         GameObject::Create("C")->AddComponent<Recorder>()->SetEnabled(false);
         // Drops the entries from setting up the three objects, including the disable hooks of B
         // and C.
         Take();
         Engine::SendApplicationPause(true);
         Engine::SendApplicationPause(false);
         EXPECT_EQ(Take(), (Lines{"A.Pause", "A.Resume"}));
     }},
};

// The name generator labels each case by its own name instead of its index in the table.
INSTANTIATE_TEST_SUITE_P(Table, LifecycleTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(Lifecycle, DelayedDestroyWaitsForScaledTime) {
    TestWorld world;
    Ref<GameObject> go = GameObject::Create("A");
    // The delay counts scaled time: 0.4 s leaves the object alive, 1.0 s at scale 0 adds nothing,
    // and 0.2 s more brings the total to 0.6, past 0.5.
    Destroy(go.get(), 0.5f);
    world.StepSeconds(0.4);
    EXPECT_TRUE(go);
    Time::SetTimeScale(0.0f);
    world.StepSeconds(1.0);
    EXPECT_TRUE(go) << "scaled time stands still at time scale 0";
    Time::SetTimeScale(1.0f);
    world.StepSeconds(0.2);
    EXPECT_FALSE(go);
}

TEST(Lifecycle, EarlierDestroyWinsOverALaterDelay) {
    TestWorld world;
    Ref<GameObject> go = GameObject::Create("A");
    Destroy(go.get(), 5.0f);
    // A destroy without delay takes over from the one due in 5 seconds, so a single frame is
    // enough.
    Destroy(go.get());
    world.Step();
    EXPECT_FALSE(go);
}

TEST(Lifecycle, ShutdownDestroysEverythingWithHooks) {
    {
        TestWorld world;
        GameObject::Create("A")->AddComponent<Recorder>();
        world.Step();
        g_log.clear();
    }
    // Leaving the block ended the world, which disabled and destroyed A without a Destroy call.
    // The list is read here directly, after that has happened.
    EXPECT_EQ(Without(g_log, "Quit"), (Lines{"A.OnDisable", "A.OnDestroy"}));
}

TEST(Lifecycle, HookExceptionIsLoggedAndTheFrameGoesOn) {
    TestWorld world;
    auto* a = GameObject::Create("A")->AddComponent<Recorder>();
    GameObject::Create("B")->AddComponent<Recorder>();
    g_log.clear();
    // A updates before B, so B.Update in the list shows the throw did not end the update pass.
    a->onUpdate = [](Recorder*) { throw std::runtime_error("boom"); };
    world.Step();
    EXPECT_EQ(Without(Take(), "LateUpdate"), (Lines{"A.Start", "B.Start", "A.Update", "B.Update"}));
    // The exception does not reach the test: its text arrives in the world's own log capture.
    EXPECT_TRUE(world.log().Contains("boom"));
}

}  // namespace
