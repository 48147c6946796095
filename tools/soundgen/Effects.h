#pragma once
// The sound-effect recipes, by clip name.

#include <string>

#include "tools/soundgen/Synth.h"

namespace soundgen {

constexpr int kEffectRate = 22050;

// False when no recipe has that name.
bool HasEffect(const std::string& name);
// Renders the effect (deterministic: the random source is seeded by the name).
Buffer MakeEffect(const std::string& name);

}  // namespace soundgen
