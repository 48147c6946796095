/*
 * Holds the entries an object reacts to and funnels each pointer handler override into one private
 * Fire with the matching type. An entry carries two independent bindings: a named action, visited
 * with the other fields, and a callback that is not visited and so has to be added in code. The
 * action table is static, so a name means the same thing on every object.
 */
#pragma once
// EventTrigger: forwards pointer events of its object to per-event callbacks.
// Scene data binds an entry to a named action ("action": "Cake.AddCream");
// the game registers the action's code with RegisterAction. Code adds
// callbacks through the entry's `callback` event.

#include <functional>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// Entries visit their type as a field, so keep the numbers: renumbering would make existing scene
// data select other events.
enum class EventTriggerType : int {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16
};

class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler {
  public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        std::string action;  // a registered action name, from scene data
        UIEvent<BaseEventData&> callback;
        void VisitFields(FieldVisitor& v);
    };
    std::vector<Entry> triggers;

    using Action = std::function<void(GameObject* self, BaseEventData& data)>;
    // Registering a name again replaces its action.
    static void RegisterAction(const std::string& name, Action action);
    static void ClearActions();

    // The reference points into triggers, so fill the entry in before the next Add, which may
    // reallocate the vector and leave it dangling.
    Entry& Add(EventTriggerType type);

    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Fire(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Fire(EventTriggerType::Scroll, e); }
    void VisitFields(FieldVisitor& v) override;

  private:
    // For each matching entry, in list order, runs the callback first and then the action. An
    // unknown name is logged and skipped; an exception thrown by an action is logged, and later
    // entries still run.
    void Fire(EventTriggerType type, BaseEventData& data);
};

}  // namespace engine
