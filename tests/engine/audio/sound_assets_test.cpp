// The built asset tree holds every clip the game asks for by name. Only names and
// decodability are checked: the lengths of generated clips belong to the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"
#include "engine/testing/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// The voice clips of the phrase table: wp-2..71, wp-78..96, wp-98..163, bwp-1..36, dw-1..21.
std::vector<std::string> VoiceClipNames() {
    // Both ends are inclusive, so {"wp-", 2, 71} stands for 70 names, wp-2 and wp-71 among them.
    struct Range {
        const char* prefix;
        int from, to;
    };
    // The numbering has gaps: wp-72 to wp-77 and wp-97 are absent on purpose of the table, so the
    // prefix needs three ranges. The sizes are 70 + 19 + 66 + 36 + 21 = 212, the total the first
    // test asserts.
    const Range ranges[] = {
        {"wp-", 2, 71}, {"wp-", 78, 96}, {"wp-", 98, 163}, {"bwp-", 1, 36}, {"dw-", 1, 21}};
    std::vector<std::string> names;
    // Numbers are written without zero padding, as in "wp-2". std::to_string makes the right side
    // a std::string, so the plus joins text and does not move the prefix pointer.
    for (const auto& r : ranges)
        for (int i = r.from; i <= r.to; ++i) names.push_back(r.prefix + std::to_string(i));
    return names;
}

// Names carry no folder and no extension, because they are compared with AudioClip::name(). The
// last test asserts that there are 73 entries, so adding or removing one means changing that
// number too.
const std::vector<std::string> kEffects = {"baking_tray_put_in",
                                           "blender_blend",
                                           "boilin_oil_loop",
                                           "boilin_water_in",
                                           "boilin_water_loop",
                                           "broom_clean",
                                           "button_menu",
                                           "button_play",
                                           "cleaning_loop",
                                           "cleaning_short",
                                           "clock_timelapse",
                                           "cork",
                                           "cracking_egg_1",
                                           "cracking_egg_2",
                                           "cream_suck",
                                           "decor",
                                           "dough_cut",
                                           "dough_splash",
                                           "drop_cocoa",
                                           "drop_fruit",
                                           "drop_fruit_2",
                                           "drop_fruit_3",
                                           "drop_powder",
                                           "drop_soda",
                                           "drop_sugar",
                                           "eat_1",
                                           "eat_2",
                                           "eat_3",
                                           "extrude_all",
                                           "extrude_short",
                                           "filling",
                                           "flour",
                                           "form",
                                           "fridge_close",
                                           "fridge_open",
                                           "frying",
                                           "gas_turn_off",
                                           "gas_turn_on",
                                           "knife_cut",
                                           "microwave_beep_long",
                                           "microwave_beep_short",
                                           "miss",
                                           "mixing_automatically",
                                           "mixing_manually",
                                           "oven_close",
                                           "oven_open",
                                           "oven_turn_on",
                                           "overheat",
                                           "pancake_burned",
                                           "pancake_stuck",
                                           "pin_of_salt",
                                           "pour_dough",
                                           "pour_forth",
                                           "pour_juice",
                                           "pour_lemon",
                                           "pour_lime",
                                           "pour_milk",
                                           "pour_oil",
                                           "pour_sauce",
                                           "pour_water_1",
                                           "pour_water_2",
                                           "pour_water_3",
                                           "pour_yolk",
                                           "roll_dough",
                                           "sieve",
                                           "suck",
                                           "tap",
                                           "throw_oil",
                                           "timer_change_time",
                                           "topping",
                                           "tray_open",
                                           "water_flopp",
                                           "water_splash"};

// Checks the JSON table against the generated names in both directions. It reads the source tree
// directly and needs no engine world.
TEST(SoundAssets, VoiceTableCoversExactlyThePhraseClips) {
    // Pins the total apart from the JSON. The comparison at the end goes through a set, which
    // would hide a name produced twice by overlapping ranges; this count would not.
    ASSERT_EQ(VoiceClipNames().size(), 212u);
    std::ifstream in(fs::path(KIV_SOURCE_DIR) / "assets/Sounds/voice_lines.json");
    // A file that can't be opened leaves nothing to parse, and parse() then throws, which fails
    // the test. The at() calls below throw in the same way when a key is absent.
    auto table = nlohmann::json::parse(in);
    std::set<std::string> inTable;
    for (const auto& c : table.at("clips")) {
        EXPECT_FALSE(c.at("English").get<std::string>().empty()) << c.at("clip");
        EXPECT_FALSE(c.at("Russian").get<std::string>().empty()) << c.at("clip");
        // insert() returns false in second for a name already present. Without this check the set
        // would swallow a repeated clip and the final comparison would still pass.
        EXPECT_TRUE(inTable.insert(c.at("clip").get<std::string>()).second) << "twice: " << c.at("clip");
    }
    auto names = VoiceClipNames();
    // Besides the phrase clips, the rate-me dialogue's question.
    EXPECT_EQ(inTable.erase("kiv_rateme_dialogue"), 1u);
    // The extra dialogue clip has to be erased before this point. Set equality fails both for a
    // phrase clip absent from the table and for a table entry outside the ranges.
    EXPECT_EQ(inTable, std::set<std::string>(names.begin(), names.end()));
}

// Loads 212 names in two languages, 424 clips, through the same Resources path style as
// "Sounds/MultiLanguage/English/wp-2", with no file extension.
TEST(SoundAssets, EveryVoiceClipExistsInEveryLanguage) {
    engine::TestWorld world;
    for (const char* lang : {"English", "Russian"})
        for (const auto& name : VoiceClipNames()) {
            auto clip = engine::Resources::Load<engine::AudioClip>(std::string("Sounds/MultiLanguage/") +
                                                                   lang + "/" + name);
            // An assertion and not an expectation, since the next line dereferences the clip. The
            // first clip that fails to load therefore ends the test.
            ASSERT_TRUE(clip) << lang << " " << name;
            EXPECT_GT(clip->samples(), 0) << lang << " " << name;
        }
    // Catches errors reported during loads that still returned a clip.
    EXPECT_EQ(world.errorCount(), 0u);
}

// Loads the whole folder once and looks the wanted names up in the result, so a clip in a
// subfolder counts as well. Extra clips are allowed, but they too must decode to at least one
// sample.
TEST(SoundAssets, EveryEffectTheMusicAndTheClickExist) {
    engine::TestWorld world;
    std::vector<std::string> wanted = kEffects;
    // Counted before the click and the music are added; afterwards the list holds 73 + 1 + 5 = 79
    // names.
    ASSERT_EQ(wanted.size(), 73u);
    wanted.push_back("Button - Click");
    for (int i = 1; i <= 5; ++i) wanted.push_back("Kid lounge " + std::to_string(i));
    std::set<std::string> loaded;
    // An empty result would run this loop zero times and pass it; the name lookup below is what
    // fails then.
    for (auto& clip : engine::Resources::LoadAll<engine::AudioClip>("Sounds/NonLanguage")) {
        EXPECT_GT(clip->samples(), 0) << clip->name();
        loaded.insert(clip->name());
    }
    // An expectation lets the loop go on, so one run reports each absent name.
    for (const auto& name : wanted) EXPECT_TRUE(loaded.count(name)) << name;
    // LoadAll leaves out a file it can't decode and reports an error, so this also catches a
    // broken file whose name is not in the wanted list.
    EXPECT_EQ(world.errorCount(), 0u);
}

}  // namespace
