#pragma once
// Remote configuration values by key from a pluggable service: on mobile the configuration service of
// the services layer, found by its registered type name; elsewhere, or when that cannot be built, a
// service whose every lookup fails, so callers get their defaults.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Loadable.h"

namespace KIV::Services {

class RemoteConfig {
  public:
    // The later service registers itself as an IService under this name:
    //   UsedAssemblies::Register<RemoteConfig::IService>(RemoteConfig::kServiceModule,
    //       RemoteConfig::kServiceTypeName, [] { return std::make_shared<ConfigService>(); });
    static constexpr const char* kServiceModule = "KIV.Game";
    static constexpr const char* kServiceTypeName = "KIV.Services.ConfigService";

    // A missing or unusable key throws (KeyNotFound for a missing one).
    class IService : public ILoadable {
      public:
        virtual void AddOnUpdated(std::function<void()> action) = 0;
        virtual void RemoveOnUpdated(std::function<void()> action) = 0;
        virtual std::string GetString(const std::string& key) = 0;
        virtual std::int32_t GetInt(const std::string& key) = 0;
        virtual bool GetBool(const std::string& key) = 0;
        virtual std::map<std::string, std::string> GetDictionary(const std::string& key) = 0;
        // The value as a JSON object with its members in text order and typed values (numbers with a
        // point or exponent, or beyond 64 bits, as doubles; others as 64-bit integers); none for an
        // empty or unreadable text. A service without typed values throws KeyNotFound.
        virtual std::optional<nlohmann::ordered_json> GetValueDictionary(const std::string& key);
    };

    class KeyNotFound : public std::out_of_range {
      public:
        explicit KeyNotFound(const std::string& key) : std::out_of_range(key) {}
    };

    // Always done; every lookup fails with KeyNotFound(key).
    class InvalidService : public IService {
      public:
        std::string identifier() const override { return "RemoteConfig update"; }
        bool isDone() const override { return true; }
        float progress() const override { return 1.0f; }
        std::string GetProgressBytesString() const override { return {}; }
        engine::Routine GetEnumerator() override { return {}; }
        void Dispose() override {}
        void AddOnUpdated(std::function<void()>) override {}
        void RemoveOnUpdated(std::function<void()>) override {}
        std::string GetString(const std::string& key) override { throw KeyNotFound(key); }
        std::int32_t GetInt(const std::string& key) override { throw KeyNotFound(key); }
        bool GetBool(const std::string& key) override { throw KeyNotFound(key); }
        std::map<std::string, std::string> GetDictionary(const std::string& key) override { throw KeyNotFound(key); }
    };

    // Created on first use and kept for the run.
    static std::shared_ptr<IService> GetService();
    static bool IsUpdated();
    // At once when the service is done, else when it reports.
    static void Update(std::function<void()> action);
    // The next transition waits for the service.
    static void UpdateWhileSceneLoading();

    static std::string GetString(const std::string& key, std::string defaultValue = {}, bool throwOnNotFound = false);
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0, bool throwOnNotFound = false);
    static bool GetBool(const std::string& key, bool defaultValue = false, bool throwOnNotFound = false);
    static std::map<std::string, std::string> GetDictionary(const std::string& key,
                                                            std::map<std::string, std::string> defaultValue = {},
                                                            bool throwOnNotFound = false);
    // A failure gives none (or is thrown on when asked); a missing dictionary passes through as none.
    static std::optional<nlohmann::ordered_json> GetValueDictionary(const std::string& key,
                                                                    bool throwOnNotFound = false);
    static void Reset();

  private:
    static std::shared_ptr<IService> service;
};

}  // namespace KIV::Services
