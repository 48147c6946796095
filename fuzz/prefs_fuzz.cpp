// The preferences file: read, every key read back, a change saved.
#include <filesystem>

#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivfuzz::World();
    namespace fs = std::filesystem;
    fs::path dir = kivfuzz::DataFolder() / "prefs";
    // Clears whatever the previous input's Save left in the folder, so that only the file written
    // below is read.
    fs::remove_all(dir);
    fs::path file = dir / "PlayerPrefs.json";
    kivfuzz::WriteFile(file, kivfuzz::Text(data, size));
    engine::PlayerPrefs::SetFilePathOverride(file);
    // Each key is read as all three types, so values whose stored type differs from the requested
    // one are covered too.
    for (const std::string& k : engine::PlayerPrefs::Keys()) {
        engine::PlayerPrefs::GetInt(k);
        engine::PlayerPrefs::GetFloat(k);
        engine::PlayerPrefs::GetString(k);
    }
    engine::PlayerPrefs::SetInt("fuzz", 1);
    engine::PlayerPrefs::Save();
    // Reads back what Save just wrote.
    engine::PlayerPrefs::Reload();
    engine::PlayerPrefs::Keys();
    return 0;
}
