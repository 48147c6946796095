#pragma once
// The kitchen's camera states, as the kitchen scene and the cross-scene
// buffer (LastRecipeSelectionState) keep them.

#include "core/Enum.h"

namespace KIV {

KIV_ENUM(RecipeSelectionState, std::int32_t, Start = 0, CloseupNotebook = 1, CloseupFridge = 2, RecipeActive = 3)

}  // namespace KIV
