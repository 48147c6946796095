/*
 * Keeps one shared list of sorting layers and translates between a layer's name, its id and its
 * draw position. The list is built from the engine settings when a lookup first needs it, or
 * replaced whole by a setter. Lookups scan it from the front, so the first match wins.
 */
#include "engine/render/SortingLayer.h"

#include <optional>

#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/scene/EngineSettings.h"

namespace engine {

namespace {

// Empty means not loaded yet: Reset returns to this state and layers() fills it again.
std::optional<std::vector<SortingLayerInfo>>& Store() {
    static std::optional<std::vector<SortingLayerInfo>> layers;
    return layers;
}

void Normalise(std::vector<SortingLayerInfo>& list) {
    bool hasDefault = false;
    for (auto& l : list) hasDefault |= l.name == "Default";
    if (!hasDefault) list.insert(list.begin(), SortingLayerInfo{"Default", 0, 0});
    // Values are rewritten from position, so an inserted Default shifts the others up and values
    // passed to SetLayers are ignored.
    for (std::size_t i = 0; i < list.size(); ++i) list[i].value = static_cast<int>(i);
}

std::uint64_t gChanges = 0;

std::vector<SortingLayerInfo> FromNames(const std::vector<std::string>& names) {
    std::vector<SortingLayerInfo> list;
    for (std::size_t i = 0; i < names.size(); ++i) list.push_back({names[i], static_cast<int>(i), 0});
    // Default keeps id 0 wherever it sits; whoever had 0 gets a fresh id.
    int next = static_cast<int>(names.size());
    // Fresh ids start at the name count, so they cannot meet an index already used as an id: Back,
    // Default, Front get ids 3, 0, 2 and values 0, 1, 2.
    for (auto& l : list)
        if (l.name != "Default" && l.id == 0) l.id = next++;
    for (auto& l : list)
        if (l.name == "Default") l.id = 0;
    Normalise(list);
    return list;
}

}  // namespace

const std::vector<SortingLayerInfo>& SortingLayer::layers() {
    auto& s = Store();
    if (!s) s = FromNames(EngineSettings::Get().sortingLayers);
    return *s;
}

int SortingLayer::NameToID(std::string_view name) {
    if (name.empty()) return 0;
    for (auto& l : layers())
        if (l.name == name) return l.id;
    Log::Error("Sorting layer \"" + std::string(name) + "\" does not exist; using \"Default\"");
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    for (auto& l : layers())
        if (l.id == id) return l.name;
    return {};
}

bool SortingLayer::IsValid(int id) {
    for (auto& l : layers())
        if (l.id == id) return true;
    return false;
}

int SortingLayer::GetLayerValueFromID(int id) {
    const auto& ls = layers();
    for (auto& l : ls)
        if (l.id == id) return l.value;
    // An unknown id takes the position of the layer with id 0, which need not be first in the
    // list.
    for (auto& l : ls)
        if (l.id == 0) return l.value;
    return 0;
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    for (auto& l : layers())
        if (l.name == name) return l.value;
    return GetLayerValueFromID(0);
}

void SortingLayer::SetLayers(const std::vector<SortingLayerInfo>& list) {
    auto copy = list;
    Normalise(copy);
    Store() = copy;
    ++gChanges;
}

void SortingLayer::SetLayerNames(const std::vector<std::string>& names) {
    Store() = FromNames(names);
    ++gChanges;
}

void SortingLayer::Reset() {
    // References earlier returned by layers() dangle after this.
    Store().reset();
    ++gChanges;
}

std::uint64_t SortingLayer::changes() { return gChanges; }

ENGINE_RESET_HOOK(SortingLayer, [] { SortingLayer::Reset(); });

}  // namespace engine
