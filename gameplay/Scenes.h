#pragma once
// The game's scenes. A value's name is its scene's name, and the numbers are
// stored in the save file (each video's scene), so they never change.

#include "core/Enum.h"

namespace KIV {

KIV_ENUM(Scenes, std::int32_t,
         None = 0,
         KIV_Splash = 1,
         HomeADSBox = 2,
         MainMenu = 3,
         NewAdsDemo = 4,
         RateMeSceneCurrent = 5,
         YouTubeVideoPage = 6,
         YouTubeMainPage = 7,
         RecipeSelection = 8,
         LetsMakeAVideoCutScene = 9,
         IWantToBecomeAStarCutScene = 10,
         CookingCake = 11,
         CookingCookies = 12,
         CookingCupcakes = 13,
         CookingEclairs = 14,
         CookingOmelette = 15,
         CookingJam = 16,
         CookingPancakes = 17,
         CookingSmoothies = 18)

}  // namespace KIV
