#pragma once
// Small facts handed from one scene to a later one, never saved: a main table
// for the whole run and a temporary table emptied after every scene load (after
// the new scene's objects woke, so they still read what the old scene wrote).
// Values are kept as given; the reader names the type it wrote, and a value of
// another type throws std::bad_any_cast. Main thread only.

#include <any>
#include <map>
#include <string_view>

#include "gameplay/BufferKey.h"

namespace KIV {

class BufferController {
  public:
    static void SetMainData(BufferKey key, std::any value);
    static void SetTemporaryData(BufferKey key, std::any value);

    // The stored value, or an empty one (with a warning) when the key is
    // absent or holds nothing.
    static std::any GetMainDataByKey(BufferKey key);
    static std::any GetTemporaryDataByKey(BufferKey key);

    template <class T>
    static T GetMainDataByKey(BufferKey key, T defaultValue = T{}) {
        return Typed<T>(GetMainDataByKey(key), std::move(defaultValue));
    }
    template <class T>
    static T GetTemporaryDataByKey(BufferKey key, T defaultValue = T{}) {
        return Typed<T>(GetTemporaryDataByKey(key), std::move(defaultValue));
    }

    static bool RemoveMainData(BufferKey key);
    static bool RemoveTemporaryData(BufferKey key);
    // Whether the temporary table holds a value under the key (no warning either way).
    static bool HasTemporaryData(BufferKey key);

    // Empties the temporary table; the engine's scene-loaded event calls it.
    static void OnSceneChangedHandler();

    // World reset: both tables gone, the scene-loaded subscription dropped.
    static void Reset();

  private:
    using Table = std::map<BufferKey, std::any>;

    template <class T>
    static T Typed(const std::any& value, T defaultValue) {
        if (!value.has_value()) return defaultValue;
        return std::any_cast<T>(value);
    }
    static void EnsureCreated();
    static void Set(Table& table, BufferKey key, std::any value, std::string_view tableName);
    static std::any Get(const Table& table, BufferKey key, std::string_view tableName);
};

}  // namespace KIV
