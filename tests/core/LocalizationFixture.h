#pragma once
// The localization tests' own asset root: voice clips of known lengths and small text tables.

#include <vector>

#include "core/KIVSettings.h"
#include "core/Languages.h"
#include "engine/testing/TestWorld.h"

inline constexpr const char* kLocalizationFixture = KIV_TEST_FIXTURE_DIR "/core/localization";

// Only the fixture root, so the clip folders hold exactly the fixture clips.
inline engine::WorldOptions FixtureOnly() {
    engine::WorldOptions o;
    o.assetRoots.push_back(kLocalizationFixture);
    return o;
}

inline void Offer(const std::vector<KIV::Language>& langs) {
    auto& offered = KIV::KIVSettings::container().available_languages;
    offered.clear();
    for (KIV::Language l : langs) offered.push_back(static_cast<std::int32_t>(l));
}
