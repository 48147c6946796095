/*
 * Turns the left mouse button, pointer position and wheel into handler calls on game objects. Once
 * ProcessCurrent picks the current system, Process raycasts through the registered raycasters,
 * takes the first hit as the target, and then sends hover, press, drag, release, scroll and
 * selection events in that order. The press records its targets in pointer_, and the later drag
 * and release steps read them, so that order matters. Raycasters and event systems enter the
 * global lists in OnEnable and leave them in OnDisable.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Non-owning lists of the enabled components, in the order they were enabled.
std::vector<BaseRaycaster*> gRaycasters;
std::vector<EventSystem*> gSystems;
Ref<EventSystem> gCurrent;

void ResetEventSystems() {
    gRaycasters.clear();
    gSystems.clear();
    gCurrent = nullptr;
}
}  // namespace

ENGINE_RESET_HOOK(UIEventSystems, &ResetEventSystems);

void BaseRaycaster::OnEnable() {
    // The search keeps a repeated enable from adding the raycaster twice.
    if (std::find(gRaycasters.begin(), gRaycasters.end(), this) == gRaycasters.end())
        gRaycasters.push_back(this);
}
void BaseRaycaster::OnDisable() { std::erase(gRaycasters, this); }
const std::vector<BaseRaycaster*>& BaseRaycaster::All() { return gRaycasters; }

EventSystem* EventSystem::current() { return gCurrent.get(); }
void EventSystem::SetCurrent(EventSystem* es) { gCurrent = es; }

void EventSystem::OnEnable() {
    if (std::find(gSystems.begin(), gSystems.end(), this) == gSystems.end()) gSystems.push_back(this);
    // The first system enabled becomes current; later ones take over only when it goes away or
    // SetCurrent is called.
    if (!gCurrent) gCurrent = this;
}

void EventSystem::OnDisable() {
    std::erase(gSystems, this);
    // Leaving hover and drag states cleanly.
    HandleEnterExit(nullptr);
    pointer_.pointerPress = nullptr;
    pointer_.pointerDrag = nullptr;
    pointer_.dragging = false;
    // This system was erased from gSystems above, so it cannot be picked again.
    if (gCurrent.get() == this) gCurrent = gSystems.empty() ? nullptr : gSystems.front();
}

void EventSystem::Start() {
    if (firstSelectedGameObject && !selected_) SetSelectedGameObject(firstSelectedGameObject.get());
}

void EventSystem::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("pixelDragThreshold", pixelDragThreshold);
    v.Field("sendNavigationEvents", sendNavigationEvents);
    v.Field("firstSelectedGameObject", firstSelectedGameObject);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selecting_) return;  // selecting from a select/deselect handler is refused, as it would recurse
    if (go == selected_.get()) return;
    selecting_ = true;
    BaseEventData data;
    // OnDeselect runs while selected_ still names the old object, OnSelect once it names the new
    // one.
    if (GameObject* old = selected_.get())
        ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler* h) { h->OnDeselect(data); });
    selected_ = go;
    if (go) ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler* h) { h->OnSelect(data); });
    selecting_ = false;
}

// Hits are joined raycaster by raycaster and not sorted again, so a raycaster's own order is kept
// and the first hit comes from the highest priority one that hit something.
void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const {
    out.clear();
    std::vector<BaseRaycaster*> casters;
    for (BaseRaycaster* r : gRaycasters)
        if (r->isActiveAndEnabled() && !r->destroyPending()) casters.push_back(r);
    // Higher priority first; stable for equal ones keeps the later-enabled canvas... order below.
    std::stable_sort(casters.begin(), casters.end(), [](BaseRaycaster* a, BaseRaycaster* b) {
        return a->sortOrderPriority() > b->sortOrderPriority();
    });
    std::vector<RaycastResult> part;
    for (BaseRaycaster* r : casters) {
        part.clear();
        r->Raycast(data, part);
        out.insert(out.end(), part.begin(), part.end());
    }
}

// Does nothing when there is no current system or it is inactive; other systems are not tried.
void EventSystem::ProcessCurrent() {
    EventSystem* es = current();
    if (es && es->isActiveAndEnabled()) es->Process();
}

// Compares the old hover chain with the new one and notifies only the difference: moving from
// root/panel/button to root/panel/icon sends one exit to button and one enter to icon. Null exits
// everything.
void EventSystem::HandleEnterExit(GameObject* newEnter) {
    auto& hovered = pointer_.hovered;
    // Chain of the new object up to the root.
    std::vector<GameObject*> chain;
    for (GameObject* g = newEnter; g; g = g->parentObject()) chain.push_back(g);
    // Exit objects that are no longer in the chain (deepest first).
    for (auto it = hovered.rbegin(); it != hovered.rend(); ++it) {
        GameObject* g = it->get();
        if (!g) continue;
        if (std::find(chain.begin(), chain.end(), g) != chain.end()) continue;
        ExecuteEvents::Execute<IPointerExitHandler>(
            g, [&](IPointerExitHandler* h) { h->OnPointerExit(pointer_); });
    }
    std::vector<Ref<GameObject>> next;
    // Walks root first, so parents are entered before children and next is stored root first,
    // which the reverse loop above relies on.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        GameObject* g = *it;
        bool was = std::any_of(hovered.begin(), hovered.end(),
                               [&](const Ref<GameObject>& r) { return r.get() == g; });
        next.push_back(g);
        if (!was) {
            // Points at the object being entered while its handlers run; the deepest object is set
            // at the end.
            pointer_.pointerEnter = g;
            ExecuteEvents::Execute<IPointerEnterHandler>(
                g, [&](IPointerEnterHandler* h) { h->OnPointerEnter(pointer_); });
        }
    }
    hovered = std::move(next);
    pointer_.pointerEnter = newEnter;
}

void EventSystem::Process() {
    Vector2 pos = Input::pointerPosition();
    bool pressed = Input::GetMouseButtonDown(0);
    bool released = Input::GetMouseButtonUp(0);
    bool held = Input::GetMouseButton(0);
    pointer_.Reset();
    // The first frame has no earlier position, so its delta is zero and not a jump.
    pointer_.delta = hadPointer_ ? pos - pointer_.position : Vector2{};
    pointer_.position = pos;
    pointer_.scrollDelta = Input::mouseScrollDelta();
    pointer_.button = PointerButton::Left;
    pointer_.pointerId = -1;
    hadPointer_ = true;

    RaycastAll(pointer_, hits_);
    RaycastResult top;
    if (!hits_.empty()) top = hits_.front();
    pointer_.pointerCurrentRaycast = top;
    overUI_ = top.isValid() && top.module && top.module->isCanvasRaycaster();

    // A press and a release in the same frame: down first, then up.
    HandleEnterExit(top.gameObject.get());
    ProcessPress(pressed, false);
    if (held || pressed) {
        ProcessMove();
        ProcessDrag();
    }
    if (released) ProcessPress(false, true);

    if (pointer_.scrollDelta.sqrMagnitude() > 0) {
        if (GameObject* go = ExecuteEvents::GetEventHandler<IScrollHandler>(top.gameObject.get()))
            ExecuteEvents::Execute<IScrollHandler>(go, [&](IScrollHandler* h) { h->OnScroll(pointer_); });
    }
    // Read after the press handling, so a selection changed this frame is the one updated.
    if (GameObject* sel = selected_.get()) {
        BaseEventData data;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(
            sel, [&](IUpdateSelectedHandler* h) { h->OnUpdateSelected(data); });
    }
}

void EventSystem::ProcessPress(bool pressed, bool released) {
    GameObject* over = pointer_.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
        pointer_.eligibleForClick = true;
        // With no delta, the press frame can begin a drag but sends no OnDrag.
        pointer_.delta = {};
        pointer_.dragging = false;
        pointer_.useDragThreshold = true;
        pointer_.pressPosition = pointer_.position;
        pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;

        // Pressing somewhere else deselects.
        GameObject* selHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
        // Pressing within the selected object keeps the selection. Nothing new is selected here;
        // that is left to the handlers.
        if (selHandler != selected_.get()) SetSelectedGameObject(nullptr);

        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            over, [&](IPointerDownHandler* h) { h->OnPointerDown(pointer_); });
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        // An object that handles only clicks still counts as pressed, which click counting and the
        // up event use.
        if (!newPressed) newPressed = clickHandler;

        float now = Time::unscaledTime();
        // Separate presses on the same object at 1.0, 1.2 and 1.6 seconds count 1, 2 and 1, as the
        // last gap of 0.4 is too long. clickTime is the time of the press.
        if (newPressed == pointer_.lastPress.get() && now - pointer_.clickTime < 0.3f)
            ++pointer_.clickCount;
        else
            pointer_.clickCount = 1;
        pointer_.clickTime = now;

        pointer_.pointerPress = newPressed;
        pointer_.rawPointerPress = over;
        pointer_.pointerClick = clickHandler;
        // The drag target may be a different object than the pressed one, such as a parent that
        // handles drags for its children.
        pointer_.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
        if (GameObject* d = pointer_.pointerDrag.get())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                d, [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(pointer_); });
    }
    if (released) {
        if (GameObject* p = pointer_.pointerPress.get())
            ExecuteEvents::Execute<IPointerUpHandler>(
                p, [&](IPointerUpHandler* h) { h->OnPointerUp(pointer_); });
        // Looked up again under the pointer: pressing one child and releasing on another still
        // clicks when both resolve to the same handler.
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        GameObject* click = pointer_.pointerClick.get();
        if (click && click == clickHandler && pointer_.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(
                click, [&](IPointerClickHandler* h) { h->OnPointerClick(pointer_); });
        } else if (pointer_.dragging && over) {
            // Reached only when no click was sent; the drop comes before the end of the drag.
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(over,
                                                          [&](IDropHandler* h) { h->OnDrop(pointer_); });
        }
        if (pointer_.dragging) {
            if (GameObject* d = pointer_.pointerDrag.get())
                ExecuteEvents::Execute<IEndDragHandler>(d,
                                                        [&](IEndDragHandler* h) { h->OnEndDrag(pointer_); });
        }
        // Cleared after the handlers ran, so they could still read the press and drag state.
        // lastPress must take pointerPress before it is emptied.
        pointer_.eligibleForClick = false;
        pointer_.lastPress = pointer_.pointerPress;
        pointer_.pointerPress = nullptr;
        pointer_.rawPointerPress = nullptr;
        pointer_.pointerClick = nullptr;
        pointer_.dragging = false;
        pointer_.pointerDrag = nullptr;
    }
}

void EventSystem::ProcessMove() {}

void EventSystem::ProcessDrag() {
    GameObject* drag = pointer_.pointerDrag.get();
    if (!drag) return;
    if (!pointer_.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Squared lengths avoid a square root: with threshold 10, a move of 6 by 8 gives 100 >=
        // 100 and starts the drag.
        bool past = !pointer_.useDragThreshold ||
                    (pointer_.pressPosition - pointer_.position).sqrMagnitude() >= threshold * threshold;
        if (!past) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                  [&](IBeginDragHandler* h) { h->OnBeginDrag(pointer_); });
        pointer_.dragging = true;
        // A drag on another object cancels the pending click of the pressed one.
        if (pointer_.pointerPress.get() != drag) {
            // The pressed object gets its up event now, since the release will find pointerPress
            // empty.
            if (GameObject* p = pointer_.pointerPress.get())
                ExecuteEvents::Execute<IPointerUpHandler>(
                    p, [&](IPointerUpHandler* h) { h->OnPointerUp(pointer_); });
            pointer_.eligibleForClick = false;
            pointer_.pointerPress = nullptr;
            pointer_.rawPointerPress = nullptr;
        }
    }
    if (pointer_.dragging && pointer_.IsPointerMoving()) {
        // Read again because OnBeginDrag receives pointer_ and may have changed the target.
        if (GameObject* d = pointer_.pointerDrag.get())
            ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler* h) { h->OnDrag(pointer_); });
    }
}

ENGINE_REGISTER_COMPONENT(EventSystem);
ENGINE_REGISTER_COMPONENT(StandaloneInputModule);

}  // namespace engine
