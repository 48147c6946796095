/*
 * Wraps the Remote Config library in a service that signals once when its first fetch has ended.
 * The constructor activates values fetched earlier, then fetches and activates new ones; Complete
 * marks the shared state done and queues the listeners. GetEnumerator and AddOnUpdated both wait
 * for that point, which a failed fetch reaches too. The getters ask the library at the time of the
 * call, so they do not wait for the fetch.
 */
#include "services/remoteconfig/ConfigService.h"

#include <limits>
#include <stdexcept>

#include "core/NextFrameCall.h"
#include "core/UsedAssemblies.h"
#include "engine/tasks/Routine.h"
#include "outside/remoteconfig/RemoteConfig.h"

namespace KIV::Services {

namespace {

outside::remoteconfig::RemoteConfig& Sdk() { return outside::remoteconfig::RemoteConfig::DefaultInstance(); }

// Deeper than the limit, counting brackets outside strings.
bool TooDeep(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // With a limit of 2, the third nested opening bracket ends the scan.
            if (++depth > limit) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// The reader keeps positive integers unsigned; the contract is signed 64 bits, and beyond that a double.
void NormaliseNumbers(nlohmann::ordered_json& j) {
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        // 5 becomes a signed 5, while 9223372036854775808, one above the signed maximum, becomes a
        // double.
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            j = static_cast<std::int64_t>(u);
        else
            j = static_cast<double>(u);
    } else if (j.is_structured()) {
        for (auto& member : j) NormaliseNumbers(member);
    }
}

}  // namespace

void ConfigService::State::Complete() {
    // AddOnUpdated takes the same lock, so a listener is either in the list by now or sees isDone
    // and is queued there; none falls in between.
    std::lock_guard lock(mutex);
    isDone = true;
    // One queued action per listener, so one that throws leaves the others to run, in order.
    for (auto& listener : listeners) NextFrameCall::Add(Action(std::move(listener)));
    listeners.clear();
}

ConfigService::ConfigService() {
    // The callbacks own the state through this copy, so it stays valid if the service is destroyed
    // before the fetch ends.
    std::shared_ptr<State> state = state_;
    Sdk().ActivateAsync([state](bool) { Sdk().FetchAndActivateAsync([state](bool) { state->Complete(); }); });
}

engine::Routine ConfigService::GetEnumerator() {
    // The frame's parameter keeps the state alive and the predicate holds a plain pointer: a shared
    // pointer copied into the awaited predicate lost a count in the sanitizer build.
    return [](std::shared_ptr<State> state) -> engine::Routine {
        const State* raw = state.get();
        co_await engine::WaitWhile([raw] { return !raw->isDone.load(); });
    }(state_);
}

void ConfigService::AddOnUpdated(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(state_->mutex);
    if (state_->isDone)
        NextFrameCall::Add(Action(std::move(action)));
    else
        state_->listeners.push_back(std::move(action));
}

void ConfigService::RemoveOnUpdated(std::function<void()> action) {
    // std::function objects cannot be compared, so only listeners given as plain function pointers
    // can be found; for a lambda the call does nothing.
    auto* fn = action.target<void (*)()>();
    if (!fn) return;
    std::lock_guard lock(state_->mutex);
    auto& list = state_->listeners;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        auto* other = it->target<void (*)()>();
        if (other && *other == *fn) {
            // Removes one entry, the latest: A, B, A becomes A, B. The base of the next reverse
            // iterator points at the found element itself.
            list.erase(std::next(it).base());
            return;
        }
    }
}

std::string ConfigService::GetString(const std::string& key) { return Sdk().GetValue(key).StringValue(); }

bool ConfigService::GetBool(const std::string& key) { return Sdk().GetValue(key).BooleanValue(); }

std::int32_t ConfigService::GetInt(const std::string& key) {
    std::int64_t v = Sdk().GetValue(key).LongValue();
    // 2147483648 throws here instead of wrapping to a negative number.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("Value was either too large or too small for an Int32: " + std::to_string(v));
    return static_cast<std::int32_t>(v);
}

std::optional<nlohmann::ordered_json> ConfigService::ParseDictionary(const std::string& text) {
    // Testing the depth before parsing also bounds the recursion in NormaliseNumbers.
    if (text.empty() || TooDeep(text, kMaxJsonDepth)) return std::nullopt;
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    // Malformed text gives no value, while valid JSON of another kind, such as [1], throws below.
    if (j.is_discarded()) return std::nullopt;
    if (!j.is_object()) throw std::invalid_argument("Unable to cast the JSON value to a dictionary: not an object");
    NormaliseNumbers(j);
    return j;
}

std::optional<nlohmann::ordered_json> ConfigService::GetValueDictionary(const std::string& key) {
    return ParseDictionary(GetString(key));
}

std::map<std::string, std::string> ConfigService::GetDictionary(const std::string& key) {
    std::map<std::string, std::string> out;
    // Strings lose their quotes and other values keep their JSON text: {"a":"x","b":[1,2]} gives x
    // for a and [1,2] for b. Without a dictionary the map stays empty.
    if (auto j = GetValueDictionary(key))
        for (auto& [name, value] : j->items()) out.emplace(name, value.is_string() ? value.get<std::string>() : value.dump());
    return out;
}

void ConfigService::Register() {
    UsedAssemblies::Register<RemoteConfig::IService>(RemoteConfig::kServiceModule, RemoteConfig::kServiceTypeName,
                                                     [] { return std::make_shared<ConfigService>(); });
}

namespace {
// Runs during static initialization, so the service is registered by name without an explicit
// call.
const bool registered = (ConfigService::Register(), true);
}

}  // namespace KIV::Services
