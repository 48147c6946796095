#pragma once
// Builds a recipe's replay script: timed entries run one after another, each
// lasting what its step takes before the next thing happens.

#include <functional>
#include <memory>
#include <vector>

#include "audio/PName.h"
#include "gameplay/SimulatableAction.h"

namespace KIV::Recipes {

class RecipeScript {
  public:
    using ActionList = std::vector<std::shared_ptr<SimulatableAction>>;

    // A step and the seconds until the next entry.
    RecipeScript& Step(std::function<void()> step, float seconds);
    // An entry with no step: a phrase plays meanwhile.
    RecipeScript& Pause(float seconds);
    // A pause as long as the phrase (the table's length).
    RecipeScript& Phrase(PName phrase, float extra = 0.0f);
    // A pause as long as the clip the phrase table gives now (which draws the
    // next variant of a varianted phrase); a phrase missing from the table counts 0.
    RecipeScript& ClipOf(PName phrase, float extra = 0.0f);
    // The length of that clip, for a step entry that lasts its phrase (0 when missing).
    static float ClipLength(PName phrase);
    // The closing 1 s entry that fades the parent's screen to opaque.
    template <class Parent>
    RecipeScript& FadeIn(Parent& parent) {
        return Step([&parent] { parent.FadeIn(); }, 1.0f);
    }

    // Seconds of the whole script: the video's length.
    float Total() const;
    const ActionList& actions() const { return actions_; }
    ActionList Build() const { return actions_; }

  private:
    ActionList actions_;
};

}  // namespace KIV::Recipes
