// The "ServicePanels" showcase scene's driver: shows each service panel in turn, two seconds apiece
// (unscaled), so a person can look at them with `kiv_game --scene ServicePanels` or take screenshots.

#include <string>

#include "core/PauseManager.h"
#include "core/QuitMenu.h"
#include "core/SceneLoaderPanels.h"
#include "core/ServiceMessage.h"
#include "core/WarningPanel.h"
#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"

namespace {

class ServicePanelsPreview : public engine::Behaviour {
  public:
    // Length of one step in seconds. Update divides by it, so it has to stay above zero.
    float seconds_each = 2.0f;

    void Update() override {
        // At 2 seconds each, an unscaled time of 5.0 gives step 2 and 17.0 gives step 8, which the
        // modulo below turns back into panel 0. Using unscaled time keeps the cycle independent of
        // the time scale.
        int step = static_cast<int>(engine::Time::unscaledTime() / seconds_each);
        // Opening happens once per step; without this test the panel would be closed and reopened
        // on every frame.
        if (step == shown_) return;
        Close();
        shown_ = step;
        Open(step % 8);
    }

    void VisitFields(engine::FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("seconds_each", seconds_each);
    }

  private:
    void Open(int which) {
        namespace Panels = KIV::SceneManagement::LoaderPanels;
        // The branches that return a WarningPanel keep it in panel_ so that Close can hide it. The
        // others are closed through their own static or component calls.
        switch (which) {
            case 0:
                if (auto* quit = GetComponent<KIV::QuitMenu>()) quit->ShowQuitDialogue();
                break;
            case 1:
                panel_ = KIV::WarningPanel::ShowPleaseWait();
                break;
            case 2:
                panel_ = KIV::WarningPanel::ShowNoConnection();
                break;
            case 3:
                panel_ = KIV::WarningPanel::ShowWarningTryLater()->OnAccept(nullptr);
                break;
            case 4:
                panel_ = KIV::WarningPanel::ShowUpdateApplication();
                break;
            case 5:
                Panels::ShowWifiRecommendation("Recommended to use WiFi only", "Using WiFi only", nullptr,
                                               nullptr);
                break;
            case 6:
                KIV::PauseManager::SetPause(true);
                break;
            case 7:
                Panels::ShowDownloadMessage("1.5 MB / 3 MB Please wait, the update is downloading.");
                break;
        }
    }

    // Undoes each kind of panel without asking which one is up, so Open can follow from any step,
    // including the first one, when nothing has been shown.
    void Close() {
        if (auto* quit = GetComponent<KIV::QuitMenu>()) quit->HideDialogue();
        if (panel_) panel_->HideMessage();
        panel_.reset();
        KIV::SceneManagement::LoaderPanels::HideInternetDialog();
        KIV::SceneManagement::LoaderPanels::HideDownloadMessage();
        if (KIV::PauseManager::IsPaused()) KIV::PauseManager::SetPause(false);
    }

    // Starts at -1 so that step 0 differs from it and the first Update opens a panel.
    int shown_ = -1;
    engine::Ref<KIV::WarningPanel> panel_;
};

ENGINE_REGISTER_COMPONENT(ServicePanelsPreview);

}  // namespace
