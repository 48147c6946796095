#pragma once
// Two one-job scene components: lookat (the object follows the pointer and
// turns along the drag while the shared switch IsKnife is on) and
// IsVisibleBubble (destroys its object once its sprite is seen by no camera).

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"

namespace KIV {

class lookat : public engine::Behaviour {
  public:
    static inline bool IsKnife = false;
    engine::Vector3 startPos{};

    void Start() override { IsKnife = false; }
    void Update() override;
};

class IsVisibleBubble : public engine::Behaviour {
  public:
    void Update() override;

  private:
    // The first update may come before any render pass has judged the sprite.
    bool _judged = false;
};

}  // namespace KIV
