/*
 * Scrolls a content rectangle behind a view rectangle in answer to drags, the wheel, scrollbars
 * and leftover speed. Bounds measures the content in the view's space, and the normalized
 * position, the edge correction and the bar sizes are worked out from it. Input handlers and
 * LateUpdate propose an anchored position and store it through SetContentAnchoredPosition, which
 * refreshes the bars and notifies listeners. OnDrag does nothing until OnBeginDrag has recorded
 * its start, and updatingBars_ keeps bar refreshes from scrolling the content in turn.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

// Takes the axis-aligned box around the content's four transformed corners, so its scale and
// rotation count. Without a view, content or inverse matrix, the content box equals the view and
// nothing overflows.
void ScrollRect::Bounds(Rect& view, Rect& cb) const {
    RectTransform* vr = viewRect();
    RectTransform* c = content.get();
    view = vr ? vr->rect() : Rect{};
    if (!vr || !c) {
        cb = view;
        return;
    }
    Affine2D inv;
    if (!WorldMatrixOf(vr).Invert(inv)) {
        cb = view;
        return;
    }
    Affine2D m = inv * WorldMatrixOf(c);
    Rect r = c->rect();
    Vector2 p[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMax(), r.yMin()}),
                    m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMin(), r.yMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p)
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    cb = Rect::MinMaxRect(x0, y0, x1, y1);
}

// 0 means the lower edges meet, 1 the upper ones. For a view from 0 to 100 and content from -50 to
// 250, it is 50 / (300 - 100) = 0.25. Content that fits is answered separately, which avoids
// dividing by about zero.
float ScrollRect::NormalizedPosition(int axis) const {
    Rect view, cb;
    Bounds(view, cb);
    float csize = cb.size()[axis], vsize = view.size()[axis];
    float cmin = cb.min()[axis], vmin = view.min()[axis];
    if (csize <= vsize || std::fabs(csize - vsize) < 1e-4f) return vmin > cmin ? 1.0f : 0.0f;
    return (vmin - cmin) / (csize - vsize);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) p.x = c->anchoredPosition().x;
    if (!vertical) p.y = c->anchoredPosition().y;
    if (p != c->anchoredPosition()) {
        c->SetAnchoredPosition(p);
        UpdateScrollbars();
        onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::SetNormalizedPosition(float v, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect view, cb;
    Bounds(view, cb);
    float hidden = cb.size()[axis] - view.size()[axis];
    // Inverts NormalizedPosition: 0.25 with 200 hidden puts the content's lower edge 50 below the
    // view's.
    float contentMin = view.min()[axis] - v * hidden;
    float delta = contentMin - cb.min()[axis];
    if (std::fabs(delta) < 1e-4f) return;
    Vector2 ap = c->anchoredPosition();
    ap[axis] += delta;
    c->SetAnchoredPosition(ap);
    // Old speed would otherwise carry the content away from the position just set.
    velocity_[axis] = 0;
    UpdateScrollbars();
    onValueChanged.Invoke(normalizedPosition());
}

// Each axis notifies by itself, so a change of both calls listeners twice, first with y not yet
// moved.
void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// Returns what must be added, once the content has moved by delta, for it to cover the view again;
// zero means no correction. Content from 20 to 320 over a view from 0 to 100 gives -20.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, cb;
    Bounds(view, cb);
    Vector2 mn = cb.min() + delta, mx = cb.max() + delta;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        // Content smaller than the view sticks to the top / left edge.
        if (cb.size()[a] <= view.size()[a]) {
            float target = a == 0 ? view.xMin() : view.yMax();
            offset[a] = a == 0 ? target - mn[a] : target - mx[a];
            continue;
        }
        // The content is larger than the view here, so it can leave a gap on one side at most.
        if (mn[a] > view.min()[a])
            offset[a] = view.min()[a] - mn[a];
        else if (mx[a] < view.max()[a])
            offset[a] = view.max()[a] - mx[a];
    }
    return offset;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    // Measured in the view's space because the content itself moves during the drag. OnDrag works
    // from this fixed start, so rounding does not build up from event to event.
    RectTransform::ScreenPointToLocalPointInRectangle(viewRect(), e.position, pointerStartLocal_);
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(viewRect(), e.position, local)) return;
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // Bounds sees the content where it is now, so the proposed move is passed as a difference.
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect view, cb;
        Bounds(view, cb);
        for (int a = 0; a < 2; ++a) {
            if (offset[a] != 0 && view.size()[a] > 0) {
                // Overshoot shrinks the further it goes (a rubber band).
                float over = offset[a];
                float rubber = (1 - 1 / (std::fabs(over) * 0.55f / view.size()[a] + 1)) * view.size()[a];
                // The full correction was added above; this gives part of it back. In a 200 wide
                // view, pulling 100 past the edge shows about 43, and the overshoot stays below
                // the view's size.
                position[a] -= over > 0 ? rubber : -rubber;
            }
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    Vector2 d = e.scrollDelta;
    d.y *= -1;
    // A list that scrolls one way also accepts the other wheel axis when that is stronger: delta
    // (3, 1) on a vertical list scrolls by 3.
    if (vertical && !horizontal && std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
    if (horizontal && !vertical && std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
    Vector2 position = content->anchoredPosition() + d * scrollSensitivity * 20.0f;
    // Elastic overshoot is left for the spring in LateUpdate.
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    // Unscaled time keeps scrolling alive when the game's time is slowed or paused.
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // The spring takes precedence over inertia. With elasticity 0.1 and a 0.02 second
            // frame it covers about 55% of the offset; the last half unit is snapped, as the decay
            // alone would never end.
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                // Critically damped spring back over about `elasticity` seconds.
                float k = elasticity > 0 ? 1 - std::exp(-dt * 4.0f / elasticity) : 1.0f;
                float step = offset[a] * k;
                position[a] += step;
                velocity_[a] = dt > 0 ? step / dt : 0;
                if (std::fabs(offset[a] - step) < 0.5f) {
                    position[a] += offset[a] - step;
                    velocity_[a] = 0;
                }
            } else if (inertia) {
                // decelerationRate is the share of speed left after one second, whatever the frame
                // rate: at 0.25, half a second leaves half.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            position += CalculateOffset(position - c->anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    // Blends in the drag's speed so that the content coasts on release. hasPrev_ skips the first
    // frame, which has no earlier position to compare with.
    if (dragging_ && inertia && dt > 0 && hasPrev_) {
        Vector2 v = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, v, dt * 10);
    }
    prevPosition_ = c->anchoredPosition();
    hasPrev_ = true;
    // Repeated each frame because sizes can change without any scrolling.
    UpdateScrollbars();
}

void ScrollRect::UpdateScrollbars() {
    if (updatingBars_) return;
    updatingBars_ = true;
    Rect view, cb;
    Bounds(view, cb);
    if (Scrollbar* h = hbar_.get()) {
        // The handle shows the visible share: a view of 100 over content of 400 gives 0.25.
        h->SetSize(cb.width > 0 ? math::Clamp01(view.width / cb.width) : 1);
        h->SetValueWithoutNotify(horizontalNormalizedPosition());
        // The 0.01 margin keeps rounding from flickering a bar whose content just fits.
        if (horizontalScrollbarVisibility != ScrollbarVisibility::Permanent)
            if (h->gameObject()->activeSelf() != (cb.width > view.width + 0.01f))
                h->gameObject()->SetActive(cb.width > view.width + 0.01f);
    }
    if (Scrollbar* v = vbar_.get()) {
        v->SetSize(cb.height > 0 ? math::Clamp01(view.height / cb.height) : 1);
        v->SetValueWithoutNotify(verticalNormalizedPosition());
        if (verticalScrollbarVisibility != ScrollbarVisibility::Permanent)
            if (v->gameObject()->activeSelf() != (cb.height > view.height + 0.01f))
                v->gameObject()->SetActive(cb.height > view.height + 0.01f);
    }
    updatingBars_ = false;
}

void ScrollRect::BindScrollbar(Scrollbar* s, int axis) {
    int& id = axis == 0 ? hbarListener_ : vbarListener_;
    Ref<Scrollbar>& slot = axis == 0 ? hbar_ : vbar_;
    // The old bar must lose its listener while slot and id still refer to it.
    if (Scrollbar* old = slot.get()) old->onValueChanged.RemoveListener(id);
    slot = s;
    id = 0;
    if (s) {
        // The listener holds a Ref and checks it on each call, rather than relying on a raw this.
        Ref<ScrollRect> self(this);
        id = s->onValueChanged.AddListener([self, axis](float v) {
            if (ScrollRect* sr = self.get(); sr && !sr->updatingBars_) sr->SetNormalizedPosition(v, axis);
        });
    }
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) { BindScrollbar(s, 0); }
void ScrollRect::SetVerticalScrollbar(Scrollbar* s) { BindScrollbar(s, 1); }

void ScrollRect::OnEnable() {
    // Bars set through VisitFields arrive without a listener. The stored id stops a later enable
    // from binding twice.
    if (hbar_ && !hbarListener_) BindScrollbar(hbar_.get(), 0);
    if (vbar_ && !vbarListener_) BindScrollbar(vbar_.get(), 1);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("content", content);
    v.Field("viewport", viewport);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
    v.Field("movementType", movementType);
    v.Field("elasticity", elasticity);
    v.Field("inertia", inertia);
    v.Field("decelerationRate", decelerationRate);
    v.Field("scrollSensitivity", scrollSensitivity);
    v.Field("horizontalScrollbar", hbar_);
    v.Field("verticalScrollbar", vbar_);
    v.Field("horizontalScrollbarVisibility", horizontalScrollbarVisibility);
    v.Field("verticalScrollbarVisibility", verticalScrollbarVisibility);
}

ENGINE_REGISTER_COMPONENT(ScrollRect);

}  // namespace engine
