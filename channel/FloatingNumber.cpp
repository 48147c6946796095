/*
 * Builds the label and runs two independent tweens on a copy of the template, one for position and
 * one for colour. The colour tween alone decides when the copy is destroyed.
 */
#include "channel/FloatingNumber.h"

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Text.h"

namespace KIV {

// A negative number brings its own sign: 5 gives "+5", -3 gives "-3" and 0 gives "0".
std::string FloatingNumber::Label(std::int64_t change) {
    return change > 0 ? "+" + std::to_string(change) : std::to_string(change);
}

engine::GameObject* FloatingNumber::Launch(engine::Text* numberTemplate, std::int64_t change,
                                           engine::Vector2 direction, float distance, engine::Transform* canvas,
                                           float moveSeconds) {
    if (!numberTemplate || !canvas) return nullptr;
    engine::GameObject* copy = engine::Instantiate(numberTemplate->gameObject(), canvas, true);
    auto* text = copy->GetComponent<engine::Text>();
    engine::Vector3 from = copy->transform()->position();
    // The direction is not normalised, so its length scales the distance: (0, 2) with distance 3
    // moves 6 up.
    engine::tweens::Move(copy->transform(),
                         {from.x + direction.x * distance, from.y + direction.y * distance, from.z}, moveSeconds);
    text->SetText(Label(change));
    copy->SetActive(true);
    engine::Color colour = numberTemplate->color();
    text->SetColor({colour.r, colour.g, colour.b, 0.0f});
    // The copy lives 2 s whatever moveSeconds is, so a longer move never reaches its end.
    engine::tweens::Color(text, colour, 1.0f)
        .SetLoops(2, engine::LoopType::Yoyo)
        .OnComplete([copy] { engine::Destroy(copy); });
    return copy;
}

}  // namespace KIV
