#pragma once

#include "core/IOrderedView.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/UIEvent.h"

namespace KIV {

class IExternalLinkView {
  public:
    virtual ~IExternalLinkView() = default;
    virtual bool IsStatic() const = 0;
    virtual void Show(bool visible) = 0;
};

// Kept for the callers that still register their links here; the ordered overlay stack does the work.
class ExternalLinksManager {
  public:
    static void AddLink(IExternalLinkView*) {}
    static void DeleteLink(IExternalLinkView*) {}
};

// A button that leads out of the game: it is shown only while nothing of a higher order is on screen.
// A static link sits at order -100, under everything; any other goes on top when enabled.
class ExternalLinkComponent : public engine::Behaviour, public IOrderedView, public IExternalLinkView {
  public:
    static constexpr int kStaticOrder = -100;

    bool is_static = false;
    engine::UIEvent<> OnExternalLinkHide;
    engine::UIEvent<> OnExternalLinkShow;

    void OnEnable() override { CreateLink(); }
    void OnDisable() override { DestroyLink(); }
    void CreateLink();
    void DestroyLink();

    void OnVisibilityChanged(bool visible) override { Show(visible); }
    void Show(bool visible) override;
    bool IsStatic() const override { return is_static; }

    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace KIV
