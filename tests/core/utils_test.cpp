// The core utilities: random picks, copies, enum parsing, texts, clip lengths,
// the aspect blend, the canvas-group fade, time stamps, the device id and MD5.

#include "core/Utils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ScriptedRandom.h"
#include "core/AdTypeFlags.h"
#include "core/KIVSettings.h"
#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/platform/DateTime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/tasks/Routine.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"

using KIV::Utils;
using KIV::ADS::AdTypeFlags;
using kivtest::ScriptedRandom;

namespace {

// --- Without a world.

TEST(Utils, ToEnumIgnoresCaseAndFallsBack) {
    // The fallback is MediumRectangle, which none of the readable texts name, so a fallback cannot
    // be mistaken for a successful parse. Decimal digits are taken as the numeric value, while
    // "0x2" and a name with a digit added fall back.
    struct Case {
        const char* text;
        AdTypeFlags expected;
    };
    const std::vector<Case> cases = {
        {"Interstitial", AdTypeFlags::Interstitial},
        {"interstitial", AdTypeFlags::Interstitial},
        {"SMALL", AdTypeFlags::Small},
        {"4", AdTypeFlags::Rewarded},
        {"12", static_cast<AdTypeFlags>(12)},
        {" Native ", AdTypeFlags::Native},
        {"", AdTypeFlags::MediumRectangle},
        {"Banner", AdTypeFlags::MediumRectangle},
        {"0x2", AdTypeFlags::MediumRectangle},
        {"Small2", AdTypeFlags::MediumRectangle},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::ToEnum(c.text, AdTypeFlags::MediumRectangle), c.expected) << '"' << c.text << '"';
}

TEST(Utils, RandomPicks) {
    {
        // Each pair holds the value to draw and the number of choices, here 2 out of the 4 list
        // entries. Scripted draws make the starting index known.
        ScriptedRandom script({{2, 4}});
        const std::vector<int> list = {10, 11, 12, 13};
        EXPECT_EQ(Utils::GetRandomIndex(list, [](int v) { return v == 99; }), 2) << "no match: the start";
    }
    {
        ScriptedRandom script({{3, 4}});
        const std::vector<int> list = {10, 11, 12, 13};
        // The start at index 3 holds 13, which fails the test; the walk wraps to index 0, where 10
        // passes.
        EXPECT_EQ(Utils::GetRandomIndex(list, [](int v) { return v < 12; }), 0) << "walks on and wraps";
    }
    {
        ScriptedRandom script({{1, 4}});
        const std::vector<int> list = {10, 11, 12, 13};
        // Starts at index 1, where 11 is not above 11, and moves on to 12 at index 2.
        EXPECT_EQ(Utils::GetRandomElement(list, [](int v) { return v > 11; }), 12);
    }
    const std::vector<int> empty;
    // Runs the pointer form and the reference form through the same checks. The unary plus turns
    // each lambda into a plain function pointer, which gives both the one type that the braced
    // list needs.
    for (auto call :
         {+[](const std::vector<int>* l) { Utils::GetRandomIndex(l, [](int) { return true; }); },
          +[](const std::vector<int>* l) { Utils::GetRandomElement(*l, [](int) { return true; }); }}) {
        try {
            call(&empty);
            // Reached only if the call returned without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Get Random Element from empty list");
        }
    }
    try {
        // The cast gives the null a list type, so the pointer form is chosen and the element type
        // is known. A null list must throw just as an empty one does.
        Utils::GetRandomIndex(static_cast<const std::vector<int>*>(nullptr), [](int) { return true; });
        ADD_FAILURE() << "no error for an absent list";
    } catch (const std::invalid_argument&) {
    }
}

// Mend: an empty list has no element to pick; the type's empty value comes back.
TEST(Utils, GetRandomElementOfEmptyListIsTheEmptyValue) {
    // Without a predicate an empty list does not throw, unlike the predicate forms. It must also
    // leave the random sequence untouched, which the count of 0 checks.
    ScriptedRandom script;
    EXPECT_EQ(Utils::GetRandomElement(std::vector<int>{}), 0);
    EXPECT_EQ(Utils::GetRandomElement(std::vector<std::string>{}), "");
    EXPECT_EQ(Utils::GetRandomElement(std::vector<engine::GameObject*>{}), nullptr);
    EXPECT_EQ(script.count(), 0) << "no draw";
    ScriptedRandom pick({{2, 3}});
    EXPECT_EQ(Utils::GetRandomElement(std::vector<std::string>{"a", "b", "c"}), "c");
}

TEST(Utils, RandomEnumAndBool) {
    {
        // Declared values in order: None, Small, Interstitial, Rewarded, Native, MediumRectangle, Everything.
        ScriptedRandom script({{3, 7}, {6, 7}});
        EXPECT_EQ(Utils::GetRandomEnum<AdTypeFlags>(), AdTypeFlags::Rewarded);
        EXPECT_EQ(Utils::GetRandomEnum<AdTypeFlags>(), AdTypeFlags::Everything);
    }
    struct Case {
        // Raw generator output. 0x80000000 is exactly half of the 32-bit range and must still give
        // false; 0x80001000 lies just above it and gives true.
        std::uint32_t bits;
        bool expected;
    };
    for (const auto& c :
         std::vector<Case>{{0u, false}, {0x80000000u, false}, {0x80001000u, true}, {0xFFFFFFFFu, true}}) {
        ScriptedRandom script;
        script.PushBits(c.bits);
        EXPECT_EQ(Utils::RandomBool(), c.expected) << "greater than 0.5 only, bits " << c.bits;
    }
}

// The shuffle goes from the last position down and swaps each with a drawn position at or before
// it. A draw equal to the current position leaves the element in place, as {1, 2} does for two
// elements.
TEST(Utils, ShuffleThisSwapsFromTheEnd) {
    struct Case {
        std::vector<kivtest::Draw> draws;
        std::vector<char> expected;
    };
    const std::vector<Case> cases = {
        {{{0, 2}}, {'b', 'a'}},
        {{{1, 2}}, {'a', 'b'}},
    };
    for (const auto& c : cases) {
        ScriptedRandom script(c.draws);
        std::vector<char> list = {'a', 'b'};
        Utils::ShuffleThis(list);
        EXPECT_EQ(list, c.expected);
        // Two elements need one draw, because the first position has nothing left to swap with.
        EXPECT_EQ(script.count(), 1);
    }
    // Draw 0 of 3 swaps the ends of a, b, c to give c, b, a; draw 0 of 2 then swaps the first two
    // to give b, c, a.
    ScriptedRandom three({{0, 3}, {0, 2}});
    std::vector<char> list = {'a', 'b', 'c'};
    auto copy = Utils::Shuffle(list);
    EXPECT_EQ(copy, (std::vector<char>{'b', 'c', 'a'}));
    EXPECT_EQ(list, (std::vector<char>{'a', 'b', 'c'})) << "a copy by default";
    // A list of one needs no swap, so the empty script must not be asked for a draw.
    ScriptedRandom none;
    std::vector<char> one = {'x'};
    Utils::ShuffleThis(one);
    EXPECT_EQ(none.count(), 0);
}

TEST(Utils, CopiesAndTexts) {
    EXPECT_EQ(Utils::CopyAndAddToEnd(std::vector<int>{}, 4), (std::vector<int>{4}));
    EXPECT_EQ(Utils::CopyAndAddToEnd(std::vector<int>{1}, 4), (std::vector<int>{1, 4}));
    // An index outside 0 to 2 removes nothing and gives back a full copy instead of an error.
    for (int index : {-1, 3, 99})
        EXPECT_EQ(Utils::CopyAndRemoveAt(std::vector<int>{1, 2, 3}, index).size(), 3u);
    EXPECT_EQ(Utils::CopyAndRemoveAt(std::vector<int>{1, 2, 3}, 1), (std::vector<int>{1, 3}));

    // Lists are labelled by index and maps by key, both under a length line. EnumerableToString
    // below writes the same rows without that line.
    EXPECT_EQ(Utils::ConvertToString(std::vector<std::string>{"egg", "milk"}),
              "Length = 2\n0:\tegg\n1:\tmilk\n");
    EXPECT_EQ(Utils::ConvertToString(std::map<std::string, int>{{"a", 1}, {"b", 2}}),
              "Length = 2\na:\t1\nb:\t2\n");
    EXPECT_EQ(Utils::EnumerableToString(std::vector<AdTypeFlags>{AdTypeFlags::Small, AdTypeFlags::Rewarded}),
              "0:\tSmall\n1:\tRewarded\n");
    std::set<std::string> names;
    // Stores the name of the enum value as text, not its number.
    Utils::Add(names, AdTypeFlags::Native);
    EXPECT_EQ(names, (std::set<std::string>{"Native"}));
}

// References are removed, not decoded, so "Chef&#39;s" loses its apostrophe. Named references such
// as "&amp;" do not start with "&#" and stay.
TEST(Utils, UnencodeHtmlRemovesNumericReferences) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"Chef&#39;s Cake", "Chefs Cake"},
        {"&#8217;&#8217;x", "x"},
        {"a&#1;b&#2;c", "abc"},
        {"&#&#39;;", ";"},  // the first reference runs to the first ";", the search restarts there
        {"no references", "no references"},
        {"&amp; stays", "&amp; stays"},
        {"", ""},
        // Mend: an "&#" that no ";" follows has no end; the rest is kept as it is.
        {"Chef&#39", "Chef&#39"},
        {"a&#1;b&#2", "ab&#2"},
        {"&#", "&#"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::UnencodeHtml(c.text), c.expected) << c.text;
}

