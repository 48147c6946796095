#pragma once
// The parent of a recipe made of sub-scenes: the switches between them (with
// the banner hooks the cookies, cake and cupcakes fill), and the end of the
// recipe with its video type.

#include <functional>

#include "gameplay/SceneNumber.h"
#include "gameplay/SimulationParentController.h"
#include "gameplay/VideoInfo.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

template <class T>
class RecipeParent : public RecipeSteps<SimulationParentController<T>> {
  public:
    bool Replaying() const override { return this->isSimulated(); }

    // The recipe's channel video.
    virtual VideoType videoType() const = 0;

    void SwitchScene2(std::function<void()> middle = {}) { SwitchTo(SceneNumber::_2, std::move(middle)); }
    void SwitchScene3(std::function<void()> middle = {}) { SwitchTo(SceneNumber::_3, std::move(middle)); }
    // At once, without the fade; nothing calls it in play.
    void ChooseScene1() { this->ChooseScene(SceneNumber::_1); }
    void ActivateEndMenu() { SimulatableScene<T, SceneNumber>::ActivateEndMenu(videoType()); }

  protected:
    // Banner calls around a switch: before the fade starts, and once the new
    // sub-scene is shown (asked only when the switch really starts).
    virtual void BeforeSwitch(SceneNumber) {}
    virtual void AfterSwitch(SceneNumber) {}

  private:
    void SwitchTo(SceneNumber number, std::function<void()> middle) {
        // A switch asked while another runs is dropped, banner calls included.
        if (this->fadingGoing() || this->isInTransition()) return;
        BeforeSwitch(number);
        this->SwitchScene(number, [this, number, middle = std::move(middle)] {
            if (middle) middle();
            // Run after the swap: queue behind it on the next frame's timer.
            this->Wait(0.0f, [this, number] { AfterSwitch(number); });
        });
    }
};

}  // namespace KIV::Recipes
