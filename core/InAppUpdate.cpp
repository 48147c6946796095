/*
 * Makes start-up wait for the store's update check. Init queues a loadable whose routine asks the
 * platform to check and then yields each frame until Finish clears the progress flag. The Android
 * listener receives the plug-in's calls through Invoke and forwards them to the loadable as byte
 * counts or as the end of the check. Mutexes guard what the two threads share, while the flag is
 * atomic.
 */
#include "core/InAppUpdate.h"

#include "core/KIVDebugExtensions.h"
#include "core/SceneLoaderBase.h"
#include "core/StartupRegistry.h"
#include "engine/platform/Application.h"
#include "engine/tasks/Routine.h"
#include "outside/java/JavaBridge.h"

namespace KIV::Services {

void InAppUpdate::Init() {
    // Only a playing application checks: test worlds (not playing unless a test says so) keep their
    // loadables queue to themselves.
    if (engine::Application::isEditor() || !engine::Application::isPlaying()) return;
    // The loadable owns the listener and the listener holds the loadable weakly, so the two do not
    // keep each other alive.
    auto listener = std::make_shared<InAppUpdateAndroid>();
    SceneManagement::SceneLoaderBase::AddLoadable(std::make_shared<InAppUpdateLoadable>(listener));
}

KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::BeforeSceneLoad, KIV::Services::InAppUpdate::Init);

// --- The loadable

InAppUpdateLoadable::InAppUpdateLoadable(std::shared_ptr<InAppUpdate::IPlatform> platform)
    : platform_(std::move(platform)) {}

float InAppUpdateLoadable::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

std::string InAppUpdateLoadable::GetProgressBytesString() const {
    std::lock_guard lock(mutex_);
    return progressString_;
}

std::shared_ptr<InAppUpdate::IPlatform> InAppUpdateLoadable::platform() const {
    std::lock_guard lock(mutex_);
    return platform_;
}

std::int64_t InAppUpdateLoadable::totalBytes() const {
    std::lock_guard lock(mutex_);
    return totalBytes_;
}

void InAppUpdateLoadable::OnBeginLoadUpdate(std::int64_t total) {
    std::lock_guard lock(mutex_);
    totalBytes_ = total;
    progress_ = 0.0f;
}

// With 200 bytes announced, 50 loaded gives 0.25. The division is done in double because a float
// cannot hold large byte counts exactly.
void InAppUpdateLoadable::OnLoadProgressChanged(std::int64_t loaded) {
    std::lock_guard lock(mutex_);
    // A total of 0 (or none announced) has no fraction to show.
    progress_ = totalBytes_ > 0 ? static_cast<float>(static_cast<double>(loaded) / static_cast<double>(totalBytes_)) : 0.0f;
    progressString_ = LoadableObject::BytesToString(loaded, totalBytes_);
}

void InAppUpdateLoadable::Finish() {
    {
        std::lock_guard lock(mutex_);
        platform_.reset();
    }
    // Cleared after the platform is released, so whoever sees the loadable done no longer gets a
    // platform from it. Calling Finish again, as Dispose may, changes nothing.
    isUpdateInProgress = false;
}

void InAppUpdateLoadable::Dispose() { Finish(); }

engine::Routine InAppUpdateLoadable::GetEnumerator() {
    // The loadable is passed as a parameter, which the coroutine frame keeps; a capture would die
    // with this temporary lambda while the routine is still suspended.
    return [](std::shared_ptr<InAppUpdateLoadable> self) -> engine::Routine {
        if (auto platform = self->platform()) {
            try {
                platform->CheckForUpdates(self);
            } catch (const std::exception& e) {
                KIVDebugExtensions::Exception(KIVDebug::SceneLoader, "Check app version", e);
                // A check that could not start must still finish, or the loop below would hold up
                // the transition for good.
                self->Finish();
            }
        }
        while (self->isUpdateInProgress) co_await engine::NextFrame{};
    }(shared_from_this());
}

// --- The Android listener

InAppUpdateAndroid::InAppUpdateAndroid() : JavaProxy(std::string(package) + "AppUpdateListener") {}

std::shared_ptr<InAppUpdateLoadable> InAppUpdateAndroid::loadable() const {
    std::lock_guard lock(mutex_);
    return loadable_.lock();
}

void InAppUpdateAndroid::CheckForUpdates(std::shared_ptr<InAppUpdateLoadable> target) {
    {
        std::lock_guard lock(mutex_);
        // Stored before the Java call, because the plug-in may answer from its own thread before
        // that call returns.
        loadable_ = target;
    }
    auto bridge = outside::java::JavaBridge::FindClass(InAppUpdate::kBridgeClass);
    if (!bridge) throw outside::java::JavaException("java.lang.ClassNotFoundException", InAppUpdate::kBridgeClass);
    try {
        bridge->CallStatic("check", {std::static_pointer_cast<JavaProxy>(shared_from_this())});
    } catch (...) {
        bridge->Dispose();
        throw;
    }
    bridge->Dispose();
}

outside::java::JavaValue InAppUpdateAndroid::Invoke(const std::string& method, const outside::java::JavaArgs& args) {
    // Null once the loadable is gone; late calls are then accepted and ignored.
    auto target = loadable();
    if (method == "onSkippedAppUpdate") {
        if (target) target->Finish();
        return {};
    }
    if (method == "onBeginLoadAppUpdate" && args.size() == 1) {
        if (target) target->OnBeginLoadUpdate(args[0].asLong());
        return {};
    }
    if (method == "onLoadProgressAppUpdated" && args.size() == 1) {
        if (target) target->OnLoadProgressChanged(args[0].asLong());
        return {};
    }
    return JavaProxy::Invoke(method, args);
}

}  // namespace KIV::Services
