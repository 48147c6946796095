#pragma once
// The main menu: menu music, the father idling through a random chain of
// juggling and magic tricks (some make the food on the table hop), a phrase
// 15 to 20 s after the previous one ended, and Play, which opens the intro
// cut scenes the first time in a run and the kitchen afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "channel/DadAnim.h"
#include "core/EList.h"
#include "core/Enum.h"
#include "core/RandomList.h"
#include "engine/anim/Animator.h"
#include "engine/object/Ref.h"
#include "engine/ui/Button.h"
#include "gameplay/StateControllableSceneController.h"

namespace KIV {

KIV_ENUM(MainMenuState, std::int32_t, Idle = 0)

class MainMenuSceneController : public StateControllableSceneController<MainMenuSceneController, MainMenuState> {
  public:
    // The menu tracks, one drawn at every visit.
    static const std::vector<std::string>& MusicTracks();
    // Frames of a 30-frame second between a trick and the food's hop.
    static constexpr int kFoodJumpFrames = 40;

    engine::Ref<engine::Animator> _dadAnimator;
    engine::Ref<engine::Animator> _onTableItemsAnimator;
    engine::Ref<engine::Animator> _onCountertopItemsAnimator;
    engine::Ref<engine::Button> _playButton;

    DadAnim lastDadAnimation() const { return _lastDadAnimation; }

    void OnClickPlay();

    // Debug operations: public, bound to nothing by the game.
    void TestUnlock();
    void TestNotificationEggs100Views();
    void TestNotificationEggs1000Likes();
    void TestNotification10000Subscribers();
    // Every preference goes (sound and language settings too), the record is
    // fresh, and the menu loads again.
    void ClearPreferences();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;

  private:
    void PlayAnimation();
    void PlayFoodJumpDelayed(int frames);
    void SayWords();

    DadAnim _lastDadAnimation = DadAnim::Papa_Idle_1;
    ::Extensions::RandomList<int> _indexSwitchIdle{::Extensions::EList::ToListOfIndexes(4)};
    // Shared by Papa_Idle_fokus and Papa_Idle_fokus_pokus.
    ::Extensions::RandomList<int> _indexSwitchFocus{::Extensions::EList::ToListOfIndexes(3)};
};

}  // namespace KIV
