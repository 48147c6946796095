#pragma once
// The hidden service menu: six quick taps on an object open an access gate in an empty scene, then a
// window with build and device information, service buttons and the rows other parts contribute
// (core/HiddenMenuExtension.h). "Close" goes back to the scene the menu was opened from.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AccessGateWindow.h"
#include "core/CanvasConstructor.h"
#include "core/HiddenMenuExtension.h"
#include "core/PointerClickHandler.h"
#include "engine/object/Ref.h"
#include "engine/tasks/Routine.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace KIV {

class HiddenInformation : public PointerClickBase {
  public:
    class TestHelper;
    class AccessWindow : public Utility::AccessGateWindow {
      public:
        using AccessGateWindow::AccessGateWindow;
    };
    class HiddenWindow;

    static constexpr float kClearDelay = 8.0f;  // scaled seconds after a series' first tap
    static constexpr int kTapsToOpen = 6;

    bool active = true;
    int clicksInRow = 0;
    // Raised with the menu's column while its rows are built; each subscriber adds one row.
    static inline std::vector<std::function<void(engine::RectTransform*)>> onCreateGUI;

    void Click(engine::PointerEventData& eventData) override;
    void OnTap();
    void ClearCountClicks();
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

    // Leaves the active scene for the empty scene "HiddenMenu" and asks for the access code.
    static void ShowAccessWindow();
    static void ShowWindow(const std::string& backToSceneName);

    // The windows of the open menu (null when none).
    static std::shared_ptr<AccessWindow> accessWindow;
    static std::shared_ptr<HiddenWindow> hiddenWindow;
    static void Reset();

  private:
    engine::TaskHandle clearCall_;
};

class HiddenInformation::HiddenWindow : public CanvasConstructor {
  public:
    static constexpr float rightScrollOffset = 25;
    static constexpr float singleControllLineHeight = 70;

    struct Extension {
        Utility::HiddenMenuExtension type;
        int priority;
        Utility::HiddenMenuExtensionEntry entry;
    };

    explicit HiddenWindow(std::string backToSceneName, engine::RectTransform* canvas = nullptr);

    void OpenRateAppURL();
    void ToggleTestHelper(bool on);
    void ClearData();
    void CloseWindow();

    // Calls every extension of the kind in list order; answers how many did not throw.
    int AttachExtensions(Utility::HiddenMenuExtension kind, const std::function<void(const Extension&)>& call);

    std::string backToSceneName;
    float safeAreaTopOffset = 0;
    engine::Ref<engine::RectTransform> mainContentTran;
    engine::Ref<engine::RectTransform> loadProgressRect;
    engine::Ref<engine::ScrollRect> mainScrollRect;
    std::vector<Extension> extensions;
    // Steps done by the build routine (0 to 5).
    int buildStep = 0;

    float CreateMainContainer();
    void FindExtensions();
    float AddInfoText(float h);
    float AddControlRows(float h);
    float AddBlocks(float h);

  private:
    // The routine and the buttons hold the window by address: the token tells the routine it is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    static engine::Routine Build(HiddenWindow* self, std::weak_ptr<int> alive, engine::Ref<engine::GameObject> root);
};

}  // namespace KIV
