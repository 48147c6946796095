#pragma once
// The engine settings: assets/EngineSettings.json, read at Engine::Init.
//
//   {
//     "productName": "...", "companyName": "...", "applicationIdentifier": "...", "version": "1.0",
//     "buildScenes": ["InitScene", "MainMenu", ...],      // build index = position
//     "sortingLayers": ["Default", "UI"],                // back to front
//     "tags": ["Untagged", "MainCamera", ...],
//     "layers": ["Default", "UI", ...],                   // index = layer number
//     "qualityLevels": ["Low", "Medium", "High"], "defaultQualityLevel": 2,
//     "fixedDeltaTime": 0.02, "maximumDeltaTime": 0.3333333, "targetFrameRate": 60
//   }
// Missing keys keep the built-in defaults; a damaged file gives one error line
// and the defaults.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct EngineSettingsData {
    std::string productName = "KIVCookingGame";
    std::string companyName = "KIV";
    std::string applicationIdentifier = "com.kiv.cooking";
    std::string version = "1.0";
    std::vector<std::string> buildScenes{"InitScene"};
    std::vector<std::string> sortingLayers{"Default", "UI"};
    std::vector<std::string> tags{"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                  "MainCamera", "Player",  "GameController"};
    std::vector<std::string> layers{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    std::vector<std::string> qualityLevels{"Low", "Medium", "High"};
    int defaultQualityLevel = 2;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = 60;
};

class EngineSettings {
  public:
    static const EngineSettingsData& Get();
    // Reads EngineSettings.json from the resource roots; false (defaults kept,
    // one error line) when missing or damaged.
    static bool Load();
    // The same from the file's text (label names it in error lines). Numbers out
    // of range and company or product names that are not plain folder names give
    // one error line each and keep their defaults.
    static bool LoadText(const std::string& text, const std::string& label);
    static void Set(EngineSettingsData data);  // tests
    static void Reset();                       // back to the built-in defaults

    static int BuildIndexOf(std::string_view sceneName);   // -1 when not in the build list
    static int SortingLayerIndex(std::string_view layer);  // -1 when unknown
    static int LayerIndex(std::string_view layer);         // -1 when unknown
    static bool HasTag(std::string_view tag);
};

}  // namespace engine
