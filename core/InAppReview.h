#pragma once
// The store's in-app review flow through the Android plug-in, with a please-wait panel meanwhile and the
// store page as the fallback.

#include <functional>
#include <memory>

#include "core/WarningPanel.h"
#include "engine/object/Ref.h"
#include "outside/java/JavaObject.h"

namespace KIV::Services {

class InAppReview {
  public:
    static constexpr const char* kBridgeClass = "com.rivudureve.review.AppReviewBridge";

    // In the editor: the store page and the action at once. Elsewhere the plug-in's flow; the action
    // runs on the main thread when it is over.
    static void Launch(std::function<void()> action = {});
    // This application's store page.
    static void OpenBrowser();
};

// The plug-in's listener for one flow. Its callbacks may come from any thread: it only posts to the
// next-frame queue.
class InAppReviewAndroid : public outside::java::JavaProxy {
  public:
    static constexpr const char* nativePackage = "com.rivudureve.review.";

    explicit InAppReviewAndroid(std::function<void()> callback);
    void Launch();
    void onComplete();
    void onFailed();
    outside::java::JavaValue Invoke(const std::string& method, const outside::java::JavaArgs& args) override;

    std::function<void()> callback;
    engine::Ref<WarningPanel> progressPanel;  // used on the main thread only
};

}  // namespace KIV::Services
