#pragma once
// Hierarchy helpers of the scenes: sprite fades, sorting-order shifts,
// recursive component collection, search by a part of a name, and a
// ballistic flight to a target point.

#include <functional>
#include <optional>
#include <stack>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Math.h"
#include "engine/object/Transform.h"
#include "engine/tasks/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class SpriteRenderer;
}

namespace Extensions {

// Lower case of ASCII, Latin-1 and Cyrillic letters, the alphabets the game's
// object and clip names are written in; other characters stay as they are.
std::string LowerName(std::string_view s);

class ETransform {
  public:
    // Fades every sprite below and at the transform to endValue; when a
    // sprite's fade ends its alpha is put back and its object set to `active`
    // (descendants: active).
    static void FadeToActiveRecursively(engine::Transform* transform, float endValue, float duration,
                                        bool active);
    // Fades the sprites of all descendants (and the transform's own with
    // includeParent), from startValue when given. Returns a delayed call of
    // `duration` to hang the end on.
    static engine::Tween FadeRecursively(engine::Transform* transform, float endValue, float duration,
                                         std::optional<float> startValue = std::nullopt,
                                         bool includeParent = false);
    // A tween of one sprite's alpha (scaled time, default ease).
    static engine::Tween FadeSprite(engine::SpriteRenderer* sprite, float endValue, float duration);

    static void ChangeOrder(engine::Transform* transform, int change);
    static void ChangeOrderRecursively(engine::Transform* transform, int value) {
        ChangeOrder(transform, value);
    }
    // A direct child in ignoreList is skipped with its subtree.
    static void ChangeOrderRecursively(engine::Transform* transform, int value,
                                       const std::vector<engine::Transform*>& ignoreList);

    // Pushes the component of every descendant, children's subtrees first.
    template <class T>
    static void GetComponentsInChildrenRecursively(engine::Transform* transform, std::stack<T*>& out) {
        if (!transform) return;
        for (engine::Transform* child : transform->children()) {
            GetComponentsInChildrenRecursively(child, out);
            if (T* c = child->gameObject()->GetComponent<T>()) out.push(c);
        }
    }

    static engine::Transform* FindByNamePartInChildren(engine::Transform* transform,
                                                       std::string_view namePart);
    // Each descendant's name is lower-cased before the test; the text is not.
    static engine::Transform* FindByNamePartToLowerInChildren(engine::Transform* transform,
                                                              std::string_view nameContainsToLower);

    // Flies the transform to targetPos on a ballistic curve (scaled time),
    // then calls nextAction. Run it on a task host.
    static engine::Routine ProjectileMotion(engine::Transform* transform, engine::Vector2 targetPos,
                                            engine::Vector2 offset, bool changeScale,
                                            std::function<void()> nextAction);
};

}  // namespace Extensions
