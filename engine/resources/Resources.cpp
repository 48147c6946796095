/*
 * Finds asset files below an ordered list of root folders, hands them to the loader registered for
 * their type and extension, and keeps the results in one process-wide cache. A single load
 * normalizes the path, asks the cache, searches the roots with FindFile and runs the loader in
 * LoadFound, which stores what succeeded. Loading a folder first lists its files, then takes the
 * same last two steps for each path. The shared tables sit in one State behind a mutex, and a
 * type's loader has to be registered before anything of that type can be found. Changing the roots
 * empties the cache, because a path may then mean another file.
 */
#include "engine/resources/Resources.h"

#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/object/Engine.h"

namespace engine {

namespace fs = std::filesystem;

std::string ResourceFile::ReadText() const {
    // Binary mode rules out line-ending translation, which ReadBytes relies on when it copies this
    // string byte for byte.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::uint8_t> ResourceFile::ReadBytes() const {
    std::string s = ReadText();
    return {s.begin(), s.end()};
}

namespace {

struct TypeEntry {
    std::string name;
    // Extensions in registration order, each with its loader.
    std::vector<std::pair<std::string, Resources::ErasedLoader>> loaders;
};

struct State {
    std::recursive_mutex mutex;  // loaders may load other resources
    std::unordered_map<std::type_index, TypeEntry> types;
    std::vector<fs::path> roots;
    // Tells a root list set to empty, which leaves nothing to search, from one never set, which
    // falls back to DefaultRoot.
    bool rootsSet = false;
    // The type is part of the key because one file can be loaded as several types. The extension
    // is not, so for one type "a.txt" and "a.json" share the entry "a".
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};

State& state() {
    // Built on first use and never deleted, so static initializers elsewhere can register loaders
    // at startup and static objects can still call in while the program exits.
    static State* s = new State();
    return *s;
}

// '/'-separated segments without empty or "." ones. A ".." segment (or a NUL)
// would reach outside the asset folders: such a path is refused (empty answer,
// *bad set).
std::string NormalizePath(std::string_view path, bool* bad = nullptr) {
    std::string out;
    if (bad) *bad = false;
    std::size_t i = 0;
    // For "a//b" the segments "a", "" and "b" start at 0, 2 and 3, and i then becomes 5, past the
    // size of 4, which ends the loop.
    while (i <= path.size()) {
        std::size_t j = i;
        while (j < path.size() && path[j] != '/' && path[j] != '\\') ++j;
        std::string_view seg = path.substr(i, j - i);
        if (seg == ".." || seg.find('\0') != std::string_view::npos) {
            if (bad) *bad = true;
            return {};
        }
        // Dropping empty segments also strips a leading slash: "/x" becomes "x". An absolute
        // right-hand side would make root / path throw the root away.
        if (!seg.empty() && seg != ".") {
            if (!out.empty()) out += '/';
            out += seg;
        }
        i = j + 1;
    }
    return out;
}

// True means refused. An empty normalized path is not enough to tell, since "" and "." also
// normalize to nothing and stand for the root folder itself.
bool RefusedPath(std::string_view path, std::string& normalized, bool log = true) {
    bool bad = false;
    normalized = NormalizePath(path, &bad);
    if (bad && log) Log::Error("Resources: refused path \"" + std::string(path) + "\": it may not leave the asset folders");
    return bad;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<fs::path> CurrentRoots(State& s) {
    if (s.rootsSet) return s.roots;
    return {Resources::DefaultRoot()};
}

// The longest registered extension (of any type) the file name ends with.
std::string LongestExtension(State& s, const std::string& fileName) {
    // Both size tests below are strict, so a file named just ".json" does not match ".json": at
    // least one character must be left for the resource name.
    std::string best;
    for (auto& [type, entry] : s.types)
        for (auto& [ext, loader] : entry.loaders)
            if (ext.size() > best.size() && fileName.size() > ext.size() && EndsWith(fileName, ext))
                best = ext;
    return best;
}

std::string LastSegment(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void Resources::RegisterErased(std::type_index type, std::vector<std::string> extensions,
                               std::string typeName, ErasedLoader loader) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    TypeEntry& entry = s.types[type];
    // Repeated registrations for a type merge into one entry; an empty name keeps the one given
    // earlier.
    if (!typeName.empty()) entry.name = std::move(typeName);
    for (auto& ext : extensions) {
        // "txt" is stored as ".txt". An empty extension stays empty and makes FindFile look for
        // the bare path, but ListErased skips files that match nothing longer.
        if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');
        auto it =
            std::find_if(entry.loaders.begin(), entry.loaders.end(), [&](auto& p) { return p.first == ext; });
        if (it != entry.loaders.end()) {
            // Resources already cached from the old loader stay until the cache is dropped.
            it->second = loader;
        } else {
            entry.loaders.emplace_back(ext, loader);
        }
    }
}

std::string Resources::TypeName(std::type_index type) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        auto it = s.types.find(type);
        if (it != s.types.end() && !it->second.name.empty()) return it->second.name;
    }
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below, which also accepts the
    // null left by a failure; the raw type name is used then.
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : type.name();
    std::free(d);
    for (const char* prefix : {"engine::"})
        if (name.rfind(prefix, 0) == 0) name.erase(0, std::string(prefix).size());
    return name;
}

std::string Resources::NormalizedPath(std::string_view path) { return NormalizePath(path); }

ResourceFile Resources::FindFile(std::type_index type, std::string_view path) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ResourceFile out;
    auto it = s.types.find(type);
    if (it == s.types.end()) return out;
    // A refused path comes back empty here and counts as not found, without a log line.
    std::string p = NormalizePath(path);
    if (p.empty()) return out;
    // Roots go before extensions: a file in the first root with the type's last extension beats
    // one in the second root with its first extension.
    for (auto& root : CurrentRoots(s)) {
        for (auto& [ext, loader] : it->second.loaders) {
            // The extension is appended to the text, not substituted, so a dot in the name
            // survives: "v1.2" with ".txt" looks for "v1.2.txt".
            fs::path candidate = root / (p + ext);
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) {
                out.path = p;
                out.name = LastSegment(p);
                out.extension = ext;
                out.file = candidate;
                return out;
            }
        }
    }
    return out;
}

