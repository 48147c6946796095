#pragma once
// The built-in resource store: assets addressed by their path below an asset
// root, without the file extension ("Images/Logo", "LanguageText/Text_English").
// Each resource type registers a loader for its file extensions; later layers
// (sprites, textures, clips, fonts, templates, controllers) add their own.
// Loaded resources are cached per (type, path) until UnloadUnusedAssets or Reset.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace engine {

// What a loader gets: the file found for a resource path.
struct ResourceFile {
    std::string path;            // resource path without extension, '/' separated ("Texts/Intro")
    std::string name;            // last segment of path ("Intro")
    std::string extension;       // the matched extension, with dot (".json", ".prefab.json")
    std::filesystem::path file;  // the full file path on disk

    std::string ReadText() const;  // throws std::runtime_error when unreadable
    std::vector<std::uint8_t> ReadBytes() const;
};

// Thrown by a loader whose failure a caller further up reports (a nested load
// of the same kind): Resources logs nothing for it and answers null.
class SilentLoadFailure : public std::runtime_error {
  public:
    SilentLoadFailure() : std::runtime_error("failure reported by the caller") {}
};

class Resources {
  public:
    // A loader returns the resource, or throws (std::exception) with a message saying
    // what is wrong and where inside the file; Resources turns that into one error line
    // naming the file. Returning null also fails the load (with a generic error line).
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const ResourceFile&)>;

    // Extensions include the dot and may be compound (".prefab.json"). For LoadAll a
    // file belongs to the longest registered extension it ends with, so "a.prefab.json"
    // is a Prefab, not a TextAsset. Registering the same type and extension again
    // replaces the loader.
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader,
                               std::string typeName = {}) {
        RegisterErased(std::type_index(typeid(T)), std::move(extensions), std::move(typeName),
                       [fn = std::move(loader)](const ResourceFile& f) -> std::shared_ptr<void> {
                           return std::static_pointer_cast<void>(fn(f));
                       });
    }

    // Null (and one error line naming the path) when nothing of type T is at path.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path, true));
    }
    // Like Load, but a missing resource is silent (a failing file still logs).
    template <class T>
    static std::shared_ptr<T> TryLoad(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path, false));
    }
    // Every resource of type T in folder and its subfolders, ordered by path. A path
    // naming a single resource gives that one. Failing files are logged and skipped.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : LoadAllErased(std::type_index(typeid(T)), folder))
            out.push_back(std::static_pointer_cast<T>(p));
        return out;
    }
    // Resource paths (without extension) LoadAll<T>(folder) would load, ordered.
    template <class T>
    static std::vector<std::string> List(std::string_view folder) {
        return ListErased(std::type_index(typeid(T)), folder);
    }
    template <class T>
    static bool Exists(std::string_view path) {
        return !FindFile(std::type_index(typeid(T)), path).file.empty();
    }

    // Asset roots, searched in order; the first root holding the file wins.
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static void AddRoot(std::filesystem::path root);
    static std::vector<std::filesystem::path> roots();
    // The root used when none was set: <exe dir>/assets, else <exe dir>/../assets.
    static std::filesystem::path DefaultRoot();
    // The path of an asset file below the roots (the first that exists), or empty.
    // relativeFile includes its extension ("EngineSettings.json").
    static std::filesystem::path FindAssetFile(std::string_view relativeFile);

    // Drops cached resources nobody else holds.
    static void UnloadUnusedAssets();
    // Drops the whole cache (holders keep their copies).
    static void ClearCache();
    // Clears the cache; keeps the registered loaders and the roots.
    static void Reset();

    // Erased interface (used by the templates above and by tools).
    using ErasedLoader = std::function<std::shared_ptr<void>(const ResourceFile&)>;
    static void RegisterErased(std::type_index type, std::vector<std::string> extensions,
                               std::string typeName, ErasedLoader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path, bool logMissing);
    static std::vector<std::shared_ptr<void>> LoadAllErased(std::type_index type, std::string_view folder);
    static std::vector<std::string> ListErased(std::type_index type, std::string_view folder);
    static ResourceFile FindFile(std::type_index type, std::string_view path);
    static std::string TypeName(std::type_index type);
    // The path as the cache keys it ("a//b/./c" -> "a/b/c"); empty for a refused one ("..").
    static std::string NormalizedPath(std::string_view path);
};

}  // namespace engine
