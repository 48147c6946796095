#pragma once
// Where a per-language file lives: a prefix (a resource path, a web address,
// empty, or "main" for the settings' shared storage), the language part and a
// postfix.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Languages.h"
#include "core/SettingsTypes.h"
#include "engine/platform/Application.h"

namespace KIV {

class PathInfo {
  public:
    static constexpr const char* main_project_folder = "main";
    static constexpr const char* separator = "/";
    static constexpr const char* postfix_bundles = "Bundles";
    static constexpr const char* android_unified = "Android";
    static constexpr const char* ios_unified = "iOS";
    static constexpr const char* osx_standalone_unified = "StandaloneOSX";
    static constexpr const char* windows_standalone_unified = "StandaloneWindows";
    static constexpr std::uint32_t without_version_folder = 4294967295u;

    std::string prefix;
    std::string postfix;

    PathInfo() = default;
    PathInfo(std::string prefix, std::string postfix) : prefix(std::move(prefix)), postfix(std::move(postfix)) {}
    PathInfo(const char* prefix, const char* postfix) : PathInfo(std::string(prefix), std::string(postfix)) {}
    // Prefix empty when unique, else "main". Only a real bool picks this form, never a text.
    template <class B>
    requires std::same_as<B, bool> PathInfo(std::string postfix, B unique)
        : prefix(unique ? "" : main_project_folder), postfix(std::move(postfix)) {}
    explicit PathInfo(const PathInfoData& stored) : prefix(stored.prefix), postfix(stored.postfix) {}

    bool IsUnique() const { return prefix != main_project_folder; }
    void SetUnique(bool unique) { prefix = unique ? "" : main_project_folder; }

    // None when local languages are allowed and the language is stored locally; else the shared storage
    // path for "main", else the prefix.
    std::optional<std::string> GetRoot(Language lang = Language::None, bool allow_local_lang = true) const;
    // The root as a built-in resource folder: a remote root of a locally stored language keeps only its
    // last folder ("https://host/Texts/" gives "Texts/").
    std::optional<std::string> GetRootForResource(Language lang, bool allow_local_lang = true,
                                                  bool force_local = false) const;
    std::string PathResource(Language lang, bool allow_local_lang = true, bool force_local = false) const;

    std::string Path(Language lang, std::string_view local_root, std::string_view platform_folder,
                     std::string_view version_folder, bool allow_editor_redirect, bool allow_local_lang) const;
    std::string Path(Language lang = Language::None) const;
    std::string Path(Language lang, std::string_view platform_folder, std::string_view version_folder,
                     bool allow_editor_redirect = true) const;
    std::string ToString() const;

    bool IsHttps(Language lang, bool allow_local_lang) const;
    bool IsLocal(Language lang, bool allow_local_lang) const;

    static std::string GetPlatformFolderName(engine::RuntimePlatform platform);
    static std::string GetPlatformFolderName();
    // There is no asset-bundle cache in this build: nothing to clear.
    static void ClearOtherCachedVersions(std::string_view bundle_path, std::string_view version_hash);

    friend bool operator==(const PathInfo& a, const PathInfo& b) {
        return a.prefix == b.prefix && a.postfix == b.postfix;
    }
    std::size_t Hash() const;
};

// Two absent paths are equal; an absent and a present one are not.
bool Equals(const PathInfo* a, const PathInfo* b);

}  // namespace KIV

template <>
struct std::hash<KIV::PathInfo> {
    std::size_t operator()(const KIV::PathInfo& p) const noexcept { return p.Hash(); }
};