TEST(Utils, Md5Vectors) {
    struct Case {
        // A string instead of a char pointer, so that the repeated-character inputs can be built
        // in the table.
        std::string text;
        const char* digest;
    };
    // MD5 adds one marker byte and an 8-byte length and works in 64-byte blocks. 55 + 9 = 64 just
    // fills one block, 56 + 9 = 65 spills into a second, and 64 bytes need a whole further block
    // for padding.
    const std::vector<Case> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'A'), "e38a93ffe074a99b3fed47dfbe37db21"},  // padding fits one block
        {std::string(56, 'A'), "a2f3e2024931bd470555002aa5ccc010"},  // padding needs a second block
        {std::string(64, 'A'), "d289a97565bc2d27ac8b8545a5ddba45"},
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBF\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x80!",
         "a193719b1bd66c19778350405b29e079"},  // UTF-8 bytes
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::Md5Sum(c.text), c.digest) << c.text;
}

TEST(Utils, TimeTextFormat) {
    const std::int64_t epoch = engine::DateTime::kUnixEpochTicks;
    // The text is the tick count with the top bit of a 64-bit number set, printed as signed:
    // 621355968000000000 - 9223372036854775808 = -8602016068854775808. Ticks of 0 therefore print
    // as the smallest signed value.
    EXPECT_EQ(Utils::LocalTimeToText(epoch), "-8602016068854775808");
    EXPECT_EQ(Utils::LocalTimeToText(0), "-9223372036854775808");

    struct Read {
        std::string text;
        bool reads;
        std::int64_t utc;
    };
    // A count without the top bit is read as local time, so the offset is added to the text below
    // and must be taken off again to reach the same UTC moment.
    const std::int64_t offset = engine::DateTime::LocalOffsetTicks();
    // The whole text has to be a number in range: "12x" fails on its last character, and the
    // twenty nines do not fit in 64 bits.
    const std::vector<Read> reads = {
        {"-8602016068854775808", true, epoch},
        {std::to_string(epoch + offset), true, epoch},  // a plain tick count is a local time
        {"", false, 0},
        {"soon", false, 0},
        {"12x", false, 0},
        {"99999999999999999999", false, 0},
        {"3155378976000000000", false, 0},  // past the last moment a tick count can name
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.text);
        std::int64_t utc = -1;
        EXPECT_EQ(Utils::TextToUtcTicks(r.text, utc), r.reads);
        // The output is compared only after a successful read; what a failed read leaves in it is
        // not fixed here.
        if (r.reads) {
            EXPECT_EQ(utc, r.utc);
        }
    }
}

