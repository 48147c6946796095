#pragma once
// The first intro cut scene: the child watches a video star and says it can do
// this too, then the second cut scene loads. Waking marks the intro as played
// for the run, so a skip counts too.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/object/Ref.h"
#include "gameplay/BaseSceneController.h"

namespace KIV {

class IWantToBecomeAStarCutSceneController : public BaseSceneController<IWantToBecomeAStarCutSceneController> {
  public:
    engine::Ref<engine::Animator> _wumpiAnimator;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    void SayICanDoThisToo();

    std::string _wumpiIsTalkingBoolStr = "isTalking";
    std::string _wumpiTalkTypeStr = "idleTalkType";
};

}  // namespace KIV
