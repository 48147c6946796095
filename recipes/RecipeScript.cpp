/*
 * Collects timed entries in call order and adds up their seconds; pauses and phrase waits go
 * through Step as entries with an empty function.
 */
#include "recipes/RecipeScript.h"

#include <stdexcept>

#include "audio/Phrazes.h"
#include "engine/audio/AudioClip.h"

namespace KIV::Recipes {

RecipeScript& RecipeScript::Step(std::function<void()> step, float seconds) {
    actions_.push_back(std::make_shared<SimulatableAction>(std::move(step), seconds));
    return *this;
}

RecipeScript& RecipeScript::Pause(float seconds) { return Step({}, seconds); }

// The length is read while the script is being built, so the entry keeps it whatever the table
// gives at playback.
RecipeScript& RecipeScript::Phrase(PName phrase, float extra) { return Pause(Phrazes::Length(phrase) + extra); }

RecipeScript& RecipeScript::ClipOf(PName phrase, float extra) { return Pause(ClipLength(phrase) + extra); }

float RecipeScript::ClipLength(PName phrase) {
    try {
        // A null clip falls through to the same 0 as a missing phrase.
        if (auto clip = Phrazes::GetClip(phrase)) return clip->length();
    } catch (const std::out_of_range&) {
        // Not in the table: as long as a missing phrase, 0.
    }
    return 0.0f;
}

// A 2 s step, a 1.5 s pause and the 1 s FadeIn give 4.5; an empty script gives 0.
float RecipeScript::Total() const {
    float sum = 0.0f;
    for (const auto& a : actions_) sum += a->duration();
    return sum;
}

}  // namespace KIV::Recipes