// --- Settings assets by type name.

struct MarkedAsset {
    // The default marks an instance made by its constructor. The registered factory overwrites it,
    // so the tests can tell where an object came from.
    std::string madeBy = "fresh";
};
struct OtherAsset {
    int value = 0;
};

// Registers one type with a factory and one without, under the full "type, module" names that the
// lookups must match.
class ScriptableAssets : public ::testing::Test {
  protected:
    void SetUp() override {
        Utils::RegisterScriptableAssetType<MarkedAsset>("KIVTest.MarkedAsset, KIV.Game", [] {
            auto a = std::make_shared<MarkedAsset>();
            a->madeBy = "registry";
            return a;
        });
        Utils::RegisterScriptableAssetType<OtherAsset>("KIVTest.OtherAsset, KIV.Game");
    }
    // Registrations are static and would otherwise stay visible to later tests.
    void TearDown() override {
        Utils::UnregisterScriptableAssetType("KIVTest.MarkedAsset, KIV.Game");
        Utils::UnregisterScriptableAssetType("KIVTest.OtherAsset, KIV.Game");
    }
};

TEST_F(ScriptableAssets, ByTypeNameOrFreshOnAnyFailure) {
    struct Case {
        const char* name;
        bool qualified;  // the full name is given (WithType); otherwise the module is added
        const char* madeBy;
    };
    const std::vector<Case> cases = {
        {"KIVTest.MarkedAsset", false, "registry"},
        {"KIVTest.MarkedAsset, KIV.Game", true, "registry"},
        {"KIVTest.MarkedAsset", true, "fresh"},             // without its module: not found
        {"KIVTest.Missing", false, "fresh"},                // unknown type
        {"KIVTest.OtherAsset", false, "fresh"},             // found, but not the requested type
        {"kivtest.markedasset", false, "fresh"},            // names match exactly
        {"KIVTest.MarkedAsset, KIV.Game", false, "fresh"},  // qualified twice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // CreateScriptableAsset adds the module to the name, while the WithType form uses the name
        // as given. The same short name therefore succeeds through the first and misses through
        // the second.
        std::shared_ptr<MarkedAsset> asset =
            c.qualified ? Utils::CreateScriptableAssetWithType<MarkedAsset>("Assets/Marked.asset", c.name)
                        : Utils::CreateScriptableAsset<MarkedAsset>("Assets/Marked.asset", c.name);
        // A missed lookup or a type mismatch yields a default-made object, not null, so callers
        // cannot detect a wrong name from the pointer.
        ASSERT_NE(asset, nullptr) << "always an instance of the requested type";
        EXPECT_EQ(asset->madeBy, c.madeBy);
    }
    // Every kind of text names a type; none is taken for the ask flag.
    EXPECT_EQ(Utils::CreateScriptableAsset<MarkedAsset>("p", std::string("KIVTest.MarkedAsset"))->madeBy,
              "registry");
    EXPECT_EQ(Utils::CreateScriptableAsset<MarkedAsset>("p", std::string_view("KIVTest.MarkedAsset"))->madeBy,
              "registry");
    EXPECT_NE(Utils::CreateScriptableAsset<OtherAsset>("p", "KIVTest.OtherAsset"), nullptr);
}

