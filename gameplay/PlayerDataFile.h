#pragma once
// The save file's text: one compact JSON object with the saved fields in
// declaration order, enums as numbers. Reading checks every value, since the
// file may be cut short or edited: what cannot be used is repaired (missing
// videos come back closed, bad entries are dropped, counters outside 0..2^32-1
// become 0) and each repair is named, so the caller can keep the damaged file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/PlayerData.h"

namespace KIV {

class PlayerDataFile {
  public:
    static std::string Write(const PlayerData& record);

    struct ReadResult {
        // None when nothing could be read (not JSON, not an object).
        std::shared_ptr<PlayerData> record;
        // What was wrong; empty for a clean file.
        std::vector<std::string> problems;
    };
    static ReadResult Read(std::string_view text);
};

}  // namespace KIV
