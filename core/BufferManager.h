#pragma once
// A process-wide key-value store for any objects. Keys compare by their own
// equality and hash (a key of another type is another key); a value read as
// another type than it was stored as gives the default. Main thread only.

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace KIV {

class BufferManager {
  public:
    template <class K, class V>
    static void SetVar(const K& key, V value) {
        if (!buffer) buffer.emplace();
        // A text value is one type however it is written, as text keys are.
        if constexpr (std::is_convertible_v<V, std::string_view> && !std::is_same_v<V, std::string>)
            (*buffer)[MakeKey(key)] = std::any(std::string(std::string_view(value)));
        else
            (*buffer)[MakeKey(key)] = std::any(std::move(value));
    }
    template <class V, class K>
    static V GetVar(const K& key, V defaultValue = V{}) {
        if (!buffer) return defaultValue;
        auto it = buffer->find(MakeKey(key));
        if (it == buffer->end()) return defaultValue;
        if (const V* v = std::any_cast<V>(&it->second)) return *v;
        return defaultValue;
    }
    // Drops the map when its last key goes.
    template <class K>
    static void RemoveVar(const K& key) {
        if (!buffer) return;
        buffer->erase(MakeKey(key));
        if (buffer->empty()) buffer.reset();
    }
    static bool exists() { return buffer.has_value(); }
    static void Reset() { buffer.reset(); }

  private:
    struct Key {
        std::type_index type;
        std::size_t hash;
        std::shared_ptr<const void> value;
        bool (*equals)(const void*, const void*);
        bool operator==(const Key& o) const { return type == o.type && equals(value.get(), o.value.get()); }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return k.hash; }
    };

    // Text keys are one type, however they are written.
    static Key MakeKey(const char* key) { return MakeKey(std::string(key)); }
    static Key MakeKey(std::string_view key) { return MakeKey(std::string(key)); }
    template <class K>
    static Key MakeKey(const K& key) {
        return Key{std::type_index(typeid(K)), std::hash<K>{}(key), std::make_shared<const K>(key),
                   [](const void* a, const void* b) {
                       return *static_cast<const K*>(a) == *static_cast<const K*>(b);
                   }};
    }

    static inline std::optional<std::unordered_map<Key, std::any, KeyHash>> buffer;
};

}  // namespace KIV
