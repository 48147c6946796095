/*
 * Holds the phrase and effect tables against the clip table and sound files on disk, and the
 * phrase lookups against clips with lengths chosen by the test. The tests that compare names and
 * tables need no world; those that look up clips build a TestWorld first, and most of these put
 * made-up clips on a ClipShelf. The expected counts and phrase numbers are written out by hand, so
 * adding, removing or renumbering a phrase or an effect means changing them here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AudioTestKit.h"
#include "audio/Phrazes.h"
#include "core/InitLocalization.h"
#include "core/Languages.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"

using KIV::FXManager;
using KIV::FXName;
using KIV::PName;
using KIV::Phrazes;
using namespace audiotest;
namespace Enum = KIV::Enum;

namespace {

// A file that can't be opened gives an empty stream, on which parse throws, so the calling test
// fails there instead of going on with an empty table.
nlohmann::json VoiceLines() {
    std::ifstream in(std::string(KIV_SOURCE_DIR) + "/assets/Sounds/voice_lines.json");
    return nlohmann::json::parse(in);
}

// Splits on runs of whitespace and gives an empty list for "", so one text field can hold several
// phrase names.
std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Every phrase's clips are in the clip table that the build speaks, with a line in both languages,
// and the table names the phrase; every clip of that table serves a phrase.
TEST(PhraseTableTest, EveryPhraseHasItsClipsInBothLanguages) {
    std::map<std::string, nlohmann::json> clips;
    const nlohmann::json table = VoiceLines();
    for (const auto& c : table["clips"]) clips[c["clip"].get<std::string>()] = c;

    ASSERT_EQ(Enum::Count<PName>(), 201);
    std::map<std::string, std::vector<int>> servedBy;
    for (PName p : Enum::Values<PName>()) {
        const std::string name = Enum::Name(p);
        std::vector<std::string> names = Phrazes::ClipNames(p);
        ASSERT_FALSE(names.empty()) << name;
        for (const std::string& clip : names) {
            SCOPED_TRACE(name + " " + clip);
            // Phrase numbers are gathered in the order Values gives them; the pairs {56, 111} and
            // {57, 148} compared at the end need that order to be ascending.
            servedBy[clip].push_back(static_cast<int>(p));
            auto it = clips.find(clip);
            // Fatal, because the iterator is dereferenced below; the first unknown clip ends the
            // whole test, not just this round.
            ASSERT_NE(it, clips.end());
            for (const char* lang : {"English", "Russian"}) {
                // An absent language key reads as "", so a missing line fails like an empty one.
                EXPECT_FALSE(it->second.value(lang, "").empty()) << lang;
                EXPECT_TRUE(std::filesystem::exists(std::string(KIV_TEST_ASSET_DIR) + "/Sounds/MultiLanguage/" +
                                                    lang + "/" + clip + ".wav"))
                    << lang;
            }
            // Whole words are compared, so a name that is merely part of a longer phrase name does
            // not count.
            auto listed = Words(it->second.value("phrase", ""));
            EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end());
        }
    }
    // The rate-me dialogue's question is the one line outside the phrase tables.
    for (const auto& [clip, entry] : clips) {
        if (clip != "kiv_rateme_dialogue") {
            EXPECT_TRUE(servedBy.count(clip)) << clip << " serves no phrase";
        }
    }

    // 212 clips: 155 wp, 36 bwp, 21 dw; two clips serve two phrases each.
    std::map<std::string, int> forms;
    // The form is the text before the first hyphen: "bwp-25" counts under "bwp".
    for (const auto& [clip, by] : servedBy) ++forms[clip.substr(0, clip.find('-'))];
    // 195 phrases with one clip and six variant phrases with 5 * 3 + 4 = 19 clips make 214 uses;
    // two clips are used twice, which leaves 212.
    EXPECT_EQ(servedBy.size(), 212u);
    EXPECT_EQ(forms, (std::map<std::string, int>{{"bwp", 36}, {"dw", 21}, {"wp", 155}}));
    std::map<std::string, std::vector<int>> shared;
    for (const auto& [clip, by] : servedBy)
        if (by.size() > 1) shared[clip] = by;
    EXPECT_EQ(shared, (std::map<std::string, std::vector<int>>{{"wp-4", {56, 111}}, {"wp-41", {57, 148}}}));
}

TEST(PhraseTableTest, SixPhrasesAreVariantPhrasesTheRestHaveOneClip) {
    const std::map<int, std::vector<std::string>> variants = {
        {45, {"bwp-25", "bwp-26", "bwp-27"}},
        {46, {"bwp-31", "bwp-32", "bwp-33"}},
        {47, {"bwp-28", "bwp-29", "bwp-30"}},
        {48, {"bwp-34", "bwp-35", "bwp-36"}},
        {80, {"wp-130", "wp-131", "wp-132"}},
        {81, {"wp-133", "wp-134", "wp-135", "wp-136"}},
    };
    const auto& table = Phrazes::phrazes();
    ASSERT_EQ(table.size(), 201u);
    for (const auto& [value, phraze] : table) {
        SCOPED_TRACE(Enum::Name(value));
        auto it = variants.find(static_cast<int>(value));
        if (it == variants.end()) {
            // The class of the stored object tells a single phrase from a variant one; the cast
            // gives null for the wrong class, so the fatal check comes before the use.
            auto* one = dynamic_cast<KIV::Phraze*>(phraze.get());
            ASSERT_NE(one, nullptr);
            EXPECT_EQ(std::vector<std::string>{one->prototypeName()}, Phrazes::ClipNames(value));
        } else {
            auto* many = dynamic_cast<KIV::PhrazeVarianted*>(phraze.get());
            ASSERT_NE(many, nullptr);
            EXPECT_EQ(Phrazes::ClipNames(value), it->second);
            auto all = many->prototypeNames().AllElements();
            // Compared as sets, so the order of the variants is free here, while the line above
            // holds ClipNames to the exact order.
            EXPECT_EQ(std::set<std::string>(all.begin(), all.end()),
                      std::set<std::string>(it->second.begin(), it->second.end()));
        }
    }
    EXPECT_EQ(Enum::Name(PName::ThisIsRecipe), "ThisIsRecipe");
    EXPECT_EQ(Phrazes::ClipNames(PName::ThisIsRecipe), std::vector<std::string>{"bwp-16"});
}

TEST(PhraseTableTest, AVariantsLengthIsTheLengthOfTheClipItsNextGetClipReturns) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    shelf.Add("bwp-25", 1.0f);
    shelf.Add("bwp-26", 2.0f);
    shelf.Add("bwp-27", 3.0f);
    std::string previous;
    std::set<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        // Length has to be asked before GetClip, as it speaks of the variant the next GetClip
        // hands out. The three clips differ in length, so a mismatch shows.
        float length = Phrazes::Length(PName::RecordLikes);
        auto clip = Phrazes::GetClip(PName::RecordLikes);
        ASSERT_NE(clip, nullptr);
        EXPECT_FLOAT_EQ(clip->length(), length);
        EXPECT_NE(clip->name(), previous) << "draw " << i;
        previous = clip->name();
        seen.insert(previous);
    }
    // Swapping between two clips would pass the checks in the loop; this one demands the third as
    // well.
    EXPECT_EQ(seen.size(), 3u);
}

TEST(PhraseTableTest, LengthsAddUpAndAMissingClipCountsZeroWithAnError) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    shelf.Add("bwp-16", 1.25f);
    shelf.Add("bwp-17", 0.5f);
    shelf.Add("dw-1", 2.0f);
    EXPECT_FLOAT_EQ(Phrazes::Length(PName::ThisIsRecipe), 1.25f);
    EXPECT_FLOAT_EQ(Phrazes::Length(PName::ThisIsRecipe, PName::WumpiOmelette), 1.75f);
    EXPECT_FLOAT_EQ(Phrazes::Length(PName::ThisIsRecipe, PName::WumpiOmelette, PName::WhatWillYouShoot), 3.75f);
    // A phrase listed twice counts twice: 2.0 + 2.0.
    EXPECT_FLOAT_EQ(Phrazes::Length(std::vector<PName>{PName::WhatWillYouShoot, PName::WhatWillYouShoot}), 4.0f);
    // Must stand before the lookups below, which log errors on purpose.
    EXPECT_EQ(world.errorCount(), 0u);

    EXPECT_FLOAT_EQ(Phrazes::Length(PName::ThisIsRecipe, PName::WumpiCookies), 1.25f);  // bwp-18 is missing
    EXPECT_TRUE(world.log().Contains("Audio clip bwp-18 is missing."));
    EXPECT_FLOAT_EQ(Phrazes::Length(static_cast<PName>(999)), 0.0f);
    EXPECT_TRUE(world.log().Contains("Phraze 999 not found in dictionary."));
    // An unknown phrase throws here though Length gives 0 for it; a known phrase whose clip is
    // missing gives null.
    EXPECT_THROW(Phrazes::GetClip(static_cast<PName>(999)), std::out_of_range);
    EXPECT_EQ(Phrazes::GetClip(PName::WumpiCookies), nullptr);
}

TEST(PhraseTableTest, ThePhraseClipsOfTheBuildAreFoundInTheCurrentLanguage) {
    engine::TestWorld world(World());
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    KIV::Localization::InitLocalization::Init();
    for (KIV::Language lang : {KIV::Language::English, KIV::Language::Russian}) {
        ::Languages::SetLanguage(lang);
        SCOPED_TRACE(::Languages::Name(lang));
        auto own = engine::Resources::Load<engine::AudioClip>("Sounds/MultiLanguage/" + ::Languages::Name(lang) + "/bwp-16");
        ASSERT_NE(own, nullptr);
        EXPECT_GT(own->length(), 0.0f);
        EXPECT_FLOAT_EQ(Phrazes::Length(PName::ThisIsRecipe), own->length());
        auto clip = Phrazes::GetClip(PName::ThisIsRecipe);
        ASSERT_NE(clip, nullptr);
        // Two recordings can have the same length by chance, so the samples are compared too.
        EXPECT_EQ(clip->samples(), own->samples());
    }
}

// Every effect's name is a clip the build makes.
TEST(EffectTableTest, EveryEffectNameIsAClipOfTheBuild) {
    std::ifstream in(std::string(KIV_SOURCE_DIR) + "/tools/soundgen/effects.txt");
    std::set<std::string> made;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) made.insert(line);
    ASSERT_EQ(Enum::Count<FXName>(), 73);
    int expected = 0;
    for (FXName fx : Enum::Values<FXName>()) {
        // The effects' values must run from 0 to 72 without a gap, in the order Values gives them.
        EXPECT_EQ(static_cast<int>(fx), expected++);
        EXPECT_TRUE(made.count(Enum::Name(fx))) << Enum::Name(fx);
    }
}

TEST(EffectTableTest, AnEffectIsLookedUpByItsName) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto open = shelf.Add("fridge_open", 0.4f);
    EXPECT_EQ(Enum::Name(static_cast<FXName>(34)), "fridge_open");
    EXPECT_EQ(FXManager::GetClip(static_cast<FXName>(34)), open);
    EXPECT_EQ(KIV::LanguageAudio::GetSoundByName("fridge_open", false), open);
}

}  // namespace
