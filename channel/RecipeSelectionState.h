#pragma once
// The kitchen's states (the cross-scene buffer's LastRecipeSelectionState keeps one) and the
// names its recipe stickers carry.

#include <cstdint>

#include "core/Enum.h"

namespace KIV {

KIV_ENUM(RecipeSelectionState, std::int32_t, Start = 0, CloseupNotebook = 1, CloseupFridge = 2, RecipeActive = 3)

// A sticker object is named exactly like one of these values.
KIV_ENUM(RecipeName, std::int32_t,
         Image_Recipe_Cookies = 0,
         Image_Recipe_Cupcakes = 1,
         Image_Recipe_Eclairs = 2,
         Image_Recipe_Eggs = 3,
         Image_Recipe_Jam = 4,
         Image_Recipe_Cake = 5,
         Image_Recipe_Smoothies = 6,
         Image_Recipe_Pancakes = 7)

}  // namespace KIV