TEST_F(ScriptableAssets, TheProjectSettingsAreRegistered) {
    // The fixture does not register this type itself, so the check shows that it is already in the
    // registry.
    EXPECT_TRUE(Utils::IsScriptableAssetType("KIV.KIVSettingsData, KIV.Game"));
    auto settings =
        Utils::CreateScriptableAsset<KIV::KIVSettingsData>("Assets/KIVSettings.asset", "KIV.KIVSettingsData");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->first_scene_name, "MainMenu") << "the defaults";
}

TEST_F(ScriptableAssets, AskingFirstOnlyWhenAFileIsThere) {
    // The process id keeps test runs that go on at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("kiv_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string existing = (dir / "Settings.asset").string();
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // calls below look for it.
    std::ofstream(existing) << "broken";
    const std::string absent = (dir / "New.asset").string();

    // The second argument asks before overwriting. With no file at the path there is no question
    // and an asset is made.
    EXPECT_NE(Utils::CreateScriptableAsset<OtherAsset>(absent, true), nullptr) << "nothing to ask about";
    EXPECT_NE(Utils::CreateScriptableAsset<OtherAsset>(existing), nullptr) << "not asked";
    // The player has no dialog, which answers as Cancel: no asset.
    EXPECT_EQ(Utils::CreateScriptableAsset<OtherAsset>(existing, true), nullptr);
    // The checks above use EXPECT and not ASSERT, so a failed one still lets the directory be
    // removed.
    std::filesystem::remove_all(dir);
}

// --- With a world.

class UtilsWorld : public ::testing::Test {
  protected:
    engine::TestWorld world;
    // The pinned clock is static state. Without the reset, later tests would run at the moment
    // pinned here.
    void TearDown() override { engine::DateTime::Reset(); }
};

