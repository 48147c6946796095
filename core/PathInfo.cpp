/*
 * Builds file locations from a prefix, optional folders, the lower-case language name and a
 * postfix. GetRoot decides first whether a language has a root of its own; Path then uses that
 * root, or the local root when there is none. PathResource follows a separate rule that can
 * shorten the root to a built-in resource folder. The HTTPS test looks at the root alone, so
 * folders and postfix do not affect it.
 */
#include "core/PathInfo.h"

#include <functional>

#include "core/ETransform.h"
#include "core/KIVSettings.h"

namespace KIV {

namespace {

std::string LanguagePart(Language lang) {
    if (lang == Language::None) return {};
    return Extensions::LowerName(Languages::Name(lang));
}

// substr stops at the end of s, so a text shorter than the prefix compares unequal.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

std::optional<std::string> PathInfo::GetRoot(Language lang, bool allow_local_lang) const {
    // No root makes Path build on local_root instead, whatever the prefix says.
    if (allow_local_lang && Languages::IsLocalStorage(lang)) return std::nullopt;
    if (prefix == main_project_folder) return KIVSettings::settings().global_bundle_storage_path;
    return prefix;
}

std::optional<std::string> PathInfo::GetRootForResource(Language lang, bool allow_local_lang,
                                                        bool force_local) const {
    std::string root;
    if (prefix == main_project_folder)
        root = KIVSettings::settings().global_bundle_storage_path;
    else if (prefix.empty())
        return std::nullopt;
    else
        root = prefix;
    if (!force_local && !(allow_local_lang && Languages::IsLocalStorage(lang))) return root;
    // The same folder among the built-in resources: keep the part after the last-but-one "/".
    std::size_t last = root.rfind('/');
    // A slash at index 0 has nothing before it, and last - 1 would not be a usable search
    // position.
    if (last == std::string::npos || last == 0) return root;
    std::size_t previous = root.rfind('/', last - 1);
    if (previous == std::string::npos) return root;
    // "a/b/c/" gives "c/", while "a/b/c" without the closing slash gives "b/c".
    return root.substr(previous + 1);
}

std::string PathInfo::PathResource(Language lang, bool allow_local_lang, bool force_local) const {
    // A missing root counts as empty text, leaving just the language part and postfix.
    return GetRootForResource(lang, allow_local_lang, force_local).value_or("") + LanguagePart(lang) + postfix;
}

std::string PathInfo::Path(Language lang, std::string_view local_root, std::string_view platform_folder,
                           std::string_view version_folder, bool allow_editor_redirect,
                           bool allow_local_lang) const {
    // The editor's redirection to a local bundle buffer has no editor settings to read here: the player's
    // editor bridge never redirects.
    (void)allow_editor_redirect;
    std::string out;
    std::optional<std::string> root = GetRoot(lang, allow_local_lang);
    if (root && !root->empty()) {
        out = *root;
        if (!platform_folder.empty()) out += std::string(platform_folder) + separator;
        if (!version_folder.empty()) out += std::string(version_folder) + separator;
    } else {
        // The version folder is left out on this branch: "/data" with "AndroidBundles" and "12"
        // gives "/data/AndroidBundles/".
        if (!local_root.empty()) out += std::string(local_root) + separator;
        if (!platform_folder.empty()) out += std::string(platform_folder) + separator;
    }
    return out + LanguagePart(lang) + postfix;
}

std::string PathInfo::Path(Language lang) const {
    return Path(lang, engine::Application::streamingAssetsPath(), GetPlatformFolderName(),
                KIVSettings::settings().global_assets_version_folder(), true, true);
}

std::string PathInfo::Path(Language lang, std::string_view platform_folder, std::string_view version_folder,
                           bool allow_editor_redirect) const {
    return Path(lang, engine::Application::streamingAssetsPath(), platform_folder, version_folder,
                allow_editor_redirect, true);
}

std::string PathInfo::ToString() const { return Path(Language::None, "", "", "", false, true); }

bool PathInfo::IsHttps(Language lang, bool allow_local_lang) const {
    std::optional<std::string> root = GetRoot(lang, allow_local_lang);
    return root && StartsWith(*root, "https://");
}

bool PathInfo::IsLocal(Language lang, bool allow_local_lang) const { return !IsHttps(lang, allow_local_lang); }

std::string PathInfo::GetPlatformFolderName(engine::RuntimePlatform platform) {
    using engine::RuntimePlatform;
    std::string name;
    // Editor and player of one desktop system share a folder, so WindowsEditor and WindowsPlayer
    // both give "StandaloneWindowsBundles". Other platforms use the engine's own name with the
    // same ending.
    switch (platform) {
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::OSXPlayer:
            name = osx_standalone_unified;
            break;
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
            name = windows_standalone_unified;
            break;
        case RuntimePlatform::IPhonePlayer:
            name = ios_unified;
            break;
        case RuntimePlatform::Android:
            name = android_unified;
            break;
        default:
            name = engine::RuntimePlatformName(platform);
            break;
    }
    return name + postfix_bundles;
}

std::string PathInfo::GetPlatformFolderName() { return GetPlatformFolderName(engine::Application::platform()); }

void PathInfo::ClearOtherCachedVersions(std::string_view, std::string_view) {}

std::size_t PathInfo::Hash() const {
    std::size_t h = std::hash<std::string>()(prefix);
    // Mixing in shifted copies of the first hash makes the order count, so swapping prefix and
    // postfix normally gives another value. The fields must stay those that operator== compares,
    // or equal paths could hash differently.
    return h ^ (std::hash<std::string>()(postfix) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

bool Equals(const PathInfo* a, const PathInfo* b) {
    // With at least one null, comparing the pointers is true only when both are null, and neither
    // is dereferenced.
    if (!a || !b) return a == b;
    return *a == *b;
}

}  // namespace KIV
