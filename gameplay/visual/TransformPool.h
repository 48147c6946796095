#pragma once
// A pool of copies of an example object: Get hands one out (active), Return
// puts it back (inactive, under the example's parent at the example's place).

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace KIV {

class TransformPool {
  public:
    // Makes `count` copies named like the example, pools them and deactivates the example.
    TransformPool(engine::GameObject* exampleObject, int count, bool spawnLacking);

    engine::Ref<engine::GameObject> exampleObject;
    engine::Ref<engine::SpriteRenderer> exampleSpriteRenderer;
    bool spawnLacking = false;

    // The last pooled object (or a new copy when spawnLacking); null when none.
    engine::GameObject* Get();
    // An object already in the pool is not added a second time.
    void Return(engine::GameObject* object);
    void SetCorrectTransform(engine::GameObject* object) const;

    int CountAll() const { return CountLeft() + CountScene(); }
    int CountLeft() const { return static_cast<int>(_inPool.size()); }
    int CountScene() const { return static_cast<int>(_onScene.size()); }

  private:
    std::vector<engine::Ref<engine::GameObject>> _inPool;
    std::vector<engine::Ref<engine::GameObject>> _onScene;
};

}  // namespace KIV