TEST_F(UtilsWorld, HasTimePassedIsStrictlyLater) {
    const std::int64_t t0 = engine::DateTime::kUnixEpochTicks + 20'000 * engine::DateTime::kTicksPerDay;
    // Pins the clock before the stamp is written, so the stored text can be compared exactly.
    engine::DateTime::PinForTesting(t0);
    Utils::SetCurrentTimeToPref("LastGift");
    EXPECT_EQ(engine::PlayerPrefs::GetString("LastGift"), Utils::LocalTimeToText(t0));

    struct Case {
        const char* when;
        std::int64_t now;
        bool passed;
    };
    const std::int64_t day = engine::DateTime::kTicksPerDay;
    const std::vector<Case> cases = {
        {"at once", t0, false},
        {"a minute later", t0 + 60 * engine::DateTime::kTicksPerSecond, false},
        {"exactly two days later", t0 + 2 * day, false},
        {"two days and a tick later", t0 + 2 * day + 1, true},
        {"a week later", t0 + 7 * day, true},
    };
    for (const auto& c : cases) {
        engine::DateTime::PinForTesting(c.now);
        // The period is given once as 2 days and once as the same span in ticks. Both forms must
        // agree, also at the edge: exactly two days is not yet passed, one tick more is.
        EXPECT_EQ(Utils::HasTimePassed("LastGift", 2), c.passed) << c.when;
        EXPECT_EQ(Utils::HasTimePassed("LastGift", KIV::TimeSpan{2 * day}), c.passed) << c.when;
    }

    // Both defaults are tried, so a fixed answer cannot pass. A missing key, unreadable text and
    // an empty text all hand back the caller's default, even with a period of 0.
    for (bool defVal : {true, false}) {
        EXPECT_EQ(Utils::HasTimePassed("NeverSet", 2, defVal), defVal);
        engine::PlayerPrefs::SetString("Broken", "yesterday");
        EXPECT_EQ(Utils::HasTimePassed("Broken", 0, defVal), defVal);
        engine::PlayerPrefs::SetString("Empty", "");
        EXPECT_EQ(Utils::HasTimePassed("Empty", 0, defVal), defVal);
    }
}

TEST_F(UtilsWorld, SetCurrentTimeToPrefSavesAtTheNextFrame) {
    Utils::SetCurrentTimeToPref("Stamp");
    // The call only marks the preferences as changed. Writing is left to the frame loop, so a
    // stamp set without a following frame is still unsaved.
    EXPECT_TRUE(engine::PlayerPrefs::dirty());
    world.Step(2);
    EXPECT_FALSE(engine::PlayerPrefs::dirty());
}

