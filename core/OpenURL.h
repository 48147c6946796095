#pragma once

#include <string>

#include "core/PointerClickHandler.h"

namespace KIV {

// A click opens a web page in the system browser (another one on iOS when given).
class OpenURL : public PointerClickBase {
  public:
    std::string URL = "https://kiv-games.example";
    std::string overrideForIOS;

    void Click(engine::PointerEventData& eventData) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

// A click opens the privacy policy (or the terms of use) of the current platform; the object switches
// itself off at its first frame when the settings give no address for it.
class OpenPolicyURL : public PointerClickBase {
  public:
    bool openTermsOfUse = false;

    std::string Address() const;
    void Start() override;
    void Click(engine::PointerEventData& eventData) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace KIV
