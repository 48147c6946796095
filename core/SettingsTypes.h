#pragma once

// Value types that the project settings record holds. The subsystems that use them (audio groups, scene
// transitions, text tables) include this header rather than defining them again.

#include <cstdint>
#include <string>

namespace KIV {

// Layout of the language text tables.
enum class TextFormat : std::uint8_t {
    none = 0,
    JsonSingleRoot = 1,
    XmlSingleRoot = 2,
    Obsolete = 3,  // the CSV layout
    JsonSeveralRoot = 4,
    XmlSeveralRoot = 5,
};

// The stored fields of a text-table path (prefix, then the language part, then postfix).
struct PathInfoData {
    std::string prefix;
    std::string postfix;
};

namespace SceneManagement {
enum class TransitionMethod : std::int32_t {
    Default = 0,  // take the settings' transition_method
    Tween = 1,
    None = 2,  // fade durations 0
};
}  // namespace SceneManagement

namespace Audio {
struct AudioGroupSettings {
    static constexpr int FX = 0;
    static constexpr int VOICE = 1;
    static constexpr int MUSIC = 2;

    AudioGroupSettings() = default;
    AudioGroupSettings(bool musicLike, bool solo, float multiplier)
        : isMusicLike(musicLike), isSoloGroup(solo), volume_multiplier(multiplier) {}

    bool isMusicLike = false;
    bool isSoloGroup = false;
    float volume_multiplier = 1.0f;
};
}  // namespace Audio

}  // namespace KIV
