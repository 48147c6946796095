/*
 * Runs one-time loads as coroutines, either at once on the task host or inside a transition's load
 * queue. Both ways pass through GetDefaultLoader, which wraps the subclass's GetInstruction. Two
 * flags steer repeated calls: loadPrepared says the work has begun, isDone_ that it ended, failed
 * or was disposed. The same object can also stand in the offer registry and queue itself when a
 * transition heads for a scene that needs it. Engine operations get a thinner wrapper without
 * those flags.
 */
#include "core/Loadable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/CoroutineHandler.h"
#include "core/DelayedCallHandler.h"
#include "core/KIVDebugExtensions.h"
#include "core/SceneLoaderBase.h"
#include "core/TransitionHandler.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"

namespace KIV {

using SceneManagement::OfferReply;
using SceneManagement::SceneLoaderBase;

// --- LoadableObject

LoadableObject::LoadableObject(std::string identifier) : identifier_(std::move(identifier)) {}

// The pointer is taken by value so that the coroutine frame keeps the loadable alive across
// frames. A null pointer ends the wait at once.
engine::Routine LoadableObject::WaitUntilDone(std::shared_ptr<const ILoadable> loadable) {
    while (loadable && !loadable->isDone()) co_await engine::NextFrame{};
}

LoadableObject& LoadableObject::LoadForNextScene() {
    if (isDone_) {
        Error(KIVDebug::SceneLoader, "LoadableObject already loaded, but you try call LoadForNextScene().");
        return *this;
    }
    // shared_from_this throws std::bad_weak_ptr when no shared pointer owns the object, so this
    // can't be called from a constructor.
    SceneLoaderBase::AddLoadable(shared_from_this());
    return *this;
}

LoadableObject& LoadableObject::LoadAsync() {
    // A finished or already begun load is passed over silently, unlike in the two queueing calls,
    // which log an error for a finished one.
    if (isDone_ || loadPrepared) return *this;
    loadMode = modeLoadAsync;
    CoroutineHandler::Start(GetDefaultLoader());
    return *this;
}

LoadableObject& LoadableObject::LoadOnZeroScene() {
    if (isDone_) {
        Error(KIVDebug::SceneLoader, "LoadableObject already loaded, but you try call LoadOnZeroScene().");
        return *this;
    }
    const bool editorIdle = engine::Application::isEditor() && !engine::Application::isPlaying();
    // In "InitScene" the first transition's run does the work.
    if (!loadPrepared && (editorIdle || SceneLoaderBase::GetCurrentSceneName() != SceneLoaderBase::zero_scene))
        LoadAsync();
    // Queued even if LoadAsync was just called: once the loader has set loadPrepared,
    // GetEnumerator only waits, so the work isn't run a second time.
    SceneLoaderBase::AddLoadable(shared_from_this());
    return *this;
}

engine::Routine LoadableObject::GetDefaultLoader() { return DefaultLoader(shared_from_this()); }

// Static, with the owner passed by value: the frame holds a reference until the load ends, even if
// every other owner lets go meanwhile.
engine::Routine LoadableObject::DefaultLoader(std::shared_ptr<LoadableObject> self) {
    self->isDone_ = false;
    self->loadPrepared = true;
    // A failing body still ends as done, so neither the load run nor a waiter waits forever.
    try {
        // Called inside the try, so a throw while the routine is being made is logged just like
        // one that surfaces from the await.
        engine::Routine work = self->GetInstruction();
        co_await std::move(work);
    } catch (...) {
        KIVDebugExtensions::Exception(KIVDebug::SceneLoader, "Loadable", std::current_exception());
    }
    self->isDone_ = true;
}

engine::Routine LoadableObject::GetEnumerator() {
    loadMode = modeLoadForNextScene;
    // The first caller gets the real work; after that the queue gets a routine that merely waits
    // for the load in progress.
    if (!loadPrepared) return GetDefaultLoader();
    return WaitUntilDone(shared_from_this());
}

std::string LoadableObject::GetProgressBytesString() const {
    // For example, progress 0.5 with a content_length of 3145728 gives "1.5/3 Mb".
    if (content_length == 0) return {};
    return BytesToString(static_cast<std::int64_t>(progress() * static_cast<double>(content_length)),
                         content_length);
}

namespace {
// The shortest decimal text of a number rounded to 2 decimals: 1.5, 10.25, 100.
std::string TwoDecimals(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", std::round(value * 100.0) / 100.0);
    std::string s = buf;
    // Trimming needs the point as a stop: "100.00" loses its zeros down to "100.", then the point,
    // and keeps the zeros of 100.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A tiny negative value prints as "-0.00" and is trimmed to "-0".
    if (s == "-0") s = "0";
    return s;
}
}  // namespace

std::string LoadableObject::BytesToString(std::int64_t current, std::int64_t total) {
    // The unit is chosen from the total alone and used for both numbers, so 512 of 2048 reads
    // "0.5/2 Kb".
    static const char* const units[] = {"b", "Kb", "Mb", "Gb", "Tb"};
    int a = 0;
    // No logarithm of 0 or less; 1024^4 and above stays in Tb.
    if (total > 0) {
        // Narrowing to float rounds a quotient that falls a hair below a whole number up to it, so
        // an exact power of 1024 gets its own unit instead of 1024 of the smaller one.
        const float log = static_cast<float>(std::log(static_cast<double>(total)) / std::log(1024.0));
        a = std::clamp(static_cast<int>(std::floor(log)), 0, 4);
    }
    const double div = std::pow(1024.0, a);
    return TwoDecimals(static_cast<double>(current) / div) + "/" + TwoDecimals(static_cast<double>(total) / div) +
           " " + units[a];
}

// A syntax check only, walking i from left to right over host, optional port and the rest. The
// scheme must be in lower case.
bool LoadableObject::IsValidURL() const {
    const std::string& url = identifier_;
    const std::string scheme = "https://";
    if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) return false;
    std::size_t i = scheme.size();
    std::size_t hostStart = i;
    while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '.' || url[i] == '-'))
        ++i;
    // The empty-host test comes first, so url[i - 1] is a host character.
    if (i == hostStart || url[hostStart] == '.' || url[i - 1] == '.') return false;
    if (i < url.size() && url[i] == ':') {
        std::size_t portStart = ++i;
        while (i < url.size() && std::isdigit(static_cast<unsigned char>(url[i]))) ++i;
        if (i == portStart) return false;
    }
    // Only a path, query or fragment may follow the host and port; a "user@host" form is refused
    // here at the '@'.
    if (i < url.size() && url[i] != '/' && url[i] != '?' && url[i] != '#') return false;
    for (; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        // Spaces, control characters and non-ASCII bytes must arrive percent-encoded.
        if (c <= 0x20 || c >= 0x7f || c == '\\' || c == '"' || c == '<' || c == '>') return false;
    }
    return true;
}

