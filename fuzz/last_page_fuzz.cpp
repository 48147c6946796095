// The last-page promotion: its cache file and the publisher's settings.
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "services/ads/LastPageAd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivfuzz::World();
    const std::string text = kivfuzz::Text(data, size);
    kivfuzz::WriteFile(KIV::ADS::LastPageAd::CachePath(), text);
    KIV::ADS::LastPageAd::TryInitFromCache();
    KIV::ADS::LastPageAdSettings::Parse(text);
    return 0;
}
