#pragma once
// Owns the player's record: read from the save file when the controller is
// made, written when the application is paused or quits (never on a scene
// change). The file lies beside the persistent data folder, under the
// folder's own name followed by "fffddrrttewersdf".
//
// Writes are atomic (temporary file, flush, rename), so a kill mid-save leaves
// the old or the new record. A file that cannot be read, or only in part, is
// kept aside as "<file>.damaged" with one error line; the game goes on with
// what could be read (the repaired record is saved at once) or a new record.

#include <filesystem>
#include <memory>

#include "core/AgentObject.h"
#include "gameplay/PlayerData.h"

namespace KIV {

class DataController : public AgentObject<DataController> {
  public:
    // Made on first use on the service container.
    static DataController* Instance();
    static bool IsInstance() { return Exists(); }

    const std::shared_ptr<PlayerData>& currentPlayerData() const { return _currentPlayerData; }

    // True: the record of the save file; false: a new record (the developer reset).
    void Load(bool fromPrefs = true);
    bool Save() const;

    static std::filesystem::path SavePath();
    // False, with one error line, when the file could not be written.
    static bool SaveDataToPrefs(const PlayerData& record);
    static std::shared_ptr<PlayerData> GetDataFromPrefs();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  protected:
    void OnAgentAwake() override { Load(true); }

  private:
    std::shared_ptr<PlayerData> _currentPlayerData;
};

}  // namespace KIV
