#pragma once
// Named sorting layers, drawn in list order (first = back), from the engine
// settings' "sortingLayers" (assets/EngineSettings.json). A layer's id is what
// renderers store: its index in that list, except that "Default" always has id
// 0 (whoever sits at index 0 instead gets the next free id). Its value is its
// position in the list. "Default" always exists; unlisted, it is placed first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SortingLayerInfo {
    std::string name;
    int id = 0;
    int value = 0;  // drawing order: lower values are drawn first
};

class SortingLayer {
  public:
    static const std::vector<SortingLayerInfo>& layers();
    // An unknown name gives 0 ("Default") and an error line; the empty name is Default.
    static int NameToID(std::string_view name);
    // "" for an unknown id.
    static std::string IDToName(int id);
    static bool IsValid(int id);
    // The draw-order value of a layer id; unknown ids sort as Default.
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(std::string_view name);

    // Replaces the list (tests, tools): explicit ids, or names with the id rule above.
    static void SetLayers(const std::vector<SortingLayerInfo>& layers);
    static void SetLayerNames(const std::vector<std::string>& names);
    // Re-reads the engine settings on next use.
    static void Reset();
    // Counts replacements of the list (SetLayers, SetLayerNames, Reset).
    static std::uint64_t changes();
};

}  // namespace engine
