/*
 * Reads the player's record from the save file and writes it back. Load fills the record held in
 * memory from GetDataFromPrefs, which falls back to a default record when there is no file or
 * nothing usable in it. Pause and quit both go through Save to SaveDataToPrefs, the one place that
 * writes the file.
 */
#include "gameplay/DataController.h"

#include <string>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/platform/Application.h"
#include "engine/platform/SafeFile.h"
#include "gameplay/PlayerDataFile.h"

namespace KIV {

namespace fs = std::filesystem;

DataController* DataController::Instance() {
    CheckAgent();
    return agent.get();
}

fs::path DataController::SavePath() {
    // Appended to the folder's path on purpose: the file lies beside the folder.
    return fs::path(engine::Application::persistentDataPath() + "fffddrrttewersdf");
}

void DataController::Load(bool fromPrefs) {
    // Replaces the whole record. Code that holds the earlier one, or videos out of it, does not
    // follow the swap and has to fetch currentPlayerData again.
    _currentPlayerData = fromPrefs ? GetDataFromPrefs() : PlayerData::CreateDefault();
}

bool DataController::Save() const {
    // Nothing is written without a record, and the file on disk stays as it was.
    if (!_currentPlayerData) return false;
    return SaveDataToPrefs(*_currentPlayerData);
}

bool DataController::SaveDataToPrefs(const PlayerData& record) {
    std::string error;
    if (engine::SafeFile::WriteAtomically(SavePath(), PlayerDataFile::Write(record), &error)) return true;
    engine::Log::Error("DataController: the save was not written (" + error + "); the record stays in memory");
    return false;
}

std::shared_ptr<PlayerData> DataController::GetDataFromPrefs() {
    const fs::path file = SavePath();
    // With an error code, exists answers false on failure instead of throwing.
    std::error_code ec;
    if (!fs::exists(file, ec)) return PlayerData::CreateDefault();
    std::string text;
    if (!engine::SafeFile::ReadAll(file, text)) {
        engine::Log::Error("DataController: cannot read the save file " + file.string() +
                           "; starting with a new record");
        return PlayerData::CreateDefault();
    }
    PlayerDataFile::ReadResult read = PlayerDataFile::Read(text);
    // A record with no reported problems is used as it is; from here on the file counts as
    // damaged.
    if (read.problems.empty()) return read.record;

    std::string why;
    for (auto& p : read.problems) why += (why.empty() ? "" : "; ") + p;
    std::string keepError;
    // Comes before the repaired record is saved, because that save goes to the same path and would
    // replace the damaged original. An empty result means the file could not be put aside, and
    // then the immediate save is skipped.
    fs::path kept = engine::SafeFile::KeepAside(file, &keepError);
    std::string where = kept.empty() ? "left in place, " + keepError : "kept as " + kept.string();
    // No record at all means nothing could be recovered, unlike a partial record, which is kept
    // below.
    if (!read.record) {
        engine::Log::Error("DataController: damaged save file " + file.string() + " (" + why + "); " + where +
                           "; starting with a new record");
        return PlayerData::CreateDefault();
    }
    engine::Log::Error("DataController: damaged save file " + file.string() + " (" + why + "); " + where +
                       "; going on with what could be read");
    // Written at once, so a crash before the next pause does not lose what was read.
    if (!kept.empty()) SaveDataToPrefs(*read.record);
    return read.record;
}

void DataController::OnApplicationPause(bool paused) {
    // Only going into pause saves; resuming does nothing.
    if (paused) Save();
}

void DataController::OnApplicationQuit() { Save(); }

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::DataController);