namespace {

// The caller must hold the mutex and pass a file found by FindFile, whose path is already
// normalized and so fits the cache key.
std::shared_ptr<void> LoadFound(State& s, std::type_index type, const ResourceFile& file) {
    auto key = std::make_pair(type, file.path);
    // LoadErased has already looked, but LoadAllErased comes here without asking the cache.
    auto cached = s.cache.find(key);
    if (cached != s.cache.end()) return cached->second;
    const auto& loaders = s.types[type].loaders;
    auto it =
        std::find_if(loaders.begin(), loaders.end(), [&](auto& p) { return p.first == file.extension; });
    if (it == loaders.end()) return nullptr;
    std::shared_ptr<void> result;
    try {
        // The lock stays held while the loader runs: nested loads on this thread pass through the
        // recursive mutex, other threads wait. Nothing is cached yet, so a loader that asks for
        // its own path runs again instead of getting a half-built resource.
        result = it->second(file);
    } catch (const SilentLoadFailure&) {
        return nullptr;
    } catch (const std::exception& e) {
        Log::Error("Resources: cannot load " + Resources::TypeName(type) + " \"" + file.path + "\" from " +
                   file.file.string() + ": " + e.what());
        return nullptr;
    } catch (...) {
        Log::Error("Resources: cannot load " + Resources::TypeName(type) + " \"" + file.path + "\" from " +
                   file.file.string() + ": unknown error");
        return nullptr;
    }
    if (!result) {
        Log::Error("Resources: cannot load " + Resources::TypeName(type) + " \"" + file.path + "\" from " +
                   file.file.string());
        return nullptr;
    }
    // Only successes are stored; a failed load is tried afresh by the next request.
    s.cache[key] = result;
    return result;
}

}  // namespace

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path, bool logMissing) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::string p;
    if (RefusedPath(path, p, logMissing)) return nullptr;
    // Asked before the disk, so a cached resource is still returned after its file has gone.
    auto cached = s.cache.find(std::make_pair(type, p));
    if (cached != s.cache.end()) return cached->second;
    if (s.types.find(type) == s.types.end()) {
        // Logged even when logMissing is false: without a loader no path of this type could
        // succeed.
        Log::Error("Resources: no loader for type " + TypeName(type) + " (loading \"" + p + "\")");
        return nullptr;
    }
    ResourceFile file = FindFile(type, p);
    if (file.file.empty()) {
        if (logMissing) Log::Error("Resources: " + TypeName(type) + " not found: \"" + p + "\"");
        return nullptr;
    }
    return LoadFound(s, type, file);
}

