/*
 * Blends a graphic's own colour with a time-based tint and draws it after its shadow effects,
 * inside the item's clip rectangle. A fade stores just its two end colours, clock, start time and
 * duration; nothing ticks it, and currentTint works out the value whenever it is asked. Draw and
 * AppendBaseDrawState walk the same Shadow components, so what one reads the other must record.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return AsRectTransform(transform()); }

namespace {
std::uint64_t gGraphicsDestroyed = 0;
}  // namespace

Graphic::~Graphic() { ++gGraphicsDestroyed; }

std::uint64_t Graphic::destroyedCount() { return gGraphicsDestroyed; }

// A disabled canvas is passed over and the search goes on upward, so null means there is no
// enabled canvas at all.
Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent()) {
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) {
            if (c->enabled()) return c;
        }
    }
    return nullptr;
}

void Graphic::Awake() { EnsureRectTransform(gameObject()); }

void Graphic::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("color", color_);
    v.Field("raycastTarget", raycastTarget);
}

// A fade of 0.2 s begun at 5.0 and read at 5.05 gives t = 0.25, a quarter of the way from
// tintFrom_ to tintTo_. A duration of zero or less jumps to the end and avoids the division.
Color Graphic::currentTint() const {
    if (tintDuration_ <= 0) return tintTo_;
    float now = tintUnscaled_ ? Time::unscaledTime() : Time::time();
    float t = (now - tintStart_) / tintDuration_;
    if (t >= 1) return tintTo_;
    return Color::Lerp(tintFrom_, tintTo_, t);
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    Color cur = currentTint();
    if (!useAlpha) target.a = cur.a;
    // Starting from the tint on show keeps a fade that interrupts another from jumping.
    tintFrom_ = cur;
    tintTo_ = target;
    tintUnscaled_ = ignoreTimeScale;
    tintStart_ = ignoreTimeScale ? Time::unscaledTime() : Time::time();
    tintDuration_ = duration;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color target = currentTint();
    target.a = alpha;
    CrossFadeColor(target, duration, ignoreTimeScale, true);
}

Color Graphic::FinalColor(const CanvasItem& item) const {
    Color c = color_ * currentTint();
    c.a *= item.alpha;
    return c;
}

void Graphic::AppendBaseDrawState(FrameState& s) const {
    // The tint goes in as its present value, so a running fade changes the state from frame to
    // frame.
    s.Add(color_), s.Add(currentTint());
    GameObject* go = gameObject();
    for (std::size_t i = 0, n = go->componentCount(); i < n; ++i) {
        Component* c = go->GetComponentAt(i);
        if (c == go->transform() || !(ComponentKind(c) & kKindShadow)) continue;
        auto* fx = static_cast<Shadow*>(c);
        s.Add(static_cast<const void*>(fx)), s.Add(fx->enabled());
        s.Add(fx->effectColor), s.Add(fx->effectDistance), s.Add(fx->useGraphicAlpha);
    }
}

bool Graphic::IsRaycastLocationValid(Vector2) const { return true; }

void Graphic::Draw(RenderContext& ctx, const CanvasItem& item) {
    if (item.clipped) {
        PixelRect pr{static_cast<int>(std::floor(item.clip.x)), static_cast<int>(std::floor(item.clip.y)),
                     static_cast<int>(std::ceil(item.clip.width)),
                     static_cast<int>(std::ceil(item.clip.height))};
        // Returns before the push, so no pop is owed.
        if (pr.empty()) return;
        ctx.PushClipRect(pr);
    }
    GameObject* go = gameObject();
    for (std::size_t i = 0, n = go->componentCount(); i < n; ++i) {
        Component* c = go->GetComponentAt(i);
        if (c == go->transform() || !(ComponentKind(c) & kKindShadow)) continue;
        auto* fx = static_cast<Shadow*>(c);
        if (fx->enabled()) fx->DrawEffect(*this, ctx, item);
    }
    DrawContent(ctx, item, Vector2{}, FinalColor(item), false);
    if (item.clipped) ctx.PopClipRect();
}

}  // namespace engine
