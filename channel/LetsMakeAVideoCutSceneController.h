#pragma once
// The second intro cut scene: the child walks in and asks the reading father
// for his camera; seven lines of dialogue, then the kitchen.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/object/Ref.h"
#include "gameplay/BaseSceneController.h"

namespace KIV {

class LetsMakeAVideoCutSceneController : public BaseSceneController<LetsMakeAVideoCutSceneController> {
  public:
    // Where the child's walk in ends (world x).
    static constexpr float kWalkEndX = 3.72f;
    static constexpr float kWalkSeconds = 1.5f;

    engine::Ref<engine::Animator> _dadAnimator;
    engine::Ref<engine::Animator> _wumpiAnimator;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;

  private:
    void SayLine(int line);

    std::string _dadIsReadingBoolStr = "isReading";
    std::string _dadIsTalkingBoolStr = "isTalking";
    std::string _wumpiIsWalkingBoolStr = "isWalking";
    std::string _wumpiIsTalkingBoolStr = "isTalking";
    std::string _wumpiTalkTypeStr = "idleTalkType";
};

}  // namespace KIV