// Queues the loadable when the target is on its list and the scene really changes. An unset list
// reads as empty here, which means every scene, so IsValid has to be checked beforehand. The reply
// is Skipped even after queueing.
OfferReply LoadableObject::TryShow(const std::string& current_scene, const std::string& target_scene) {
    if (current_scene != target_scene) {
        const auto& scenes = ScenesList();
        if (scenes.empty() || std::find(scenes.begin(), scenes.end(), target_scene) != scenes.end())
            SceneLoaderBase::AddLoadable(shared_from_this());
    }
    return OfferReply::Skipped;
}

LoadableObject& LoadableObject::SetNecessaryFor(std::vector<std::string> scenes) {
    if (isDone_) return *this;
    auto running = SceneLoaderBase::GetTransitionHandler();
    // A transition already heading for a listed scene gets the loadable directly; otherwise it is
    // registered as an offer for later transitions.
    if (running && (scenes.empty() || std::find(scenes.begin(), scenes.end(), running->target_scene) != scenes.end())) {
        SceneLoaderBase::AddLoadable(shared_from_this());
        if (dependent_scenes) SceneLoaderBase::RemoveOffer(this);
    } else if (!dependent_scenes) {
        SceneLoaderBase::AddOffer(shared_from_this());
    }
    // Assigned last, because the branches above read the old value to tell a first call from a
    // repeated one.
    dependent_scenes = std::move(scenes);
    return *this;
}

LoadableObject& LoadableObject::ClearNecessaryAll() {
    // Takes the loadable out of both the registry and the queue; with the list reset, IsValid is
    // false as well.
    if (isDone_) return *this;
    SceneLoaderBase::RemoveOffer(this);
    SceneLoaderBase::RemoveLoadable(shared_from_this());
    dependent_scenes.reset();
    return *this;
}

// --- LoadableEnumerator

LoadableObject::LoadableEnumerator::LoadableEnumerator(engine::Routine routine, std::string identifier)
    : LoadableObject(std::move(identifier)), routine_(std::move(routine)) {}

// One sweep lasts 1 / 0.3, about 3.3 seconds: at 5 s the value is 1.5 and the result 0.5. The
// subtraction is done in double, so the fraction stays fine after a long run.
float LoadableObject::LoadableEnumerator::progress() const {
    const double v = engine::Time::timeAsDouble() * 0.3;
    return static_cast<float>(v - std::floor(v));
}

// --- LoadableAsyncOperation

LoadableAsyncOperation::LoadableAsyncOperation(std::shared_ptr<engine::AsyncOperation> op) : operation(std::move(op)) {
    // Without an operation the wrapper counts as disposed and therefore done, so nobody waits on
    // it.
    if (!operation) {
        disposed = true;
        return;
    }
    // The identifier comes from the operation's address, so two wrappers of one operation share
    // it.
    hashCode = std::to_string(std::hash<const void*>{}(operation.get()));
}

engine::Routine LoadableAsyncOperation::GetEnumerator() {
    auto self = shared_from_this();
    // The pointer is a parameter, not a capture: captures live in the lambda object, which is gone
    // after this statement, while parameters are copied into the coroutine frame.
    return [](std::shared_ptr<LoadableAsyncOperation> s) -> engine::Routine {
        while (!s->disposed && s->operation && !s->operation->isDone()) co_await engine::NextFrame{};
    }(self);
}

LoadableAsyncOperation& LoadableAsyncOperation::OnComplete(std::function<void(engine::AsyncOperation*)> onComplete) {
    if (!onComplete) throw ArgumentNullException("onComplete");
    // The callback runs at once here and may receive a null pointer.
    if (disposed || !operation) {
        onComplete(operation.get());
        return *this;
    }
    if (operation->isDone()) {
        onComplete(operation.get());
        return *this;
    }
    // Dispose only sets a flag and leaves this handler in place, so the callback can still run
    // after it.
    operation->completed.Add([cb = std::move(onComplete)](engine::AsyncOperation& op) { cb(&op); });
    return *this;
}

LoadableAsyncOperation& LoadableAsyncOperation::LoadForNextScene() {
    SceneLoaderBase::AddLoadable(shared_from_this());
    return *this;
}

std::shared_ptr<LoadableAsyncOperation> LoadableExtensions::OnComplete(
    std::shared_ptr<engine::AsyncOperation> operation, std::function<void(engine::AsyncOperation*)> onComplete) {
    // A null operation is accepted: the callback then runs immediately with null.
    auto loadable = std::make_shared<LoadableAsyncOperation>(std::move(operation));
    loadable->OnComplete(std::move(onComplete));
    return loadable;
}

}  // namespace KIV
