/*
 * Feeds settings text to EngineSettings::LoadText and checks that an unusable value costs only its
 * own field. LoadText still returns true, the field keeps its default and one error names it.
 * EngineSettings::Get returns shared settings, so each case builds a new TestWorld before loading.
 */
#include "engine/scene/EngineSettings.h"

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

TEST(EngineSettingsFile, HostileValuesKeepTheirDefaultsWithOneErrorLine) {
    struct Case {
        const char* what;
        const char* text;
        const char* mention;
    };
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1, which looks like a valid
    // level, so the range has to be checked on the wide value.
    const Case cases[] = {
        {"product name leaving its folder", R"({"productName": "../../elsewhere"})", "productName"},
        {"product name with a separator", R"({"productName": "a/b"})", "productName"},
        {"company name of dots", R"({"companyName": ".."})", "companyName"},
        {"empty product name", R"({"productName": ""})", "productName"},
        {"fixed step of 1e300 s", R"({"fixedDeltaTime": 1e300})", "fixedDeltaTime"},
        {"zero fixed step", R"({"fixedDeltaTime": 0})", "fixedDeltaTime"},
        {"frame rate of 1e10", R"({"targetFrameRate": 1e10})", "targetFrameRate"},
        {"quality level beyond int", R"({"defaultQualityLevel": 4294967297})", "defaultQualityLevel"},
    };
    const EngineSettingsData defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        EXPECT_TRUE(EngineSettings::LoadText(c.text, "EngineSettings.json"));
        const auto& d = EngineSettings::Get();
        // All five fields are compared in every case, so a bad value must not disturb its
        // neighbours either.
        EXPECT_EQ(d.productName, defaults.productName);
        EXPECT_EQ(d.companyName, defaults.companyName);
        EXPECT_EQ(d.fixedDeltaTime, defaults.fixedDeltaTime);
        EXPECT_EQ(d.targetFrameRate, defaults.targetFrameRate);
        EXPECT_EQ(d.defaultQualityLevel, defaults.defaultQualityLevel);
        ASSERT_EQ(world.errorCount(), 1u);
        EXPECT_NE(world.errors()[0].find(c.mention), std::string::npos) << world.errors()[0];
    }
    // Valid values get through without an error, including a name with a space in it, so the
    // checks are not too strict.
    TestWorld world;
    EXPECT_TRUE(EngineSettings::LoadText(R"({"productName": "Cook Book", "fixedDeltaTime": 0.01})", "x"));
    EXPECT_EQ(EngineSettings::Get().productName, "Cook Book");
    EXPECT_FLOAT_EQ(EngineSettings::Get().fixedDeltaTime, 0.01f);
    EXPECT_EQ(world.errorCount(), 0u);
}
