#include "engine/scene/EngineSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
EngineSettingsData& Data() {
    static EngineSettingsData d;
    return d;
}

template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    out = it->get<T>();
}
}  // namespace

const EngineSettingsData& EngineSettings::Get() { return Data(); }

bool EngineSettings::Load() {
    std::filesystem::path file = Resources::FindAssetFile("EngineSettings.json");
    if (file.empty()) {
        Log::Error("EngineSettings: EngineSettings.json was not found in the asset folders; using defaults");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EngineSettingsData d;
    try {
        auto j = nlohmann::json::parse(ss.str());
        if (!j.is_object()) throw std::runtime_error("expected an object");
        Read(j, "productName", d.productName);
        Read(j, "companyName", d.companyName);
        Read(j, "applicationIdentifier", d.applicationIdentifier);
        Read(j, "version", d.version);
        Read(j, "buildScenes", d.buildScenes);
        Read(j, "sortingLayers", d.sortingLayers);
        Read(j, "tags", d.tags);
        Read(j, "layers", d.layers);
        Read(j, "qualityLevels", d.qualityLevels);
        Read(j, "defaultQualityLevel", d.defaultQualityLevel);
        Read(j, "fixedDeltaTime", d.fixedDeltaTime);
        Read(j, "maximumDeltaTime", d.maximumDeltaTime);
        Read(j, "targetFrameRate", d.targetFrameRate);
    } catch (const std::exception& e) {
        Log::Error("EngineSettings: " + file.string() + ": " + e.what() + "; using defaults");
        return false;
    }
    Data() = std::move(d);
    return true;
}

void EngineSettings::Set(EngineSettingsData data) { Data() = std::move(data); }
void EngineSettings::Reset() { Data() = EngineSettingsData{}; }

static int IndexIn(const std::vector<std::string>& v, std::string_view s) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] == s) return static_cast<int>(i);
    return -1;
}

int EngineSettings::BuildIndexOf(std::string_view sceneName) {
    return IndexIn(Data().buildScenes, sceneName);
}
int EngineSettings::SortingLayerIndex(std::string_view layer) { return IndexIn(Data().sortingLayers, layer); }
int EngineSettings::LayerIndex(std::string_view layer) {
    if (layer.empty()) return -1;
    return IndexIn(Data().layers, layer);
}
bool EngineSettings::HasTag(std::string_view tag) { return IndexIn(Data().tags, tag) >= 0; }

}  // namespace engine
