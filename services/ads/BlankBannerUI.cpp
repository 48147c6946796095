/*
 * Makes the banner placeholder known to the engine's component registry.
 */
#include "services/ads/BlankBannerUI.h"

#include "engine/object/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(KIV::ADS::BlankBannerUI);
