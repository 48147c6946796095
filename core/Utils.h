#pragma once
// The core library's static utilities: random picks and shuffles, copies,
// enum parsing, debug texts of collections, animation clip lengths, time
// stamps in the preferences, a device id, MD5, a canvas-group fade, HTML
// entity stripping and the editor seams.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/EditorBridge.h"
#include "core/Enum.h"
#include "core/UsedAssemblies.h"
#include "engine/object/Math.h"
#include "engine/object/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Random.h"
#include "engine/tasks/Routine.h"

namespace engine {
class Animator;
class CanvasGroup;
}  // namespace engine

namespace KIV {

// A span of time in 100-nanosecond ticks.
struct TimeSpan {
    std::int64_t ticks = 0;
    static constexpr TimeSpan FromDays(double d) {
        return {static_cast<std::int64_t>(d * 864'000'000'000.0)};
    }
    static constexpr TimeSpan FromSeconds(double s) { return {static_cast<std::int64_t>(s * 10'000'000.0)}; }
};

// The text of a value as the debug listings show it.
template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                  std::is_same_v<T, const char*>) {
        return std::string(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (NamedEnum<T>) {
        return Enum::Name(value);
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (requires { value.ToString(); }) {
        return value.ToString();
    } else if constexpr (requires { value->name(); }) {
        return value ? std::string(value->name()) : std::string("null");
    } else {
        std::ostringstream s;
        s << value;
        return s.str();
    }
}

class Utils {
  public:
    // --- Random picks and collections.

    // A uniformly random element. An empty list has none: the type's empty value.
    template <class T>
    static T GetRandomElement(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[engine::Random::Range(0, static_cast<int>(list.size()))];
    }
    // From a random start, walking forward and wrapping, the first index whose
    // element satisfies the predicate; the start when none does.
    template <class T, class Pred>
    static int GetRandomIndex(const std::vector<T>* list, Pred predicate) {
        if (!list || list->empty()) throw std::invalid_argument("Get Random Element from empty list");
        int n = static_cast<int>(list->size());
        int start = engine::Random::Range(0, n);
        for (int k = 0; k < n; ++k) {
            int i = (start + k) % n;
            if (predicate((*list)[i])) return i;
        }
        return start;
    }
    template <class T, class Pred>
    static int GetRandomIndex(const std::vector<T>& list, Pred predicate) {
        return GetRandomIndex(&list, predicate);
    }
    template <class T, class Pred>
    static T GetRandomElement(const std::vector<T>& list, Pred predicate) {
        return list[GetRandomIndex(&list, predicate)];
    }
    // From a random child, wrapping, the first non-empty result of the selector.
    template <class R>
    static R* GetRandomElement(engine::Transform* parent,
                               const std::function<R*(engine::Transform*)>& selector) {
        if (!parent || parent->childCount() == 0) return nullptr;
        int n = parent->childCount();
        int start = engine::Random::Range(0, n);
        for (int k = 0; k < n; ++k)
            if (R* r = selector(parent->GetChild((start + k) % n))) return r;
        return nullptr;
    }

    template <NamedEnum E>
    static E GetRandomEnum() {
        auto values = Enum::Values<E>();
        return values[engine::Random::Range(0, static_cast<int>(values.size()))];
    }
    static bool RandomBool() { return engine::Random::Range(0.f, 1.f) > 0.5f; }

    // Fisher-Yates from the end.
    template <class T>
    static void ShuffleThis(std::vector<T>& list) {
        for (int n = static_cast<int>(list.size()); n > 1; --n) {
            int k = engine::Random::Range(0, n);
            std::swap(list[n - 1], list[k]);
        }
    }
    template <class T>
    static std::vector<T> Shuffle(std::vector<T>& list, bool create_copy = true) {
        if (create_copy) {
            std::vector<T> copy = list;
            ShuffleThis(copy);
            return copy;
        }
        ShuffleThis(list);
        return list;
    }

    template <class T>
    static std::vector<T> CopyArray(const std::vector<T>& array) {
        return array;
    }
    template <class Collection>
    static auto CopyList(const Collection& c) {
        return std::vector<typename Collection::value_type>(std::begin(c), std::end(c));
    }
    template <class T>
    static std::vector<T> CopyAndAddToEnd(const std::vector<T>& array, const T& element) {
        std::vector<T> out = array;
        out.push_back(element);
        return out;
    }
    template <class T>
    static std::vector<T> CopyAndRemoveAt(const std::vector<T>& array, int index) {
        std::vector<T> out = array;
        if (index >= 0 && index < static_cast<int>(out.size())) out.erase(out.begin() + index);
        return out;
    }

    // Adds the value's name to a set of texts.
    template <class Set, NamedEnum E>
    static void Add(Set& set, E value) {
        set.insert(Enum::Name(value));
    }
    // The value the text names, ignoring case (a number is accepted); the default otherwise.
    template <NamedEnum E>
    static E ToEnum(std::string_view text, E defaultValue) {
        if (auto v = Enum::TryParse<E>(text, true)) return *v;
        return defaultValue;
    }

    template <class T>
    static std::string ConvertToString(const std::vector<T>& list) {
        std::string out = "Length = " + std::to_string(list.size()) + "\n";
        for (std::size_t i = 0; i < list.size(); ++i)
            out += std::to_string(i) + ":\t" + ToText(list[i]) + "\n";
        return out;
    }
    template <class K, class V>
    static std::string ConvertToString(const std::map<K, V>& map) {
        return MapToString(map);
    }
    template <class K, class V>
    static std::string ConvertToString(const std::unordered_map<K, V>& map) {
        return MapToString(map);
    }
    template <class Sequence>
    static std::string EnumerableToString(const Sequence& seq) {
        std::string out;
        int i = 0;
        for (const auto& e : seq) out += std::to_string(i++) + ":\t" + ToText(e) + "\n";
        return out;
    }

    // --- Engine and platform.

    // The length of the controller's first clip named exactly so; 0 and an
    // error line when there is none (or no animator or controller).
    static float GetClipLength(const engine::Animator* animator, std::string_view clipName);
    // 0 at or below the lower aspect bound, 1 at or above the upper one.
    static float GetAspectDelta(float min_aspect = 1.3333334f, float max_aspect = 1.7777778f);
    static float CalcMultiplier(float current, float target, float duration);
    static float CalcMultiplier(const engine::Vector3& current, const engine::Vector3& target,
                                float duration);
    // A fade of the group's alpha in unscaled time, for the caller to run.
    static engine::Routine FadeAction(engine::CanvasGroup* group, float target, float duration,
                                      std::function<void()> completion = {}, bool toggle_object = true);
    // Numeric character references are removed, not decoded.
    static std::string UnencodeHtml(std::string text);
    static void LogException(const std::exception& e, std::string_view prefix = {});

    static bool isEditor() { return EditorBridge::isEditor; }
    static engine::RuntimePlatform GetTargetPlatform() { return EditorBridge::GetTargetPlatform(); }
    static std::string GetApplicationBundle(engine::RuntimePlatform) {
        return EditorBridge::GetApplicationBundle();
    }

    // Settings assets are saved by the editor bridge (which the player lacks,
    // so there the asset is fresh and unsaved). Asked first when a file is
    // already at the path; refusing gives no asset.
    template <class T>
    static std::shared_ptr<T> CreateScriptableAsset(std::string_view path, bool askCreateAsset = false) {
        if (askCreateAsset && std::filesystem::exists(std::filesystem::path(std::string(path))) &&
            !EditorBridge::DisplayDialog("Confirm creation of the settings asset",
                                         "Failed to read current settings. You can create default settings "
                                         "or try again later. Path: " +
                                             std::string(path),
                                         "Create", "Cancel"))
            return nullptr;
        auto asset = std::make_shared<T>();
        EditorBridge::SaveAsset(asset.get());
        return asset;
    }
    // The same by type name: the name is qualified by the game's code module
    // ("KIV.KIVSettingsData" -> "KIV.KIVSettingsData, KIV.Game").
    template <class T, class Name>
    requires std::is_convertible_v<const Name&, std::string_view>
    static std::shared_ptr<T> CreateScriptableAsset(std::string_view path, const Name& typeName) {
        return CreateScriptableAssetWithType<T>(
            path, std::string(std::string_view(typeName)) + ", " + std::string(kGameCodeModule));
    }
    // Builds the registered type of that full name ("Name, Module", see
    // UsedAssemblies) and saves it. An unknown name, or a type that is not T,
    // gives a fresh unsaved T.
    template <class T>
    static std::shared_ptr<T> CreateScriptableAssetWithType(std::string_view path,
                                                            std::string_view fullTypeName) {
        (void)path;  // the player's bridge has no asset store to write into
        auto type = UsedAssemblies::TryGetTypeByFullName(fullTypeName);
        std::shared_ptr<T> asset = type ? type->template Create<T>() : nullptr;
        if (!asset) return std::make_shared<T>();
        EditorBridge::SaveAsset(asset.get());
        return asset;
    }
    static constexpr std::string_view kGameCodeModule = "KIV.Game";
    // Settings-asset types by full type name ("Name, Module"); a later
    // registration of a name replaces the earlier one.
    template <class T>
    static void RegisterScriptableAssetType(std::string_view fullTypeName,
                                            std::function<std::shared_ptr<T>()> factory = {}) {
        auto [name, module] = SplitFullTypeName(fullTypeName);
        UsedAssemblies::Register<T>(std::move(module), std::move(name), std::move(factory));
    }
    static bool IsScriptableAssetType(std::string_view fullTypeName) {
        return UsedAssemblies::TryGetTypeByFullName(fullTypeName).has_value();
    }
    static void UnregisterScriptableAssetType(std::string_view fullTypeName) {
        auto [name, module] = SplitFullTypeName(fullTypeName);
        UsedAssemblies::Unregister(module, name);
    }
    static void TryReplaceScriptLinkInAsset(std::string_view, std::string_view) {}

    // --- Identity and time.

    static std::string GetUID();
    static std::string Md5Sum(std::string_view text);
    static void SetCurrentTimeToPref(std::string_view key);
    static bool HasTimePassed(std::string_view key, int days, bool defVal = true);
    static bool HasTimePassed(std::string_view key, TimeSpan delay, bool defVal = true);
    // The stored form: UTC ticks in bits 0..61 with bit 63 marking a local time.
    static std::string LocalTimeToText(std::int64_t utcTicks);
    // UTC ticks of a stored text; false when it does not read.
    static bool TextToUtcTicks(std::string_view text, std::int64_t& utcTicks);

  private:
    // "Name, Module" -> {Name, Module}; a name without a module gets the game's.
    static std::pair<std::string, std::string> SplitFullTypeName(std::string_view fullTypeName);

    template <class Map>
    static std::string MapToString(const Map& map) {
        std::string out = "Length = " + std::to_string(map.size()) + "\n";
        for (const auto& [k, v] : map) out += ToText(k) + ":\t" + ToText(v) + "\n";
        return out;
    }
};

}  // namespace KIV
