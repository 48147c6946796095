/*
 * Both components turn a click into a request to open a web address, and both pick that address at
 * click time from the running platform.
 */
#include "core/OpenURL.h"

#include "core/KIVSettings.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"

namespace KIV {

namespace {
bool OnIOS() { return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer; }
}  // namespace

void OpenURL::Click(engine::PointerEventData&) {
    // An empty override falls back to URL, even on iOS.
    engine::Application::OpenURL(OnIOS() && !overrideForIOS.empty() ? overrideForIOS : URL);
}

void OpenURL::VisitFields(engine::FieldVisitor& v) {
    PointerClickBase::VisitFields(v);
    v.Field("URL", URL);
    v.Field("overrideForIOS", overrideForIOS);
}

std::string OpenPolicyURL::Address() const {
    const auto& s = KIVSettings::settings();
    if (OnIOS()) return openTermsOfUse ? s.ios_terms_url : s.ios_policy_url;
    // Every platform other than iOS lands here, the editor and desktop players included.
    return openTermsOfUse ? s.android_terms_url : s.android_policy_url;
}

void OpenPolicyURL::Start() {
    // Tested once, at start: an address that appears in the settings later does not switch the
    // object back on.
    if (Address().empty()) gameObject()->SetActive(false);
}

void OpenPolicyURL::Click(engine::PointerEventData&) { engine::Application::OpenURL(Address()); }

void OpenPolicyURL::VisitFields(engine::FieldVisitor& v) {
    PointerClickBase::VisitFields(v);
    v.Field("openTermsOfUse", openTermsOfUse);
}

ENGINE_REGISTER_COMPONENT(OpenURL);
ENGINE_REGISTER_COMPONENT(OpenPolicyURL);

}  // namespace KIV
