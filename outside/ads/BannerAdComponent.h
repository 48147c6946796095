#pragma once
// The SDK's own banner component: scene data places it where the SDK draws a banner of its own, and
// the game's banner stays off while one is in a loaded scene. It has no data and does nothing itself.

#include "engine/object/Behaviour.h"

namespace outside::ads {

class BannerAdComponent : public engine::Behaviour {
  public:
    // Whether an active one is in any loaded scene.
    static bool AnyInScene();
};

}  // namespace outside::ads