TEST_F(UtilsWorld, GetUIDFormatAndKeep) {
    std::string uid = Utils::GetUID();
    EXPECT_TRUE(
        std::regex_match(uid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << uid;
    EXPECT_EQ(engine::PlayerPrefs::GetString("UID"), uid);
    // The second call returns the stored id and does not generate another.
    EXPECT_EQ(Utils::GetUID(), uid);
    world.Step(2);
    EXPECT_FALSE(engine::PlayerPrefs::dirty()) << "saved at the next frame";

    // A stored value is returned as it is, even when it does not have the generated format.
    // Checking the format on read would change the id of such an installation.
    engine::PlayerPrefs::SetString("UID", "kept-as-is");
    EXPECT_EQ(Utils::GetUID(), "kept-as-is");
}

TEST_F(UtilsWorld, GetUIDDiffersBetweenFreshStarts) {
    engine::Random::InitState(1);
    std::string first = Utils::GetUID();
    // With the key gone the second call must generate a new id. Seeding the game's generator alike
    // before both calls shows that the id does not come from that generator alone.
    engine::PlayerPrefs::DeleteKey("UID");
    engine::Random::InitState(1);
    EXPECT_NE(Utils::GetUID(), first) << "the same game seed must not give the same device id";
}

TEST_F(UtilsWorld, GetRandomElementOfChildrenWrapsToTheFirstResult) {
    engine::GameObject* parent = engine::GameObject::Create("Shelf");
    std::vector<engine::GameObject*> kids;
    // Creation order sets the child indexes used below: Egg 0, Jar 1, Cup 2, Jam 3.
    for (const char* name : {"Egg", "Jar", "Cup", "Jam"}) {
        kids.push_back(engine::GameObject::Create(name));
        kids.back()->transform()->SetParent(parent->transform());
    }
    // Only the names with a "J" give a result.
    std::function<engine::GameObject*(engine::Transform*)> jars = [](engine::Transform* t) {
        return t->gameObject()->name()[0] == 'J' ? t->gameObject() : nullptr;
    };
    struct Case {
        int start;
        const char* found;
    };
    for (const auto& c : std::vector<Case>{{0, "Jar"}, {1, "Jar"}, {2, "Jam"}, {3, "Jam"}}) {
        // Start 0 finds Egg, which gives null, and moves on to Jar; start 2 passes Cup in the same
        // way and reaches Jam. Starts 1 and 3 match at once.
        ScriptedRandom script({{c.start, 4}});
        engine::GameObject* got = Utils::GetRandomElement(parent->transform(), jars);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->name(), c.found) << "start " << c.start;
    }
    // Starting at Jam, the last child, the walk must wrap to index 0 to find Egg.
    ScriptedRandom script({{3, 4}});
    std::function<engine::GameObject*(engine::Transform*)> eggs = [](engine::Transform* t) {
        return t->gameObject()->name() == "Egg" ? t->gameObject() : nullptr;
    };
    EXPECT_EQ(Utils::GetRandomElement(parent->transform(), eggs), kids[0]) << "wraps past the last child";
    std::function<engine::GameObject*(engine::Transform*)> none = [](engine::Transform*) {
        return static_cast<engine::GameObject*>(nullptr);
    };
    // When no child gives a result, the walk ends after one round and returns null instead of
    // circling on.
    EXPECT_EQ(Utils::GetRandomElement(parent->transform(), none), nullptr);
    EXPECT_EQ(Utils::GetRandomElement(kids[0]->transform(), jars), nullptr) << "no children";
}

// Builds a clip with a chosen name and length. The name is set apart from the state that plays it,
// which the lookup test relies on.
std::shared_ptr<engine::AnimationClip> Clip(std::string name, float length) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    return clip;
}

