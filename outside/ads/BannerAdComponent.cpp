/*
 * Answers whether a banner component is in the scene with a type search, and registers the type.
 */
#include "outside/ads/BannerAdComponent.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"

namespace outside::ads {

bool BannerAdComponent::AnyInScene() { return engine::FindObjectOfType<BannerAdComponent>() != nullptr; }

ENGINE_REGISTER_COMPONENT(outside::ads::BannerAdComponent);

}  // namespace outside::ads
