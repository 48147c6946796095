#pragma once

#include <string>
#include <string_view>

#include "core/AgentObject.h"
#include "engine/object/Ref.h"
#include "engine/render/Font.h"
#include "engine/tasks/Routine.h"

namespace engine {
class Text;
}

namespace KIV {

// A one-line service text from the template "ServiceMessage", built once under the service canvas,
// anchored at one of nine screen points and optionally hidden after a while (scaled time).
class ServiceMessage : public AgentObject<ServiceMessage> {
  public:
    static constexpr const char* kTemplatePath = "ServiceMessage";

    engine::Ref<engine::Text> message;

    static ServiceMessage* Show(std::string_view text, float duration = 0.0f);
    static void Hide(float delay = 0.0f);

    ServiceMessage* SetMessage(std::string_view text);
    ServiceMessage* SetAlligment(engine::TextAnchor anchor);
    // 0 upper left to 8 lower right, row by row.
    ServiceMessage* SetPosition(int anchor);

    bool bare() const { return bare_; }

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void CancelTimedHide();
    void HideNow();
    void HideLater(float delay);

    bool bare_ = false;
    engine::TaskHandle timedHide_;
};

namespace Linker {
class ServiceMessage : public KIV::ServiceMessage {};
}  // namespace Linker

}  // namespace KIV
