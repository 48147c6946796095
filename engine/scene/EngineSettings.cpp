/*
 * Holds the one process-wide settings record and fills it from JSON. Load finds and reads the
 * file, then LoadText parses it into a fresh record that starts with the built-in defaults and
 * replaces the shared one only after every key was read. The lookups search the lists of that
 * shared record, so their answers change with each Load, Set or Reset. No lock guards the record,
 * so replacing it must not overlap with reads on other threads.
 */
#include "engine/scene/EngineSettings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/platform/SafeFile.h"
#include "engine/resources/JsonNumber.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
EngineSettingsData& Data() {
    static EngineSettingsData d;
    return d;
}

template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    // A missing key leaves out as it was, which is how defaults survive. A value of the wrong type
    // makes get throw, and LoadText then rejects the whole text.
    auto it = j.find(key);
    if (it == j.end()) return;
    out = it->get<T>();
}

// Numbers are range-checked before conversion: out of range gives one error line
// and the built-in default.
void ReadInt(const nlohmann::json& j, const std::string& label, const char* key, int& out, int min, int max) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // A wrong type throws and drops the whole file, while a number out of range costs only this
    // one setting.
    if (!it->is_number()) throw std::runtime_error(std::string(key) + ": expected a whole number");
    auto v = json_number::Integer(*it, min, max);
    if (!v) {
        Log::Error("EngineSettings: " + label + ": " + key + " = " + it->dump() + " is out of range (" +
                   std::to_string(min) + " to " + std::to_string(max) + "); using " + std::to_string(out));
        return;
    }
    out = static_cast<int>(*v);
}

void ReadSeconds(const nlohmann::json& j, const std::string& label, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) throw std::runtime_error(std::string(key) + ": expected a number");
    auto v = json_number::Number(*it, 0.0001, 10.0);
    if (!v) {
        Log::Error("EngineSettings: " + label + ": " + key + " = " + it->dump() +
                   " is out of range (0.0001 to 10 seconds); using " + nlohmann::json(out).dump());
        return;
    }
    out = static_cast<float>(*v);
}

// Company and product name the data folder: plain names only, or "../" would move it.
void ReadFolderName(const nlohmann::json& j, const std::string& label, const char* key, std::string& out) {
    // Starts from the default, so a missing key runs through the same check and keeps it. A name
    // made only of spaces is refused as well.
    std::string v = out;
    Read(j, key, v);
    if (SafeFile::IsPlainName(v) && v.find_first_not_of(' ') != std::string::npos) {
        out = v;
        return;
    }
    Log::Error("EngineSettings: " + label + ": " + key + " \"" + v +
               "\" cannot name a folder (no \"/\", \"..\" or empty names); using \"" + out + "\"");
}

}  // namespace

const EngineSettingsData& EngineSettings::Get() { return Data(); }

bool EngineSettings::Load() {
    std::filesystem::path file = Resources::FindAssetFile("EngineSettings.json");
    if (file.empty()) {
        Log::Error("EngineSettings: EngineSettings.json was not found in the asset folders; using defaults");
        return false;
    }
    // A file that cannot be opened yields empty text, which the parser rejects, so LoadText
    // reports that case too.
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str(), file.string());
}

bool EngineSettings::LoadText(const std::string& text, const std::string& label) {
    // Filled apart from the shared record, so an exception halfway through leaves Data() untouched
    // instead of half updated.
    EngineSettingsData d;
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("expected an object");
        ReadFolderName(j, label, "productName", d.productName);
        ReadFolderName(j, label, "companyName", d.companyName);
        Read(j, "applicationIdentifier", d.applicationIdentifier);
        Read(j, "version", d.version);
        Read(j, "buildScenes", d.buildScenes);
        Read(j, "sortingLayers", d.sortingLayers);
        Read(j, "tags", d.tags);
        Read(j, "layers", d.layers);
        Read(j, "qualityLevels", d.qualityLevels);
        ReadInt(j, label, "defaultQualityLevel", d.defaultQualityLevel, 0, 1000);
        ReadSeconds(j, label, "fixedDeltaTime", d.fixedDeltaTime);
        ReadSeconds(j, label, "maximumDeltaTime", d.maximumDeltaTime);
        ReadInt(j, label, "targetFrameRate", d.targetFrameRate, -1, 1000);
    } catch (const std::exception& e) {
        Log::Error("EngineSettings: " + label + ": " + e.what() + "; using defaults");
        return false;
    }
    // Assigns into the same object: a reference obtained from Get() stays valid and shows the new
    // values, but references to strings or list elements inside it should not be kept across this.
    Data() = std::move(d);
    return true;
}

void EngineSettings::Set(EngineSettingsData data) { Data() = std::move(data); }
void EngineSettings::Reset() { Data() = EngineSettingsData{}; }

// Exact, case-sensitive comparison; with duplicates the first position wins.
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
    // Unused layer numbers are held by empty names: in the defaults "" sits at index 3 so that
    // "Water" gets 4. Without this test an empty name would be found there.
    if (layer.empty()) return -1;
    return IndexIn(Data().layers, layer);
}
bool EngineSettings::HasTag(std::string_view tag) { return IndexIn(Data().tags, tag) >= 0; }

}  // namespace engine
