// The player record's save file: read, repaired, written back and read again.
#include "fuzz/FuzzSupport.h"
#include "gameplay/PlayerDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivfuzz::World();
    auto first = KIV::PlayerDataFile::Read(kivfuzz::Text(data, size));
    if (first.record) KIV::PlayerDataFile::Read(KIV::PlayerDataFile::Write(*first.record));
    return 0;
}
