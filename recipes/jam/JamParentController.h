#pragma once
// The jam recipe's parent: the sorting, the stove and the jars sub-scenes, the
// switch to the stove that carries the filled jar along, the replay script and
// the end of the recipe. The replay of the jam ends in the kitchen (the jars
// sub-scene switches there itself).

#include "engine/object/Ref.h"
#include "gameplay/VideoInfo.h"
#include "recipes/RecipeParent.h"

namespace KIV::Recipes {

class JamController;
class JamBoilingController;
class JamCloseBanks;

class JamParentController : public RecipeParent<JamParentController> {
  public:
    engine::Ref<JamController> pickFruitsController;
    engine::Ref<JamBoilingController> boilingController;
    engine::Ref<JamCloseBanks> closeBanksController;

    VideoType videoType() const override { return VideoType::Jam; }

    // To the stove, carrying the jar with the picked fruit at the middle of the fade.
    void SwitchScene2();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SStart() override;

  private:
    void HandOverJar();
};

}  // namespace KIV::Recipes
