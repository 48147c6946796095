/*
 * Checks the game's translation tables against the keys that are looked up. The keys come from two
 * sources, a list of those used in code and a walk through the scene and prefab JSON files, and
 * both are gathered before any table is opened. Each offered language's table is then loaded
 * through the settings' path and format and compared with that list and with the first table's
 * keys. A second test compares the English and Russian texts pair by pair.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/KIVSettings.h"
#include "core/LanguageTextKey.h"
#include "core/Languages.h"
#include "core/LocalizationText.h"
#include "core/PathInfo.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/testing/TestWorld.h"

using KIV::KIVSettings;
using KIV::Language;
using KIV::Localization::LocalizationText;

namespace {

// Every key the game's code looks up, with who asks for it.
struct LookedUp {
    std::string key;
    // Shown in the failure message, so a missing key points to its user. It only holds string
    // literals and owns nothing.
    const char* by;
};

// Apart from the aliases this list is kept by hand, so a new key looked up in code has to be added
// here or the tests will not cover it.
std::vector<LookedUp> CodeKeys() {
    std::vector<LookedUp> keys;
    // The channel texts, found by the value names of the channel text type.
    for (const char* k :
         {"WumpoChannelName", "Views", "Subscribed", "VideoNameJam", "VideoNameCookies", "VideoNameCake",
          "VideoNameEclairs", "VideoNameEggs", "VideoNameCupcakes", "VideoNameSmoothies", "VideoNamePancakes",
          "VideoDescriptionJam", "VideoDescriptionCookies", "VideoDescriptionCake", "VideoDescriptionEclairs",
          "VideoDescriptionEggs", "VideoDescriptionCupcakes", "VideoDescriptionSmoothies", "VideoDescriptionPancakes",
          "DoYouWantToFinish"})
        keys.push_back({k, "channel texts"});
    // The bytes D0 A1 are the UTF-8 form of the Cyrillic Es, which looks like a Latin C. Typing a
    // plain C here would make a different key and the lookup would fail.
    keys.push_back({"stop\xD0\xA1ooking", "leave-cooking panel (Cyrillic Es)"});
    keys.push_back({"quit_dialogue", "quit menu"});
    keys.push_back({"kiv_rateme_dialogue", "rate-me dialogue"});
    // Walks the enum itself, so a new alias is checked without a change here.
    for (auto alias : KIV::Enum::Values<KIV::Localization::LanguageText::AliasNames>())
        keys.push_back({KIV::Enum::Name(alias), "text by alias"});
    return keys;
}

// Keys that scene data names: text-key components and localization keys in scenes and templates.
void CollectDataKeys(const nlohmann::json& j, const std::string& file, std::vector<LookedUp>& out,
                     std::vector<std::string>& files) {
    if (j.is_object()) {
        auto type = j.find("type");
        // Only an object with a string "type" counts as a component. Others give no key, but their
        // members are still searched.
        if (type != j.end() && type->is_string()) {
            for (const char* field : {"text_key", "localizationKey"}) {
                auto k = j.find(field);
                // An empty key is passed over, so a component without one does not demand a table
                // entry.
                if (k != j.end() && k->is_string() && !k->get<std::string>().empty()) {
                    out.push_back({k->get<std::string>(), "scene data"});
                    // One entry for each key found, so a file with three keys is listed three
                    // times.
                    files.push_back(file);
                }
            }
        }
        // Runs for matched objects too, since components can lie nested inside them.
        for (auto& [name, value] : j.items()) CollectDataKeys(value, file, out, files);
    } else if (j.is_array()) {
        for (auto& value : j) CollectDataKeys(value, file, out, files);
    }
}

// Gives null both when the asset is not found and when its text does not parse in the configured
// format, so callers must check before use.
std::shared_ptr<LocalizationText> CommittedTable(Language lang) {
    KIV::PathInfo path(KIVSettings::settings().localized_text_path);
    auto asset = engine::Resources::Load<engine::TextAsset>(path.PathResource(lang));
    if (!asset) return nullptr;
    std::shared_ptr<LocalizationText> table;
    if (!LocalizationText::TryParse(asset->text(), KIVSettings::settings().locale_text_format, table)) return nullptr;
    return table;
}

TEST(LanguageKeysTest, EveryLookedUpKeyHasATextInEveryOfferedLanguage) {
    engine::TestWorld world;
    const auto& settings = KIVSettings::settings();
    ASSERT_EQ(settings.locale_text_format, KIV::TextFormat::JsonSingleRoot);

    std::vector<LookedUp> keys = CodeKeys();
    std::vector<std::string> dataFiles;
    for (auto& entry : std::filesystem::recursive_directory_iterator(KIV_TEST_ASSET_DIR)) {
        std::string p = entry.path().string();
        if (!entry.is_regular_file() || (p.find(".scene.json") == std::string::npos &&
                                         p.find(".prefab.json") == std::string::npos))
            continue;
        std::ifstream in(entry.path());
        // With false as the last argument the parser does not throw on bad JSON but returns a
        // discarded value, which the next line tests for.
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_discarded()) CollectDataKeys(doc, p, keys, dataFiles);
    }

    // Filled from the first language's table and then the yardstick for the others.
    std::set<std::string> firstKeys;
    for (Language lang : Languages::available_languages()) {
        SCOPED_TRACE(Languages::Name(lang));
        auto table = CommittedTable(lang);
        // An ASSERT, because the table is dereferenced right below.
        ASSERT_NE(table, nullptr);
        std::set<std::string> tableKeys;
        for (auto& e : table->data) {
            // insert reports false in second when the key is already there, which is how a
            // duplicate shows up.
            EXPECT_TRUE(tableKeys.insert(e.key).second) << "twice: " << e.key;
            EXPECT_FALSE(e.text.empty()) << "no text: " << e.key;
        }
        for (const LookedUp& k : keys) EXPECT_TRUE(tableKeys.count(k.key)) << k.key << " (" << k.by << ")";
        // The tables hold the same keys, so no language lacks a text another one has.
        if (firstKeys.empty())
            firstKeys = tableKeys;
        else
            EXPECT_EQ(tableKeys, firstKeys);
    }
}

TEST(LanguageKeysTest, TheTwoLanguagesReallyDiffer) {
    engine::TestWorld world;
    auto english = CommittedTable(Language::English);
    auto russian = CommittedTable(Language::Russian);
    ASSERT_TRUE(english && russian);
    // The texts are compared by index, so both tables must have the same length and list their
    // keys in the same order.
    ASSERT_EQ(english->data.size(), russian->data.size());
    for (std::size_t i = 0; i < english->data.size(); ++i) {
        const std::string& en = english->data[i].text;
        const std::string& ru = russian->data[i].text;
        EXPECT_NE(en, ru) << english->data[i].key;
        EXPECT_EQ(en.find("\xD0"), std::string::npos) << "Cyrillic in English: " << en;
        // Russian letters in UTF-8 begin with either D0 or D1: "П" is D0 9F and "р" is D1 80. Both
        // are tested, as a short text may hold only one kind.
        bool cyrillic = ru.find('\xD0') != std::string::npos || ru.find('\xD1') != std::string::npos;
        EXPECT_TRUE(cyrillic) << "no Cyrillic in Russian: " << ru;
    }
}

}  // namespace
