/*
 * Checks how animation clips and controllers are read, and how a clip's tracks are sampled.
 * Loading goes by one of two routes with different failure rules: Resources::Load searches the
 * asset roots of the current TestWorld, and on a bad file returns null and logs one error, while
 * FromJsonText parses a string and throws std::runtime_error. On both routes the message has to
 * name the place in the JSON, such as tracks[0].keys[1].
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/resources/Resources.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Resource paths such as "Anim/Good" are looked up below these two roots, so a world must be
// created with these options before Load is called.
WorldOptions FixtureWorld() {
    WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/render", KIV_TEST_ASSET_DIR};
    return o;
}

TEST(AnimationClipFiles, LoadsClipsAndControllersByPath) {
    TestWorld world(FixtureWorld());
    auto clip = Resources::Load<AnimationClip>("Anim/Good");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "spin");
    EXPECT_FLOAT_EQ(clip->length, 0.8f);  // the last key when no length is given
    EXPECT_TRUE(clip->loop);

    auto c = Resources::Load<AnimatorController>("Anim/Uses");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->animationClips().size(), 1u);  // the empty state has no clip
    // Compares pointers: the controller must refer to the very object loaded above, not to an
    // equal copy.
    EXPECT_EQ(c->animationClips()[0], clip);    // shared through the resource cache
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(AnimationClipFiles, BadFilesGiveNullAndOneErrorNamingFileAndPlace) {
    // Each string in mentions must appear somewhere in the single error message; the rest of the
    // wording is left free.
    struct Case {
        const char* path;
        bool controller;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"Anim/Missing", false, {"Anim/Missing"}},
        {"Anim/BadKey", false, {"BadKey.anim.json", "tracks[0].keys[1]"}},
        {"Anim/Broken", false, {"Broken.anim.json", "line"}},
        {"Anim/MissingClip",
         true,
         {"MissingClip.controller.json", "layers[0].states[0].clip", "Anim/NoSuchClip"}},
    };
    for (const auto& c : cases) {
        // A new world for each case starts with an empty error list, so the count of one belongs
        // to this path alone.
        TestWorld world(FixtureWorld());
        // The two Load calls return different pointer types, so each is reduced to a bool before
        // they meet in one expression.
        bool loaded = c.controller ? Resources::Load<AnimatorController>(c.path) != nullptr
                                   : Resources::Load<AnimationClip>(c.path) != nullptr;
        EXPECT_FALSE(loaded) << c.path;
        auto errors = world.errors();
        // Must come before errors[0] is read; a wrong count ends the whole test, not just this
        // case.
        ASSERT_EQ(errors.size(), 1u) << c.path;
        for (const auto& m : c.mentions)
            EXPECT_NE(errors[0].find(m), std::string::npos) << errors[0] << " / " << m;
    }
}

TEST(AnimationClipSampling, KeysInterpolateHoldAndClamp) {
    auto clip = AnimationClip::FromJsonText(
        R"({"length": 2, "tracks": [
            {"path": "", "property": "position.x", "keys": [[0.5, 1], [1.5, 3]]},
            {"path": "", "property": "position.y", "interpolation": "step", "keys": [[0, 1], [1, 5]]}]})",
        "c");
    struct Case {
        float t;
        float x, y;
    };
    // Before the first key and after the last, the nearest key's value holds: x is 1 at 0 s and 3
    // at 2 s. Between keys x is linear, so 1.25 s is 0.75 of the way from 1 to 3, which is 2.5.
    // The step track keeps 1 until its next key and already gives 5 at exactly 1 s.
    const std::vector<Case> cases = {
        {0.0f, 1, 1}, {0.5f, 1, 1}, {1.0f, 2, 5}, {1.25f, 2.5f, 5}, {2.0f, 3, 5}};
    for (const auto& c : cases) {
        float vx = 0, vy = 0;
        clip->tracks[0].Sample(c.t, &vx);
        clip->tracks[1].Sample(c.t, &vy);
        EXPECT_FLOAT_EQ(vx, c.x) << c.t;
        EXPECT_FLOAT_EQ(vy, c.y) << c.t;
    }
}

TEST(AnimationClipFiles, NumbersBeyondTheirTypeAreRefusedNamingThePlace) {
    struct Case {
        bool controller;
        const char* text;
        const char* mention;
    };
    // The numbers are valid JSON and fit a double, but not the type they are stored in: 1e39 is
    // above the largest float, about 3.4e38, and 1e10 is above the largest 32-bit int, 2147483647.
    const std::vector<Case> cases = {
        {false, R"({"frameRate": 1e300})", "frameRate"},
        {false, R"({"length": 1e39})", "length"},
        {false, R"({"tracks": [{"property": "position.x", "keys": [[1e300, 1]]}]})", "tracks[0].keys[0]"},
        {false, R"({"tracks": [{"property": "position.x", "keys": [[0, -1e300]]}]})", "tracks[0].keys[0]"},
        {false, R"({"tracks": [{"property": "position", "keys": [[0, [1, 1e300]]]}]})", "tracks[0].keys[0]"},
        {true, R"({"parameters": [{"name": "n", "type": "int", "default": 1e10}]})", "parameters[0].default"},
        {true, R"({"parameters": [{"name": "f", "type": "float", "default": 1e300}]})", "parameters[0].default"},
        {true, R"({"layers": [{"states": [{"name": "a", "speed": 1e300}]}]})", "speed"},
    };
    TestWorld world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            if (c.controller)
                AnimatorController::FromJsonText(c.text, "c");
            else
                AnimationClip::FromJsonText(c.text, "c");
            // Reached only when parsing did not throw, which means an out-of-range number got
            // through.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
    }
}

}  // namespace
