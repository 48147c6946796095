#pragma once
// The store's update check at start: a loadable the first transition waits for, fed by the Android
// plug-in's listener from its own thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/Loadable.h"
#include "outside/java/JavaObject.h"

namespace KIV::Services {

class InAppUpdateLoadable;

class InAppUpdate {
  public:
    static constexpr const char* kBridgeClass = "com.rivudureve.appupdate.AppUpdateBridge";

    class IPlatform {
      public:
        virtual ~IPlatform() = default;
        virtual void CheckForUpdates(std::shared_ptr<InAppUpdateLoadable> loadable) = 0;
    };

    // Start-up method before the first scene: outside the editor, queues the check for the first
    // transition.
    static void Init();
};

class InAppUpdateLoadable : public ILoadable, public std::enable_shared_from_this<InAppUpdateLoadable> {
  public:
    explicit InAppUpdateLoadable(std::shared_ptr<InAppUpdate::IPlatform> platform);

    std::string identifier() const override { return "Update application version"; }
    bool isDone() const override { return !isUpdateInProgress.load(); }
    float progress() const override;
    std::string GetProgressBytesString() const override;
    engine::Routine GetEnumerator() override;
    void Dispose() override;

    // From the plug-in's thread.
    void OnBeginLoadUpdate(std::int64_t totalBytes);
    void OnLoadProgressChanged(std::int64_t loadedBytes);
    // The check is over (skipped, failed): done.
    void Finish();

    std::atomic<bool> isUpdateInProgress{true};
    std::shared_ptr<InAppUpdate::IPlatform> platform() const;
    std::int64_t totalBytes() const;

  private:
    mutable std::mutex mutex_;  // the plug-in writes these from its own thread
    std::shared_ptr<InAppUpdate::IPlatform> platform_;
    std::int64_t totalBytes_ = 0;
    std::string progressString_ = "...";
    float progress_ = 0.0f;
};

// The plug-in's listener and the Android platform of the check.
class InAppUpdateAndroid : public outside::java::JavaProxy, public InAppUpdate::IPlatform {
  public:
    static constexpr const char* package = "com.rivudureve.appupdate.";

    InAppUpdateAndroid();
    void CheckForUpdates(std::shared_ptr<InAppUpdateLoadable> loadable) override;
    outside::java::JavaValue Invoke(const std::string& method, const outside::java::JavaArgs& args) override;

  private:
    std::shared_ptr<InAppUpdateLoadable> loadable() const;
    mutable std::mutex mutex_;
    std::weak_ptr<InAppUpdateLoadable> loadable_;
};

}  // namespace KIV::Services