TEST_F(UtilsWorld, GetClipLengthMatchesTheExactName) {
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimatorLayer layer;
    layer.name = "Base Layer";
    // State names are lower case and clip names are not, so a search for "walk" would succeed if
    // it went by state. Two states hold different clips named "Walk", with lengths 2 and 3.
    layer.states = {{"idle", Clip("Idle", 1.f), 1.f},
                    {"walk", Clip("Walk", 2.f), 1.f},
                    {"walk2", Clip("Walk", 3.f), 1.f},
                    {"Пирог", Clip("Пирог", 4.5f), 1.f}};
    controller->layers.push_back(layer);
    // Done after the layer is added, so that the clip list covers its states.
    controller->RebuildClipList();
    engine::GameObject* go = engine::GameObject::Create("Chef");
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(controller);

    struct Case {
        const char* clip;
        float length;
        bool error;
    };
    const std::vector<Case> cases = {
        {"Idle", 1.f, false},   {"Walk", 2.f, false},  // the first of two clips of that name
        {"Пирог", 4.5f, false}, {"walk", 0.f, true},   // case matters
        {"Wal", 0.f, true},     {"", 0.f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        // Cleared for each case, so the error count belongs to this one lookup.
        world.log().Clear();
        // A miss returns 0 and logs an error, and "Wal" shows that part of a name is not enough.
        EXPECT_EQ(Utils::GetClipLength(animator, c.clip), c.length);
        std::string line = std::string("Animator [Chef] have no clip with name: ") + c.clip;
        EXPECT_EQ(world.log().CountContaining(line, engine::LogType::Error), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_EQ(world.log().lines(engine::LogType::Error).back(), line) << "a plain line, no tag";
        }
    }

    // An animator without a controller is treated like one that lacks the clip: length 0 and the
    // same error line, no crash.
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<engine::Animator>();
    world.log().Clear();
    EXPECT_EQ(Utils::GetClipLength(bare, "Idle"), 0.f);
    EXPECT_TRUE(world.log().Contains("Animator [Bare] have no clip with name: Idle", engine::LogType::Error));
}

TEST_F(UtilsWorld, GetAspectDelta) {
    // Checked before the camera is created, since the lookup goes by the tag set below.
    EXPECT_EQ(Utils::GetAspectDelta(), 0.f) << "no main camera";
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto* camera = go->AddComponent<engine::Camera>();

    struct Case {
        float aspect, min, max, expected;
    };
    // These are 4:3 and 16:9. An aspect of 1.5 gives (1.5 - 1.3333) / (1.7778 - 1.3333) = 0.375;
    // aspects of 1 and 2 lie outside and are clamped to 0 and 1.
    const float lo = 1.3333334f, hi = 1.7777778f;
    const std::vector<Case> cases = {
        {4.f / 3.f, lo, hi, 0.f},
        {16.f / 9.f, lo, hi, 1.f},
        {2.f, lo, hi, 1.f},
        {1.f, lo, hi, 0.f},
        {1.5f, lo, hi, 0.375f},
        {1.5f, hi, lo, 0.375f},  // bounds in either order
        // Mend: equal bounds make a step instead of dividing by zero.
        {1.4f, 1.5f, 1.5f, 0.f},
        {1.5f, 1.5f, 1.5f, 1.f},
        {1.6f, 1.5f, 1.5f, 1.f},
    };
    for (const auto& c : cases) {
        camera->SetAspect(c.aspect);
        // A tolerance is used because the ratios are not exact in float.
        EXPECT_NEAR(Utils::GetAspectDelta(c.min, c.max), c.expected, 1e-4f)
            << "aspect " << c.aspect << " in [" << c.min << ", " << c.max << "]";
    }
}

TEST_F(UtilsWorld, FadeActionAtOnceWithDurationZero) {
    engine::GameObject* go = engine::GameObject::Create("Panel");
    auto* group = go->AddComponent<engine::CanvasGroup>();
    int completions = 0;
    // With a duration of 0 the fade has nothing to wait for, so it finishes inside Start. The
    // checks that follow need no frame step.
    engine::Tasks::Start(Utils::FadeAction(group, 0.f, 0.f, [&] { ++completions; }));
    EXPECT_EQ(group->alpha(), 0.f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(completions, 1) << "in the same step";

    // The previous fade left the object inactive, so this one has to switch it on as well as raise
    // alpha. The target 2 becomes 1.
    engine::Tasks::Start(Utils::FadeAction(group, 2.f, 0.f, [&] { ++completions; }));
    EXPECT_TRUE(go->activeSelf()) << "a target above 0.99 activates first";
    EXPECT_EQ(group->alpha(), 1.f) << "the target is clamped";
    EXPECT_EQ(completions, 2);

    // An empty completion callback is allowed. The last argument keeps the object active although
    // alpha goes to 0.
    engine::Tasks::Start(Utils::FadeAction(group, 0.f, 0.f, {}, false));
    EXPECT_TRUE(go->activeSelf()) << "without toggle_object the object stays";
}

TEST_F(UtilsWorld, FadeActionRunsInUnscaledTime) {
    engine::GameObject* go = engine::GameObject::Create("Panel");
    auto* group = go->AddComponent<engine::CanvasGroup>();
    // Stops scaled time completely. A fade that counted scaled time would never move, so any
    // progress below comes from unscaled time.
    engine::Time::SetTimeScale(0.f);
    world.Step();  // a frame with a time step; the fade starts inside its step
    int completions = 0;
    engine::TaskHandle fade =
        engine::Tasks::Start(Utils::FadeAction(group, 0.f, 0.5f, [&] { ++completions; }));
    // Read straight after Start, before another frame: the fade has already taken a small step,
    // which leaves alpha between 0.9 and 1.
    float first = group->alpha();
    EXPECT_LT(first, 1.f) << "the first step moves already";
    EXPECT_GT(first, 0.9f);
    // Ten more frames fall within the 0.5 second fade, so alpha must lie strictly between the
    // first value and 0, with no completion yet.
    world.Step(10);
    EXPECT_GT(group->alpha(), 0.f);
    EXPECT_LT(group->alpha(), first);
    EXPECT_EQ(completions, 0);
    // Runs past the full duration. Alpha must stop at exactly 0, and the callback must have run
    // once however many frames follow.
    world.StepSeconds(0.6);
    EXPECT_EQ(group->alpha(), 0.f) << "no overshoot";
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(fade.running());
}

}  // namespace
