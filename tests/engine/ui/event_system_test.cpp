/*
 * Drives the UI event system with simulated pointer input and checks which object gets which
 * events. The tests build a Fixture, put canvases, images or a collider into its world, attach a
 * Recorder or a listener, queue pointer input on the world and call Step, which delivers it;
 * assertions come after that. Pure raycast checks mostly go through HitAt, which updates the
 * canvases itself and needs no Step. Pointer positions are screen pixels with the centre at 640,
 * 360, while image positions are offsets from their anchor, so an image at -200, 0 is hit at 440,
 * 360.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestUtil.h"
#include "engine/input/Input.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"

using namespace engine;

namespace {

// Records every pointer event it gets.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
  public:
    // Names are appended in order of arrival and nothing clears them, so every expected count in a
    // test includes the gestures that came before it.
    std::vector<std::string> log;
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData&) override { log.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
    void OnPointerEnter(PointerEventData&) override { log.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { log.push_back("exit"); }
    int count(const std::string& e) const { return static_cast<int>(std::count(log.begin(), log.end(), e)); }
};

// Members are initialised in declaration order, so the world is up before MakeEventSystem runs.
// Keep world first. Fixture does not delete es.
struct Fixture {
    TestWorld world;
    EventSystem* es = uitest::MakeEventSystem();
};

// Returns the frontmost object under a screen point, or null when nothing is hit. The canvases are
// updated first so that a change made just before the call, such as a new sorting order or a
// cleared raycastTarget, already counts. It relies on RaycastAll putting the front hit first.
GameObject* HitAt(Vector2 p) {
    Canvas::ForceUpdateCanvases();
    PointerEventData d;
    d.position = p;
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll(d, hits);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
}

}  // namespace

// All three images are centred on the same point and differ in size: Under spans x 540 to 740,
// LaterSibling 565 to 715 and Over 590 to 690. The centre therefore hits all of them, and only the
// ordering rules decide the winner.
TEST(EventSystemRaycast, OrderAcrossCanvasesGroupsAndActivity) {
    Fixture f;
    Canvas* low = uitest::MakeCanvas("Low", 0);
    Canvas* high = uitest::MakeCanvas("High", 10);
    Image* under = uitest::MakeImage("Under", low->transform(), {0, 0}, {200, 200});
    Image* over = uitest::MakeImage("Over", high->transform(), {0, 0}, {100, 100});
    Image* sibling = uitest::MakeImage("LaterSibling", low->transform(), {0, 0}, {150, 150});
    Vector2 centre{640, 360};

    EXPECT_EQ(HitAt(centre), over->gameObject()) << "the higher sorting order wins";
    // x = 710 is past Over's edge at 690 but still inside LaterSibling, which ends at 715, and
    // Under. This compares two siblings of one canvas without the higher canvas taking part.
    EXPECT_EQ(HitAt({640 + 70, 360}), sibling->gameObject()) << "later siblings draw on top";

    struct Step {
        const char* what;
        std::function<void()> change;
        GameObject* expect;
    };
    // The group sits on the High canvas object, so it governs Over without touching anything on
    // Low.
    auto* group = high->gameObject()->AddComponent<CanvasGroup>();
    // The steps build on each other and must run in this order: each one removes the current
    // winner or brings one back. For example, LaterSibling stays switched off as a target from the
    // second step on, which is why Under is expected in the later ones.
    const Step steps[] = {
        {"group that does not block", [&] { group->blocksRaycasts = false; }, sibling->gameObject()},
        {"not a raycast target", [&] { sibling->raycastTarget = false; }, under->gameObject()},
        {"inactive object", [&] { under->gameObject()->SetActive(false); }, nullptr},
        {"reactivated", [&] { under->gameObject()->SetActive(true); }, under->gameObject()},
        {"canvas sorted under",
         [&] {
             // Blocking again would make Over the winner at order 10, so the change of sorting
             // order to -5, below Low's 0, is the only reason Under is hit.
             group->blocksRaycasts = true;
             high->SetSortingOrder(-5);
         },
         under->gameObject()},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(HitAt(centre), s.expect) << s.what;
    }
}

// The counts are cumulative over three gestures: a tap on A, a press on A released on B, and a
// press and release on B.
TEST(EventSystemClicks, ClickNeedsPressAndReleaseOnTheSameTarget) {
    Fixture f;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Image* a = uitest::MakeImage("A", canvas->transform(), {-200, 0}, {100, 100});
    Image* b = uitest::MakeImage("B", canvas->transform(), {200, 0}, {100, 100});
    auto* ra = a->gameObject()->AddComponent<Recorder>();
    auto* rb = b->gameObject()->AddComponent<Recorder>();
    // The screen points of the two image centres: 640 - 200 = 440 and 640 + 200 = 840. The images
    // are 100 wide, so they do not overlap.
    Vector2 pa{440, 360}, pb{840, 360};

    // A tap holds both the press and the release, so a single Step must deliver down, up and
    // click.
    f.world.TapScreen(pa);
    f.world.Step();
    EXPECT_EQ(ra->count("click"), 1);
    EXPECT_EQ(ra->count("down"), 1);
    EXPECT_EQ(ra->count("up"), 1);

    // Press on A, release on B: no click anywhere, A still gets its up.
    f.world.PointerDown(pa);
    // Lets the press be handled in a frame of its own before the pointer moves away and is
    // released.
    f.world.Step();
    f.world.PointerMove(pb);
    f.world.PointerUp(pb);
    f.world.Step();
    // Still the one click from the tap. The up count goes to 2 because the release is delivered to
    // the object that was pressed, even though the pointer is now over B.
    EXPECT_EQ(ra->count("click"), 1);
    EXPECT_EQ(rb->count("click"), 0);
    EXPECT_EQ(ra->count("up"), 2);
    EXPECT_EQ(rb->count("enter"), 1);
    // Only a lower bound, since the number of exits the earlier tap caused is not part of what is
    // tested here.
    EXPECT_GE(ra->count("exit"), 1);

    // Press and release on B in separate frames: one click.
    f.world.PointerDown(pb);
    f.world.Step();
    f.world.PointerUp(pb);
    f.world.Step();
    EXPECT_EQ(rb->count("click"), 1);
}

TEST(EventSystemClicks, ButtonInteractableAndListeners) {
    Fixture f;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Image* img = uitest::MakeImage("Button", canvas->transform(), {0, 0}, {100, 40});
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    // The id is kept because RemoveListener needs it at the end of the test.
    int id = button->onClick.AddListener([&] { ++clicks; });
    // This listener stays registered throughout. Its exception must not escape from Step, and its
    // message has to turn up in the world's log.
    button->onClick.AddListener([] { throw std::runtime_error("faulty listener"); });

    f.world.TapScreen({640, 360});
    f.world.Step();
    EXPECT_EQ(clicks, 1) << "a throwing listener does not stop the others";
    EXPECT_TRUE(f.world.log().Contains("faulty listener"));

    button->SetInteractable(false);
    f.world.TapScreen({640, 360});
    f.world.Step();
    EXPECT_EQ(clicks, 1) << "not interactable";

    button->SetInteractable(true);
    // The button itself is interactable again, so only the group on its parent canvas can hold the
    // click back.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    f.world.TapScreen({640, 360});
    f.world.Step();
    EXPECT_EQ(clicks, 1) << "a canvas group that is not interactable";

    // The group is opened again so that the removed listener is the only reason left for the count
    // to stay at 1.
    group->interactable = true;
    button->onClick.RemoveListener(id);
    f.world.TapScreen({640, 360});
    f.world.Step();
    EXPECT_EQ(clicks, 1) << "removed listener";
}

TEST(EventSystemDrag, DragEventsAfterThresholdAndNoClick) {
    Fixture f;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Image* img = uitest::MakeImage("Drag", canvas->transform(), {0, 0}, {300, 300});
    auto* r = img->gameObject()->AddComponent<Recorder>();

    f.world.PointerDown({640, 360});
    f.world.Step();
    f.world.PointerMove({645, 360});  // under the 10 px threshold
    f.world.Step();
    EXPECT_EQ(r->count("begin"), 0);
    // This is 60 px across and 40 px up from the press, about 72 px and well past the threshold.
    // The same Step delivers both the begin and the first drag event.
    f.world.PointerMove({700, 400});
    f.world.Step();
    EXPECT_EQ(r->count("begin"), 1);
    EXPECT_EQ(r->count("drag"), 1);
    f.world.PointerMove({710, 410});
    f.world.Step();
    f.world.PointerMove({710, 410});  // no movement: no drag event
    f.world.Step();
    // One drag for the move to 700, 400 and one for the move to 710, 410; the repeated position
    // adds none.
    EXPECT_EQ(r->count("drag"), 2);
    f.world.PointerUp({710, 410});
    f.world.Step();
    EXPECT_EQ(r->count("end"), 1);
    // The dragged object is also the click handler, released over itself: the click stands.
    EXPECT_EQ(r->count("click"), 1);
}

// Here the drag handler and the click handler are different objects: the Recorder on the parent
// can take the drag, the Button on the child would take the click.
TEST(EventSystemDrag, DragOnParentCancelsChildClick) {
    Fixture f;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Image* area = uitest::MakeImage("Area", canvas->transform(), {0, 0}, {400, 400});
    auto* dragger = area->gameObject()->AddComponent<Recorder>();
    Image* child = uitest::MakeImage("Child", area->transform(), {0, 0}, {100, 100});
    auto* button = child->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    (void)dragger;
    // The path is about 28 px long, over the drag threshold, and it ends at 660, 380, still inside
    // the child, which spans 590 to 690 across. The release over the button would count as a click
    // if the drag did not cancel it.
    f.world.DragScreen({640, 360}, {660, 380}, 4);
    EXPECT_EQ(clicks, 0);
}

TEST(EventSystemGestures, RawPointerIsNotConsumedAndDisabledSystemSendsNothing) {
    Fixture f;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    // Larger than the 1280 by 720 screen, so the point 100, 100 lies over it.
    Image* img = uitest::MakeImage("Cover", canvas->transform(), {0, 0}, {2000, 2000});
    auto* r = img->gameObject()->AddComponent<Recorder>();
    bool sawDown = false;
    f.world.PointerDown({100, 100});
    f.world.Step();
    // Read between the Step that took the press and the release, while the press is still the
    // latest input.
    sawDown = Input::GetMouseButtonDown(0);
    EXPECT_TRUE(sawDown) << "gesture code still sees the press under UI";
    EXPECT_TRUE(f.es->IsPointerOverGameObject());
    f.world.PointerUp({100, 100});
    f.world.Step();
    EXPECT_EQ(r->count("click"), 1);

    f.es->SetEnabled(false);
    f.world.TapScreen({100, 100});
    f.world.Step();
    // Still the click from before the system was disabled; the second tap must add nothing.
    EXPECT_EQ(r->count("click"), 1);
}

TEST(EventTriggerTest, CallsCodeAndNamedActions) {
    Fixture f;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Image* img = uitest::MakeImage("Trigger", canvas->transform(), {0, 0}, {100, 100});
    auto* trigger = img->gameObject()->AddComponent<EventTrigger>();
    int downs = 0, actions = 0;
    trigger->Add(EventTriggerType::PointerDown).callback.AddListener([&](BaseEventData&) { ++downs; });
    // Actions are registered under a name that triggers refer to by string. This lambda captures
    // locals of the test by reference, so it must not stay registered after the test returns.
    EventTrigger::RegisterAction("Test.Tap", [&](GameObject* self, BaseEventData&) {
        EXPECT_EQ(self, img->gameObject());
        ++actions;
    });
    trigger->Add(EventTriggerType::PointerClick).action = "Test.Tap";
    // Nothing is registered under this name. The tap must still run the other entries, and the
    // missing name must be written to the log.
    trigger->Add(EventTriggerType::PointerClick).action = "Test.Missing";
    f.world.TapScreen({640, 360});
    f.world.Step();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(f.world.log().Contains("Test.Missing"));
    // Registration is static and not tied to the world, so the entry that refers to this test's
    // locals has to be removed by hand.
    EventTrigger::ClearActions();
}

TEST(EventSystemRaycast, CollidersComeAfterCanvases) {
    Fixture f;
    auto* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 0, -10});
    camGo->AddComponent<Camera>();
    // With this raycaster on the camera, the event system's raycasts also report 2D colliders.
    camGo->AddComponent<Physics2DRaycaster>();
    auto* box = GameObject::Create("Box");
    box->AddComponent<BoxCollider2D>()->SetSize({2, 2});
    auto* r = box->AddComponent<Recorder>();
    // Gives the new camera, raycaster and collider one frame before the first query.
    f.world.Step();

    EXPECT_EQ(HitAt({640, 360}), box);
    f.world.TapScreen({640, 360});
    f.world.Step();
    EXPECT_EQ(r->count("click"), 1) << "colliders get pointer events too";
    EXPECT_FALSE(f.es->IsPointerOverGameObject()) << "a collider is not UI";

    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Image* cover = uitest::MakeImage("Cover", canvas->transform(), {0, 0}, {100, 100});
    // The cover and the box are both under the centre, and the canvas graphic has to come first.
    EXPECT_EQ(HitAt({640, 360}), cover->gameObject()) << "canvases first";
    box->SetActive(false);
    // x = 840 is right of the cover, which ends at 690, and the box is inactive, so neither can be
    // hit.
    EXPECT_EQ(HitAt({640 + 200, 360}), nullptr);
}

// Destroys its target in the update, after the frame's canvases were built for its events.
class DestroyInUpdate : public Behaviour {
  public:
    Ref<GameObject> target;
    void Update() override {
        // Later updates run as well, so the check skips the call when the reference is empty.
        if (target) Destroy(target);
    }
};

// A raycast between frames (a tool asking what is under a point) must not read a graphic the canvas
// listed before it was destroyed.
TEST(EventSystemRaycast, AGraphicDestroyedSinceTheCanvasWasBuiltIsNotHit) {
    Fixture f;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Image* under = uitest::MakeImage("Under", canvas->transform(), {0, 0}, {200, 200});
    Image* over = uitest::MakeImage("Over", canvas->transform(), {0, 0}, {100, 100});
    // HitAt would not do here: it updates the canvases before the raycast and would drop the
    // destroyed graphic from the list, hiding the very case under test.
    auto hitNow = [] {  // as the canvas stands, without updating it first
        PointerEventData d;
        d.position = {640, 360};
        std::vector<RaycastResult> hits;
        EventSystem::current()->RaycastAll(d, hits);
        return hits.empty() ? nullptr : hits.front().gameObject.get();
    };
    f.world.Step();
    EXPECT_EQ(hitNow(), over->gameObject());
    GameObject::Create("Destroyer")->AddComponent<DestroyInUpdate>()->target = over->gameObject();
    f.world.Step();  // listed in the frame's input phase, destroyed in its update, gone at its end
    // The raycast must pass over the destroyed entry and go on to the next one, not merely come
    // back empty.
    EXPECT_EQ(hitNow(), under->gameObject());
}
