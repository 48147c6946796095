#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SceneOffer.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/tasks/Routine.h"

namespace KIV {

// Work a scene transition waits for. Its routine (GetEnumerator) does the work; disposing abandons it,
// after which it counts as done. A loadable reports isDone by the time its routine ends, also when
// loading failed.
class ILoadable {
  public:
    virtual ~ILoadable() = default;
    virtual std::string identifier() const = 0;
    virtual bool isDone() const = 0;
    virtual float progress() const = 0;
    // Empty when no byte count is known.
    virtual std::string GetProgressBytesString() const = 0;
    // The routine that loads it; an invalid routine for none.
    virtual engine::Routine GetEnumerator() = 0;
    virtual void Dispose() = 0;
};

// The base of loadables: loads once, for the next transition, at once on the persistent task host, or
// on the first transition when asked in "InitScene". It can also act as a scene offer (priority 40)
// that queues it on the transitions whose target needs it. Make instances with std::make_shared: the
// queue and the offer registry hold them by shared pointer.
class LoadableObject : public ILoadable,
                       public SceneManagement::ISceneOffer,
                       public std::enable_shared_from_this<LoadableObject> {
  public:
    static constexpr std::uint8_t modeNotLoad = 0;
    static constexpr std::uint8_t modeLoadAsync = 1;
    static constexpr std::uint8_t modeLoadForNextScene = 2;

    // A loadable over a routine whose real progress is unknown: its progress is a sawtooth of game time.
    class LoadableEnumerator;
    // Waits while the loadable is not done.
    static engine::Routine WaitUntilDone(std::shared_ptr<const ILoadable> loadable);

    explicit LoadableObject(std::string identifier);

    std::string identifier() const override { return identifier_; }
    bool isDone() const override { return isDone_; }
    std::string GetProgressBytesString() const override;
    engine::Routine GetEnumerator() override;
    void Dispose() override { isDone_ = true; }

    LoadableObject& LoadForNextScene();
    LoadableObject& Preload() { return LoadForNextScene(); }
    LoadableObject& SetNecessaryAll() { return LoadForNextScene(); }
    LoadableObject& LoadAsync();
    LoadableObject& LoadOnZeroScene();
    LoadableObject& SetNecessaryFor(std::vector<std::string> scenes);
    LoadableObject& ClearNecessaryAll();
    // isDone false, the work (a failure is logged with the prefix "Loadable"), then isDone true.
    engine::Routine GetDefaultLoader();

    static std::string BytesToString(std::int64_t current, std::int64_t total);
    bool IsValidURL() const;

    // --- As a scene offer
    int priority() override { return 40; }
    bool IsEmpty() override { return false; }
    bool IsValid() override { return !isDone_ && dependent_scenes.has_value(); }
    SceneManagement::OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;
    std::vector<std::string> ScenesList() override { return dependent_scenes.value_or(std::vector<std::string>{}); }
    std::string OfferScene() override { return {}; }

    std::uint8_t loadMode = modeNotLoad;
    bool loadPrepared = false;
    // The scenes that need it (empty: every scene), or none.
    std::optional<std::vector<std::string>> dependent_scenes;
    // Size of the whole download in bytes; 0 means unknown.
    std::int64_t content_length = 0;

  protected:
    // The actual work.
    virtual engine::Routine GetInstruction() = 0;

    std::string identifier_;
    bool isDone_ = false;

  private:
    static engine::Routine DefaultLoader(std::shared_ptr<LoadableObject> self);
};

class LoadableObject::LoadableEnumerator : public LoadableObject {
  public:
    LoadableEnumerator(engine::Routine routine, std::string identifier);
    float progress() const override;

  protected:
    engine::Routine GetInstruction() override { return std::move(routine_); }

  private:
    engine::Routine routine_;
};

// A loadable over an engine asynchronous operation; it is its own routine.
class LoadableAsyncOperation : public ILoadable, public std::enable_shared_from_this<LoadableAsyncOperation> {
  public:
    explicit LoadableAsyncOperation(std::shared_ptr<engine::AsyncOperation> operation);

    std::string identifier() const override { return hashCode; }
    bool isDone() const override { return disposed || (operation && operation->isDone()); }
    float progress() const override { return operation ? operation->progress() : 0.0f; }
    std::string GetProgressBytesString() const override { return {}; }
    engine::Routine GetEnumerator() override;
    void Dispose() override { disposed = true; }
    void Reset() { disposed = false; }

    // Throws ArgumentNullException("onComplete") for an empty callback.
    LoadableAsyncOperation& OnComplete(std::function<void(engine::AsyncOperation*)> onComplete);
    LoadableAsyncOperation& LoadForNextScene();

    std::shared_ptr<engine::AsyncOperation> operation;
    std::string hashCode;
    bool disposed = false;
};

namespace LoadableExtensions {
std::shared_ptr<LoadableAsyncOperation> OnComplete(std::shared_ptr<engine::AsyncOperation> operation,
                                                   std::function<void(engine::AsyncOperation*)> onComplete);
}

namespace SceneManagement {

// One run of the loadables queue inside a transition: one loadable after the other, a combined
// progress through OnLoadProgressChange and, while a loadable reports bytes, a download message.
class LoadResources : public std::enable_shared_from_this<LoadResources> {
  public:
    LoadResources();
    engine::Routine Run();
    // Moves the reported progress toward this loadable's band, at most one whole bar a second.
    void UpdateLoadPercent(float progress);
    void HandleMessage(const std::string& bytes);

    bool continueLoad = true;
    float done_percent = 0.0f;
    float load_percent = 0.0f;
    std::string loading_message;
    bool service_mes = false;

  private:
    static engine::Routine Body(std::shared_ptr<LoadResources> self);
};

}  // namespace SceneManagement

}  // namespace KIV
