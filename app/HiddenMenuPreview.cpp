// The "HiddenMenuPreview" scene's driver, so a person can look at the hidden service menu with
// `kiv_game --scene HiddenMenuPreview` or take screenshots: the access gate first, the menu after two
// seconds (unscaled), and the test overlay with one captured error after four.

#include "core/DelayedCallHandler.h"
#include "core/HiddenInformation.h"
#include "core/ServiceContainer.h"
#include "core/TestHelper.h"
#include "engine/log/Log.h"
#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"

namespace {

class HiddenMenuPreview : public engine::Behaviour {
  public:
    void Start() override {
        // The menu unloads this scene: the later steps run on the persistent task host.
        KIV::DelayedCallHandler::DelayedCall(KIV::Action([] {
                                                 if (auto gate = KIV::HiddenInformation::accessWindow) gate->DestroyWindow();
                                                 KIV::HiddenInformation::ShowWindow("MainMenu");
                                             }),
                                             2.0f);
        KIV::DelayedCallHandler::DelayedCall(KIV::Action([] {
                                                 KIV::ServiceContainer::AddComponent<KIV::HiddenInformation::TestHelper>();
                                                 engine::Log::Error("Preview: a captured error");
                                             }),
                                             4.0f);
        KIV::HiddenInformation::ShowAccessWindow();
    }
};

ENGINE_REGISTER_COMPONENT(HiddenMenuPreview);

}  // namespace
