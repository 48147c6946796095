// ProjectSettings.json (the game's settings asset).
#include "core/KIVSettings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivfuzz::World();
    // There is no try block: an exception that escapes Parse ends the run as a finding.
    KIV::KIVSettings::Parse(kivfuzz::Text(data, size), "ProjectSettings.json");
    return 0;
}
