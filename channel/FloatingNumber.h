#pragma once
// The "+N" that rises from a channel counter when it changes: a copy of a
// hidden text template under the page canvas that moves, fades in and out,
// and is destroyed at the end.

#include <cstdint>
#include <string>

#include "engine/object/Math.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace KIV {

struct FloatingNumber {
    // The change in decimal, "+" in front when above 0.
    static std::string Label(std::int64_t change);

    // Copies the template under `canvas` keeping its world position, moves the
    // copy by direction x distance over moveSeconds, fades it in for 1 s and out
    // for 1 s (two yoyo loops of a colour tween) and destroys it when that ends.
    // Answers the copy (none without a template or canvas).
    static engine::GameObject* Launch(engine::Text* numberTemplate, std::int64_t change, engine::Vector2 direction,
                                      float distance, engine::Transform* canvas, float moveSeconds);
};

}  // namespace KIV
