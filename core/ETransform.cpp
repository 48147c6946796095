/*
 * Walks transform trees to fade sprites, shift sorting orders and find objects by name, and moves
 * one transform along a ballistic path. The fades start tweens and return at once, so their
 * effects arrive in later frames, and a completion callback checks through a Ref that its sprite
 * still exists. The order shifts and name searches finish within the call. The flight is a
 * coroutine that advances once per frame and makes the same check before each move.
 */
#include "core/ETransform.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/object/Ref.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace Extensions {

using engine::SpriteRenderer;
using engine::Transform;

engine::Tween ETransform::FadeSprite(SpriteRenderer* sprite, float endValue, float duration) {
    return engine::tweens::Fade(sprite, endValue, duration);
}

void ETransform::FadeToActiveRecursively(Transform* transform, float endValue, float duration, bool active) {
    if (!transform) return;
    // Loops over a copy of the child list, so changes to the list cannot upset the loop. Children
    // get true whatever the caller passed; active applies to the top object alone.
    for (Transform* child : std::vector<Transform*>(transform->children()))
        FadeToActiveRecursively(child, endValue, duration, true);
    SpriteRenderer* sprite = transform->gameObject()->GetComponent<SpriteRenderer>();
    // Without a sprite here nothing is scheduled, and this object's active state stays as it is.
    if (!sprite) return;
    float before = sprite->color().a;
    engine::Ref<SpriteRenderer> ref(sprite);
    FadeSprite(sprite, endValue, duration).OnComplete([ref, before, active] {
        if (!ref) return;
        engine::Color c = ref->color();
        // The old alpha returns before the active change, so an object switched off is ready to
        // show as before.
        c.a = before;
        ref->SetColor(c);
        ref->gameObject()->SetActive(active);
    });
}

engine::Tween ETransform::FadeRecursively(Transform* transform, float endValue, float duration,
                                          std::optional<float> startValue, bool includeParent) {
    std::stack<SpriteRenderer*> sprites;
    GetComponentsInChildrenRecursively(transform, sprites);
    if (includeParent && transform)
        if (SpriteRenderer* own = transform->gameObject()->GetComponent<SpriteRenderer>()) sprites.push(own);
    while (!sprites.empty()) {
        SpriteRenderer* s = sprites.top();
        sprites.pop();
        if (startValue) {
            engine::Color c = s->color();
            c.a = *startValue;
            s->SetColor(c);
        }
        FadeSprite(s, endValue, duration);
    }
    // Runs beside the sprite fades rather than waiting on them, so the caller gets a tween even
    // when no sprite was found.
    return engine::Tweens::DelayedCall(duration, [] {});
}

namespace {
void ShiftOrder(Transform* t, int change) {
    if (SpriteRenderer* s = t->gameObject()->GetComponent<SpriteRenderer>())
        s->SetSortingOrder(s->sortingOrder() + change);
    for (Transform* child : t->children()) ShiftOrder(child, change);
}
}  // namespace

void ETransform::ChangeOrder(Transform* transform, int change) {
    if (transform) ShiftOrder(transform, change);
}

void ETransform::ChangeOrderRecursively(Transform* transform, int value,
                                        const std::vector<Transform*>& ignoreList) {
    if (!transform) return;
    if (SpriteRenderer* s = transform->gameObject()->GetComponent<SpriteRenderer>())
        s->SetSortingOrder(s->sortingOrder() + value);
    for (Transform* child : transform->children()) {
        if (std::find(ignoreList.begin(), ignoreList.end(), child) != ignoreList.end()) continue;
        // ShiftOrder does not look at ignoreList, so a listed transform deeper than the direct
        // children is still shifted.
        ShiftOrder(child, value);
    }
}

std::string LowerName(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c < 0x80) {
            out[i] = static_cast<char>(std::tolower(c));
            continue;
        }
        if ((c & 0xE0) != 0xC0 || i + 1 >= out.size()) continue;
        auto c2 = static_cast<unsigned char>(out[i + 1]);
        if ((c2 & 0xC0) != 0x80) continue;
        // Joins the payload bits of a two-byte UTF-8 letter: D0 A0 gives 0x420, which becomes
        // 0x440 and is written back as D1 80. Both bytes can change, but the length does not.
        unsigned cp = ((c & 0x1Fu) << 6) | (c2 & 0x3Fu);
        if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) || (cp >= 0x410 && cp <= 0x42F))
            cp += 0x20;  // À..Þ, А..Я
        else if (cp >= 0x400 && cp <= 0x40F)
            cp += 0x50;  // Ѐ..Џ (Ё among them)
        else
            continue;
        out[i] = static_cast<char>(0xC0 | (cp >> 6));
        out[i + 1] = static_cast<char>(0x80 | (cp & 0x3F));
        ++i;
    }
    return out;
}

namespace {

Transform* FindByPart(Transform* t, std::string_view part, bool lower) {
    if (!t) return nullptr;
    // The direct children are tested first, in order; only then are their subtrees searched, from
    // the last child to the first. The starting transform's own name is not tested.
    for (Transform* child : t->children()) {
        const std::string& name = child->gameObject()->name();
        if ((lower ? LowerName(name) : name).find(part) != std::string::npos) return child;
    }
    const auto& kids = t->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Transform* found = FindByPart(*it, part, lower)) return found;
    return nullptr;
}

}  // namespace

Transform* ETransform::FindByNamePartInChildren(Transform* transform, std::string_view namePart) {
    return FindByPart(transform, namePart, false);
}

Transform* ETransform::FindByNamePartToLowerInChildren(Transform* transform,
                                                       std::string_view nameContainsToLower) {
    return FindByPart(transform, nameContainsToLower, true);
}

engine::Routine ETransform::ProjectileMotion(Transform* transform, engine::Vector2 targetPos,
                                             engine::Vector2 offset, bool changeScale,
                                             std::function<void()> nextAction) {
    engine::Ref<Transform> ref(transform);
    if (!ref) co_return;
    engine::Vector3 start = ref->position();
    float dx = targetPos.x - start.x;
    float dy = targetPos.y - start.y;
    float angleDeg = std::atan2(dy, dx) * 57.29578f;
    float a = angleDeg * 0.017453292f;
    float g = engine::Physics2D::gravity().magnitude();
    // Speed from the level range formula dx = v * v * sin(2a) / g. With dx and dy at 10 and g at
    // 9.81, a is 45 degrees and v about 9.9.
    float v = std::sqrt(dx / (std::sin(2.f * a) / g));
    float vx = v * std::cos(a) + offset.x;
    float vy = offset.y + (dy + v * std::sin(a));
    float flightTime = dx / vx;
    if (changeScale) {
        // This tween keeps its own 1.2 seconds whatever the flight time, and nextAction does not
        // wait for it.
        engine::tweens::Scale(ref.get(), engine::Vector3(0.6f, 0.6f, 0.f), 1.2f).OnComplete([ref] {
            if (ref) ref->SetLocalScale(engine::Vector3(0.25f, 0.25f, 0.f));
        });
    }
    float elapsed = 0.f;
    // NaN (a target below the start) fails this test as well: the flight ends at once.
    while (elapsed < flightTime) {
        // With flight time left, a destroyed object ends the routine here, without calling
        // nextAction.
        if (!ref) co_return;
        float dt = engine::Time::deltaTime();
        ref->Translate(engine::Vector3(vx * dt, dt * (vy - g * elapsed), 0.f), true);
        elapsed += dt;
        co_await engine::NextFrame();
    }
    if (nextAction) nextAction();
}

}  // namespace Extensions
