#pragma once
// The steps of the smoothie recipe: the key of its camera presets and the
// record of where the child is. The scene only writes it.

#include <cstdint>

#include "core/Enum.h"

namespace KIV::Recipes {

KIV_ENUM(SmoothiesState, std::int32_t,
         Intro = 0,
         GrabKiwi = 1,
         TakeSugarKiwi = 2,
         BlendKiwi = 3,
         PourKiwi = 4,
         GrabStrawberry = 5,
         TakeSugarStrawberry = 6,
         BlendStrawberry = 7,
         PourStrawberry = 8,
         GrabBanana = 9,
         TakeSugarBanana = 10,
         BlendBanana = 11,
         PourBanana = 12,
         TakeTubes = 13,
         TakeSticks = 14,
         OpenFridgeToPutIn = 15,
         PutSmoothiesInfridge = 16,
         ChooseTimeDelay = 17,
         WaitForIcecream = 18,
         OpenFridgeToGetFrom = 19,
         TakeIcecream = 20)

}  // namespace KIV::Recipes
