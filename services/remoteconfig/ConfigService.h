#pragma once
// The remote-configuration service behind the core's RemoteConfig facade on
// phones: activates the values of an earlier run, fetches and activates new
// ones, then tells its listeners at the next frame on the main thread. The
// SDK's completions may come on a worker thread; one lock guards the
// listeners and the done flag so none is lost in between.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/RemoteConfig.h"

namespace KIV::Services {

class ConfigService : public RemoteConfig::IService {
  public:
    // Deeper JSON than this is refused as unreadable.
    static constexpr int kMaxJsonDepth = 64;

    // Starts the update chain.
    ConfigService();

    std::string identifier() const override { return "Remote Config update"; }
    bool isDone() const override { return state_->isDone.load(); }
    float progress() const override { return isDone() ? 1.0f : 0.0f; }
    bool keepWaiting() const { return !isDone(); }
    std::string GetProgressBytesString() const override { return {}; }
    // Waits while the update runs.
    engine::Routine GetEnumerator() override;
    void Dispose() override {}

    // Each listener runs once, at the next frame after the update (at once queued when done already).
    void AddOnUpdated(std::function<void()> action) override;
    // std::function has no equality: only a plain function pointer can be found again and removed.
    void RemoveOnUpdated(std::function<void()> action) override;

    std::string GetString(const std::string& key) override;
    bool GetBool(const std::string& key) override;
    // Throws std::overflow_error outside the 32-bit range.
    std::int32_t GetInt(const std::string& key) override;
    // Member texts: strings as they are, other values as their JSON text; an empty map for none.
    std::map<std::string, std::string> GetDictionary(const std::string& key) override;
    // None for empty, unreadable or too deep text; throws std::bad_cast-like
    // std::invalid_argument for valid JSON that is not an object.
    std::optional<nlohmann::ordered_json> GetValueDictionary(const std::string& key) override;

    // Parses a remote text as GetValueDictionary does.
    static std::optional<nlohmann::ordered_json> ParseDictionary(const std::string& text);

    // Registers the type under the facade's name (also done at start-up of the library).
    static void Register();

  private:
    struct State {
        std::mutex mutex;
        std::atomic<bool> isDone{false};
        std::vector<std::function<void()>> listeners;
        void Complete();
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace KIV::Services
