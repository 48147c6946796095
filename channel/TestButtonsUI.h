#pragma once
// The developer panel for trying the channel without cooking: the unlocked
// pop-up, +100 counts, a reset of the record in memory and the screen borders.
// It exists only in development builds; a release build never shows a child
// a reset.

#include <vector>

#include "engine/object/Ref.h"
#include "engine/ui/Button.h"
#include "gameplay/Singletons.h"

namespace KIV {

class TestButtonsUI : public Singletone<TestButtonsUI> {
  public:
    static constexpr int kAddCount = 100;

    // --- Scene data
    engine::Ref<engine::Button> _buttonHideShow;
    engine::Ref<engine::Button> _buttonUnlockLevel;
    engine::Ref<engine::Button> _buttonAddLikes;
    engine::Ref<engine::Button> _buttonAddViews;
    engine::Ref<engine::Button> _buttonAddSubscribers;
    engine::Ref<engine::Button> _buttonClear;
    engine::Ref<engine::Button> _buttonShowHideBorders;

    void OnClickHideShow();
    void OnClickUnlock();
    void OnClickAddLikes();
    void OnClickViews();
    void OnClickAddSubscribers();
    void OnClickClearPrefs();
    void OnClickShowHideBorders();

    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Init() override;

  private:
    struct Listener {
        engine::Ref<engine::Button> button;
        int id;
    };
    void Listen(const engine::Ref<engine::Button>& button, void (TestButtonsUI::*handler)());

    std::vector<Listener> _listeners;
};

}  // namespace KIV
