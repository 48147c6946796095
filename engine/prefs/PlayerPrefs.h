#pragma once
// Persistent key-value preferences: int, float and string values by key, kept in
// memory and written to one JSON file in the persistent data folder on Save (and
// when the engine quits). A key holds one type at a time; reading it as another
// type gives the default. The file is written atomically (temporary file, fsync,
// rename), so an interrupted write leaves the previous file whole. A damaged file
// is renamed aside ("PlayerPrefs.json.damaged", numbered when taken) and the game
// starts with empty preferences and one error line.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PlayerPrefs {
  public:
    static constexpr const char* kFileName = "PlayerPrefs.json";

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file when something changed since the last write (or no file exists).
    // False (with an error line) when the write failed; memory keeps the values.
    static bool Save();

    static std::vector<std::string> Keys();  // sorted
    static bool dirty();

    // The file: <Application::persistentDataPath()>/PlayerPrefs.json unless overridden.
    static std::filesystem::path filePath();
    static void SetFilePathOverride(std::filesystem::path path);  // empty: back to the default
    // Drops the in-memory values; the next access reads the file again.
    static void Reload();

    // For tests: make the next Save stop after the temporary file is written and
    // flushed, before the rename, as if the process died there. Save returns false.
    enum class WriteFault { None, BeforeRename };
    static void SetWriteFaultForTesting(WriteFault fault);

    // Forgets memory state, the override and the fault (the file is untouched).
    static void Reset();
    // What the engine runs when a world ends or starts: unsaved changes are saved to
    // the file they were read from, then Reset.
    static void SaveAndReset();
};

}  // namespace engine
