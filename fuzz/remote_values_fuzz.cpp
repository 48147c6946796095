// Remote configuration values read as a dictionary (the revenue levels come this way).
#include <stdexcept>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "services/remoteconfig/ConfigService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivfuzz::World();
    try {
        KIV::Services::ConfigService::ParseDictionary(kivfuzz::Text(data, size));
    } catch (const std::invalid_argument&) {
        // Valid JSON that is not an object: the facade answers none for it.
    }
    return 0;
}
