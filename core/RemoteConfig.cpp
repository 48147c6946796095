/*
 * Looks up configuration values through one shared service and gives the caller's default when a
 * lookup fails. GetService chooses and keeps the service; the typed getters hand their lookup to
 * the Get template, which decides between throwing and defaulting. A lookup does not wait for the
 * service to finish, so callers that need updated values go through Update or
 * UpdateWhileSceneLoading.
 */
#include "core/RemoteConfig.h"

#include "core/SceneLoaderBase.h"
#include "core/UsedAssemblies.h"
#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"

namespace KIV::Services {

std::shared_ptr<RemoteConfig::IService> RemoteConfig::service;

std::shared_ptr<RemoteConfig::IService> RemoteConfig::GetService() {
    if (service) return service;
    if (engine::Application::isMobilePlatform()) {
        try {
            auto type = UsedAssemblies::TryGetType(kServiceModule, kServiceTypeName);
            if (!type) throw std::runtime_error(std::string("type ") + kServiceTypeName + " not found");
            // The type was found by name alone, so its interface is checked before an object is
            // created from it.
            if (!type->Is(typeid(IService))) throw std::runtime_error(std::string(kServiceTypeName) + " is not an IService");
            service = type->Create<IService>();
            if (!service) throw std::runtime_error(std::string(kServiceTypeName) + " could not be created");
        } catch (const std::exception& e) {
            engine::Log::Exception(e, "RemoteConfig");
            service = nullptr;
        }
    }
    // The fallback is kept like a real service, so a failed creation is not tried again until
    // Reset. Callers never get a null pointer.
    if (!service) service = std::make_shared<InvalidService>();
    return service;
}

// Does not create the service: the answer stays false until some other call has done so.
bool RemoteConfig::IsUpdated() { return service && service->isDone(); }

void RemoteConfig::Update(std::function<void()> action) {
    if (!action) return;
    auto s = GetService();
    // InvalidService is always done, so its empty AddOnUpdated never swallows an action here.
    if (s->isDone())
        action();
    else
        s->AddOnUpdated(std::move(action));
}

void RemoteConfig::UpdateWhileSceneLoading() { SceneManagement::SceneLoaderBase::AddLoadable(GetService()); }

namespace {
template <class T, class Lookup>
T Get(T defaultValue, bool throwOnNotFound, Lookup lookup) {
    // Outside the try block, so the service's own exception reaches the caller unchanged.
    if (throwOnNotFound) return lookup(*RemoteConfig::GetService());
    try {
        return lookup(*RemoteConfig::GetService());
    } catch (const std::exception&) {
        return defaultValue;
    }
}
}  // namespace

std::string RemoteConfig::GetString(const std::string& key, std::string defaultValue, bool throwOnNotFound) {
    return Get<std::string>(std::move(defaultValue), throwOnNotFound, [&](IService& s) { return s.GetString(key); });
}

std::int32_t RemoteConfig::GetInt(const std::string& key, std::int32_t defaultValue, bool throwOnNotFound) {
    return Get<std::int32_t>(defaultValue, throwOnNotFound, [&](IService& s) { return s.GetInt(key); });
}

bool RemoteConfig::GetBool(const std::string& key, bool defaultValue, bool throwOnNotFound) {
    return Get<bool>(defaultValue, throwOnNotFound, [&](IService& s) { return s.GetBool(key); });
}

std::map<std::string, std::string> RemoteConfig::GetDictionary(const std::string& key,
                                                               std::map<std::string, std::string> defaultValue,
                                                               bool throwOnNotFound) {
    return Get<std::map<std::string, std::string>>(std::move(defaultValue), throwOnNotFound,
                                                   [&](IService& s) { return s.GetDictionary(key); });
}

std::optional<nlohmann::ordered_json> RemoteConfig::GetValueDictionary(const std::string& key, bool throwOnNotFound) {
    return Get<std::optional<nlohmann::ordered_json>>(std::nullopt, throwOnNotFound,
                                                      [&](IService& s) { return s.GetValueDictionary(key); });
}

std::optional<nlohmann::ordered_json> RemoteConfig::IService::GetValueDictionary(const std::string& key) {
    // InvalidService does not override this and relies on it to fail like its other lookups.
    throw KeyNotFound(key);
}

// Drops only this reference; whoever still holds the old service keeps it alive. The next
// GetService chooses afresh.
void RemoteConfig::Reset() { service = nullptr; }

ENGINE_RESET_HOOK(RemoteConfig, &RemoteConfig::Reset);

}  // namespace KIV::Services