std::vector<std::string> Resources::ListErased(std::type_index type, std::string_view folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    auto it = s.types.find(type);
    if (it == s.types.end()) return out;
    std::string base;
    if (RefusedPath(folder, base)) return out;
    std::vector<std::string> seen;
    for (auto& root : CurrentRoots(s)) {
        fs::path dir = base.empty() ? root : root / base;
        std::error_code ec;
        if (fs::is_directory(dir, ec)) {
            // The increment resets ec before the condition reads it, so an error on one file skips
            // just that file, while a failed step ends the walk of this root and keeps what was
            // found.
            for (fs::recursive_directory_iterator
                     iter(dir, fs::directory_options::skip_permission_denied, ec),
                 end;
                 !ec && iter != end; iter.increment(ec)) {
                if (!iter->is_regular_file(ec)) continue;
                // Relative to the root, not to the listed folder, so the result can be passed
                // straight to a load.
                std::string rel = fs::relative(iter->path(), root, ec).generic_string();
                if (ec) continue;
                std::string fileName = iter->path().filename().string();
                std::string ext = LongestExtension(s, fileName);
                if (ext.empty()) continue;
                // The longest match is taken over all types first; a file whose longest extension
                // belongs only to another type is left out even if a shorter one of ours fits.
                bool ours = std::any_of(it->second.loaders.begin(), it->second.loaders.end(),
                                        [&](auto& p) { return p.first == ext; });
                if (!ours) continue;
                // "Texts/Intro.txt" has 15 characters; without the 4 of ".txt" it leaves
                // "Texts/Intro".
                out.push_back(rel.substr(0, rel.size() - ext.size()));
            }
        }
    }
    // A path naming a single resource gives that one.
    if (out.empty() && !base.empty() && !FindFile(type, base).file.empty()) out.push_back(base);
    // A path repeats when several roots or several extensions of the type hold it. std::unique
    // removes only neighbours, so the sort has to come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::shared_ptr<void>> Resources::LoadAllErased(std::type_index type, std::string_view folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::shared_ptr<void>> out;
    for (auto& path : ListErased(type, folder)) {
        // Picks root and extension by the same precedence as a single load, so a path present in
        // two roots loads once, from the first.
        ResourceFile file = FindFile(type, path);
        if (file.file.empty()) continue;
        if (auto r = LoadFound(s, type, file)) out.push_back(std::move(r));
    }
    return out;
}

void Resources::SetRoots(std::vector<fs::path> roots) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.roots = std::move(roots);
    s.rootsSet = true;
    s.cache.clear();
}

void Resources::AddRoot(fs::path root) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.rootsSet) {
        // The first added root replaces the default root instead of joining it; a caller wanting
        // both must add DefaultRoot() too.
        s.roots.clear();
        s.rootsSet = true;
    }
    s.roots.push_back(std::move(root));
    s.cache.clear();
}

std::vector<fs::path> Resources::roots() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return CurrentRoots(s);
}

fs::path Resources::DefaultRoot() {
    // Worked out once per process, so an assets folder created later goes unnoticed. For
    // /opt/game/bin/app the candidates are /opt/game/bin/assets and /opt/game/assets; failing
    // both, "assets" below the working directory is used.
    static const fs::path root = [] {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            fs::path dir = exe.parent_path();
            for (fs::path candidate : {dir / "assets", dir.parent_path() / "assets"})
                if (fs::is_directory(candidate, ec)) return candidate;
        }
        return fs::path("assets");
    }();
    return root;
}

fs::path Resources::FindAssetFile(std::string_view relativeFile) {
    std::string rel;
    if (RefusedPath(relativeFile, rel) || rel.empty()) return {};
    for (auto& root : roots()) {
        std::error_code ec;
        fs::path p = root / rel;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

void Resources::UnloadUnusedAssets() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (auto it = s.cache.begin(); it != s.cache.end();) {
        // A count of 1 is the cache's own reference. A resource held by another cached one that
        // comes later in the map survives this pass and goes in the next call.
        if (it->second.use_count() == 1) {
            it = s.cache.erase(it);
        } else {
            ++it;
        }
    }
}

void Resources::ClearCache() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

void Resources::Reset() { ClearCache(); }

ENGINE_RESET_HOOK(Resources, &Resources::Reset);

}  // namespace engine
