/*
 * Runs the in-app review and falls back to the store page when it fails. Launch makes a listener
 * that shows the wait panel and passes itself to the Java bridge; the answer comes back by method
 * name through Invoke. Both outcomes end in onComplete, which posts the closing of the panel and
 * then the caller's action.
 */
#include "core/InAppReview.h"

#include "core/ConstSettings.h"
#include "core/KIVDebugExtensions.h"
#include "core/NextFrameCall.h"
#include "core/WarningPanel.h"
#include "engine/platform/Application.h"
#include "outside/java/JavaBridge.h"

namespace KIV::Services {

void InAppReview::Launch(std::function<void()> action) {
    if (engine::Application::isEditor()) {
        OpenBrowser();
        if (action) action();
        return;
    }
    std::make_shared<InAppReviewAndroid>(std::move(action))->Launch();
}

void InAppReview::OpenBrowser() {
    std::string link = ConstSettings::GetApplicationMarketURL();
    if (engine::Application::isEditor()) {
        Warning(KIVDebug::SceneLoader, "Open URL: " + link);
        return;
    }
    // An empty or one-character link is not opened.
    if (link.size() > 1) engine::Application::OpenURL(link);
}

InAppReviewAndroid::InAppReviewAndroid(std::function<void()> callback)
    : JavaProxy(std::string(nativePackage) + "AppReviewListener"), callback(std::move(callback)) {}

void InAppReviewAndroid::Launch() {
    progressPanel = WarningPanel::ShowPleaseWait(true, true);
    try {
        auto bridge = outside::java::JavaBridge::FindClass(InAppReview::kBridgeClass);
        if (!bridge) throw outside::java::JavaException("java.lang.ClassNotFoundException", InAppReview::kBridgeClass);
        // The bridge is disposed on both paths; a Java error then travels on to the outer handler,
        // which starts the fallback.
        try {
            bridge->CallStatic("launch", {std::static_pointer_cast<JavaProxy>(shared_from_this())});
        } catch (...) {
            bridge->Dispose();
            throw;
        }
        bridge->Dispose();
    } catch (const std::exception& e) {
        KIVDebugExtensions::Exception(KIVDebug::SceneLoader, "Launch In-App review failed", e);
        onFailed();
    }
}

// Posts the store page first, then shares the normal ending, so the panel closes and the action
// runs after a failure too.
void InAppReviewAndroid::onFailed() {
    NextFrameCall::Add(Action([] { InAppReview::OpenBrowser(); }));
    onComplete();
}

void InAppReviewAndroid::onComplete() {
    // Keeps the listener until its posts have run: the plug-in may drop its last reference meanwhile.
    auto self = std::static_pointer_cast<InAppReviewAndroid>(shared_from_this());
    // The panel is touched only inside the post, since this method may run on the plug-in's
    // thread.
    NextFrameCall::Add(Action([self] {
        if (self->progressPanel) self->progressPanel->HideMessage();
        self->progressPanel = nullptr;
    }));
    if (callback) NextFrameCall::Add(Action([self] { self->callback(); }));
}

outside::java::JavaValue InAppReviewAndroid::Invoke(const std::string& method, const outside::java::JavaArgs& args) {
    if (method == "onComplete") {
        onComplete();
        return {};
    }
    if (method == "onFailed") {
        onFailed();
        return {};
    }
    return JavaProxy::Invoke(method, args);
}

}  // namespace KIV::Services
