/*
 * Checks the controls that show and change the game's language: the flag button, the toggles it
 * spawns, the keyed texts and the sliding panel that lists the toggles. Language tests start from
 * a fixture world that sets the offered languages and the system language, runs the localization
 * start-up and steps one frame before any control exists. Controls are mostly built on inactive
 * objects, because waking is when they read their fields and the current language. A change then
 * travels from Languages::SetLanguage, or from a toggle switched on, to the enabled controls. The
 * offer, the settings and the current language are static state shared by the tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/InitLocalization.h"
#include "core/KIVSettings.h"
#include "core/LangButton.h"
#include "core/LangToggle.h"
#include "core/LanguageTextKey.h"
#include "core/Languages.h"
#include "core/LocalizationManager.h"
#include "core/LocalizationText.h"
#include "core/SlidingPanel.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/core/LocalizationFixture.h"

using KIV::KIVSettings;
using KIV::Language;
using KIV::LocalizationManager;
using namespace KIV::Localization;

namespace {

// The name is what counts here, since LangButton matches a sprite to its language by name. The 4x4
// texture is only there because a sprite needs one.
std::shared_ptr<engine::Sprite> Flag(const std::string& name) {
    auto s = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4), engine::Rect(0, 0, 4, 4));
    s->name = name;
    return s;
}

// A world with the fixture clips and tables, started in the given language.
struct LanguageWorld {
    // The order matters: the offer, the table format and the system language must be in place
    // before Init reads them, and the step lets the first frame run. The cast from Language to
    // SystemLanguage relies on both enums using the same number for a language. The tests count on
    // start being the current language afterwards.
    explicit LanguageWorld(std::vector<Language> offered, Language start = Language::English,
                           engine::WorldOptions options = FixtureOnly())
        : world(std::move(options)) {
        Offer(offered);
        KIVSettings::container().locale_text_format = KIV::TextFormat::JsonSingleRoot;
        engine::Application::SetSystemLanguage(static_cast<engine::SystemLanguage>(start));
        InitLocalization::Init();
        world.Step();
    }
    // Built in the initializer list, so the engine world exists before the constructor body
    // touches settings and platform state.
    engine::TestWorld world;
};

TEST(LangButtonTest, NativeCaptions) {
    // Some languages have a caption of their own, with or without a colon; Arabic and Kazakh get
    // the English pattern "Language: " plus the name, as English itself does.
    struct Case {
        Language lang;
        const char* caption;
    } cases[] = {
        {Language::Russian, "Язык: Русский"},     {Language::Hindi, "भाषा हिंदी"},
        {Language::Arabic, "Language: Arabic"},   {Language::English, "Language: English"},
        {Language::Ukrainian, "Мова: Українська"}, {Language::Chinese, "语言中文"},
        {Language::Catalan, "Idioma: català"},    {Language::Vietnamese, "Tiếng việt"},
        {Language::Kazakh, "Language: Kazakh"},
    };
    for (const Case& c : cases) EXPECT_EQ(LangButton::GetLangText(c.lang), c.caption);
}

TEST(LangButtonTest, FlagAndCaptionFollowTheLanguage) {
    LanguageWorld w({Language::English, Language::Russian});
    auto english = Flag("english");  // lower case is accepted
    auto russian = Flag("Russian");
    auto* go = engine::GameObject::Create("LangButton");
    // Inactive while it is put together, so that the sprites and the caption are assigned before
    // activation wakes the button.
    go->SetActive(false);
    go->AddComponent<engine::Image>();
    auto* caption = engine::GameObject::Create("Caption")->AddComponent<engine::Text>();
    auto* button = go->AddComponent<LangButton>();
    // The middle sprite's name is no language. It must be reported when the button wakes, but must
    // not keep the sprites on either side of it from being registered.
    button->lang_array = {english, Flag("flag"), russian};
    button->language_text = caption;
    go->SetActive(true);

    EXPECT_TRUE(w.world.log().Contains("Icon Key should be language name, but is: flag", engine::LogType::Error));
    EXPECT_EQ(button->GetButtonImage()->sprite(), english);
    EXPECT_EQ(caption->text(), "Language: English");

    // No frame is stepped between the change and the checks: the button has to update within the
    // SetLanguage call.
    Languages::SetLanguage(Language::Russian);
    EXPECT_EQ(button->GetButtonImage()->sprite(), russian);
    EXPECT_EQ(caption->text(), "Язык: Русский");

    // Disabled, it no longer follows; enabled again, it shows the language at once.
    button->SetEnabled(false);
    Languages::SetLanguage(Language::English);
    EXPECT_EQ(button->GetButtonImage()->sprite(), russian);
    button->SetEnabled(true);
    EXPECT_EQ(button->GetButtonImage()->sprite(), english);

    // Emptied so that the check below can only match an error logged by GetLangSprite itself.
    w.world.log().Clear();
    // German has no sprite in lang_array. The result is null plus an error, not some other
    // language's flag, so callers have to cope with null.
    EXPECT_EQ(button->GetLangSprite(Language::German), nullptr);
    EXPECT_TRUE(w.world.log().Contains("Language icon not found for name: German", engine::LogType::Error));
}

TEST(LangButtonTest, OneOfferedLanguageHidesTheSetting) {
    // Each pass builds its own world, so the offer of one pass is replaced before the next button
    // wakes.
    for (bool single : {true, false}) {
        LanguageWorld w(single ? std::vector<Language>{Language::English}
                               : std::vector<Language>{Language::English, Language::Russian});
        auto* setting = engine::GameObject::Create("LanguageSetting");
        auto* go = engine::GameObject::Create("LangButton");
        go->SetActive(false);
        go->AddComponent<LangButton>()->parentSettings = setting;
        go->SetActive(true);
        // With one language there is nothing to choose, so the button switches off the whole
        // parentSettings object; with two it stays active.
        EXPECT_EQ(setting->activeSelf(), !single);
    }
}

TEST(LangButtonTest, SpawnedTogglesWakeWithTheirLanguage) {
    engine::WorldOptions options = FixtureOnly();
    // Added to the fixture roots, not put in their place, so the fixture tables stay available
    // next to the real template and flags.
    options.assetRoots.push_back(KIV_TEST_ASSET_DIR);  // the toggle template and flags of the game
    LanguageWorld w({Language::English, Language::Russian}, Language::Russian, options);
    auto english = engine::Resources::Load<engine::Sprite>("LanguageUI/English");
    auto russian = engine::Resources::Load<engine::Sprite>("LanguageUI/Russian");
    // Names the same language as the first sprite, in another case. It comes later in lang_array,
    // and the expected table below shows that the later sprite replaces the earlier one.
    auto lateEnglish = Flag("ENGLISH");
    ASSERT_TRUE(english && russian);

    auto* list = engine::GameObject::Create("Toggles");
    auto* group = list->AddComponent<engine::ToggleGroup>();
    // A leftover child that SpawnToggles has to clear. It still counts as a child until the frame
    // ends, which is why the count is read after a step.
    engine::GameObject::Create("Old")->transform()->SetParent(list->transform());
    auto* go = engine::GameObject::Create("LangButton");
    go->SetActive(false);
    auto* button = go->AddComponent<LangButton>();
    button->lang_array = {english, russian, lateEnglish};
    button->toggles_parrent = list->transform();
    button->toggle_template = engine::Resources::Load<engine::Prefab>("LanguageUI/LangToggle");
    go->SetActive(true);

    std::vector<Language> changes;
    // Subscribed before the spawn, so that an event raised by a toggle waking in the on state
    // would be caught.
    LocalizationManager::OnLanguageLoaded += KIV::Handler<void(Language)>([&](Language l) { changes.push_back(l); });
    button->SpawnToggles();
    w.world.Step();  // the old child goes at the end of the frame

    auto* t = list->transform();
    // Three sprites but two toggles: there is one per language, not one per sprite. This is an
    // ASSERT because the loop below indexes both children.
    ASSERT_EQ(t->childCount(), 2);
    struct Expect {
        const char* name;
        Language lang;
        std::shared_ptr<engine::Sprite> flag;
        bool on;
    } expected[] = {{"English", Language::English, lateEnglish, false}, {"Russian", Language::Russian, russian, true}};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        EXPECT_EQ(child->name(), expected[i].name);
        EXPECT_TRUE(child->activeSelf());
        EXPECT_EQ(child->GetComponent<LangToggle>()->lang, expected[i].lang);
        auto* toggle = child->GetComponent<engine::Toggle>();
        // The flag is shown by the toggle's target graphic, which has to be an Image for the cast
        // to succeed.
        EXPECT_EQ(dynamic_cast<engine::Image*>(toggle->targetGraphic.get())->sprite(), expected[i].flag);
        EXPECT_EQ(toggle->group(), group);
        EXPECT_EQ(toggle->isOn(), expected[i].on) << expected[i].name;
        // Parenting under the list must not leave the spawned toggle scaled.
        EXPECT_EQ(child->transform()->localScale(), engine::Vector3(1, 1, 1));
    }
    EXPECT_TRUE(changes.empty());  // waking on is no language change

    // Uses the notifying setter, as a click would. The English toggle changes the language and the
    // group switches the Russian one off; that switching off must add no second event, so changes
    // holds exactly one entry.
    t->GetChild(0)->gameObject()->GetComponent<engine::Toggle>()->SetIsOn(true);
    EXPECT_EQ(Languages::GetLanguage(), Language::English);
    EXPECT_FALSE(t->GetChild(1)->gameObject()->GetComponent<engine::Toggle>()->isOn());  // the group
    EXPECT_EQ(changes, std::vector<Language>{Language::English});
}

TEST(LangToggleTest, FollowsTheOfferAndChangesTheLanguageWhenSwitchedOn) {
    LanguageWorld w({Language::English, Language::Russian});
    // The start state is set without notifying and lang is filled in before activation, so nothing
    // reacts to a half-built toggle. What the tests then see comes from LangToggle waking.
    auto make = [](Language lang, bool on) {
        auto* go = engine::GameObject::Create(Languages::Name(lang));
        go->SetActive(false);
        auto* toggle = go->AddComponent<engine::Toggle>();
        toggle->SetIsOnWithoutNotify(on);
        go->AddComponent<LangToggle>()->lang = lang;
        go->SetActive(true);
        return toggle;
    };
    // German is not offered, so on waking the toggle switches its own object off, although
    // activation was just asked for.
    auto* german = make(Language::German, false);
    EXPECT_FALSE(german->gameObject()->activeSelf());

    auto* english = make(Language::English, false);
    auto* russian = make(Language::Russian, false);
    EXPECT_TRUE(english->isOn());  // the current language wakes on
    EXPECT_FALSE(russian->isOn());
    EXPECT_EQ(Languages::GetLanguage(), Language::English);

    russian->SetIsOn(true);
    EXPECT_EQ(Languages::GetLanguage(), Language::Russian);
    // The choice is saved at once, as the number of the enum value, which is 30 for Russian. The
    // default of 0 makes a missing entry fail the check.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLanguage", 0), 30);
    russian->SetIsOn(false);  // switching off changes nothing
    EXPECT_EQ(Languages::GetLanguage(), Language::Russian);
}

TEST(LanguageTextTest, KeyedTextKeepsItsAuthoredTextForAMissingKey) {
    LanguageWorld w({Language::English, Language::Russian});
    // The authored text is set before the object wakes, because LanguageTextKey takes its fallback
    // from the Text at that point.
    auto make = [](const char* key, const char* authored) {
        auto* go = engine::GameObject::Create(key);
        go->SetActive(false);
        auto* text = go->AddComponent<engine::Text>();
        text->SetText(authored);
        go->AddComponent<LanguageTextKey>()->text_key = key;
        go->SetActive(true);
        return text;
    };
    // The authored "Hi there" differs on purpose from the table's "Hello", so the check can tell a
    // looked-up text from one left untouched.
    auto* hello = make("hello", "Hi there");
    auto* missing = make("missing", "Authored");
    EXPECT_EQ(hello->text(), "Hello");
    EXPECT_EQ(missing->text(), "Authored");

    Languages::SetLanguage(Language::Russian);  // a built-in table is in place before the event
    EXPECT_EQ(hello->text(), "Привет");
    EXPECT_EQ(missing->text(), "Authored");
    // The fallback is still the authored text after two lookups have overwritten what is shown.
    // Were it read again from the Text, it would now hold a translation.
    EXPECT_EQ(hello->GetComponent<LanguageTextKey>()->defaultValue, "Hi there");

    // Disabled it misses the change; enabled again it shows the language at once.
    hello->gameObject()->SetActive(false);
    Languages::SetLanguage(Language::English);
    EXPECT_EQ(hello->text(), "Привет");
    hello->gameObject()->SetActive(true);
    EXPECT_EQ(hello->text(), "Hello");
}

TEST(LanguageTextTest, AliasShowsThePlayKeyOrTheMissingMark) {
    LanguageWorld w({Language::English, Language::Russian});
    auto* go = engine::GameObject::Create("Play");
    go->SetActive(false);
    auto* text = go->AddComponent<engine::Text>();
    // No alias is chosen, so the component uses its default one, whose key is play_btn.
    go->AddComponent<LanguageText>();
    go->SetActive(true);
    EXPECT_EQ(text->text(), "####");  // the fixture table has no play_btn
    // Adding to the live table raises no language event, so the object has to be switched off and
    // on again before the text is looked up anew.
    LocalizationManager::localization_text->data.push_back({"play_btn", "Play"});
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(text->text(), "Play");
}

// A panel whose scroll list holds one toggle per language.
struct PanelWorld {
    // Builds Canvas, Panel, Scroll and Content from the outside in, then the toggles. The panel
    // object stays inactive until all of it is in place, because SlidingPanel searches its
    // children for the scroll view and the toggles.
    explicit PanelWorld(std::vector<Language> offered, Language start)
        : w(offered, start) {
        auto* canvasGo = engine::GameObject::Create("Canvas");
        canvasGo->AddComponent<engine::Canvas>();
        panelGo = engine::GameObject::Create("Panel");
        panelGo->SetActive(false);
        auto* panelRect = engine::EnsureRectTransform(panelGo);
        // With false the local values are kept when the parent changes, so sizes and positions do
        // not depend on where the canvas stands.
        panelRect->SetParent(canvasGo->transform(), false);
        panelRect->SetSizeDelta({300, 200});
        auto* scrollGo = engine::GameObject::Create("Scroll");
        auto* scrollRect = engine::EnsureRectTransform(scrollGo);
        scrollRect->SetParent(panelRect, false);
        scrollRect->SetSizeDelta({300, 200});
        scroll = scrollGo->AddComponent<engine::ScrollRect>();
        scroll->horizontal = false;
        auto* contentGo = engine::GameObject::Create("Content");
        auto* content = engine::EnsureRectTransform(contentGo);
        content->SetParent(scrollRect, false);
        // The content is 1000 high in a 200 high view, which leaves 800 to scroll. Without that
        // surplus the scroll position would mean nothing.
        content->SetSizeDelta({300, 1000});
        scroll->content = content;
        for (Language l : offered) {
            auto* t = engine::GameObject::Create(Languages::Name(l));
            t->SetActive(false);
            t->transform()->SetParent(content, false);
            t->AddComponent<engine::Toggle>()->SetIsOnWithoutNotify(false);
            t->AddComponent<LangToggle>()->lang = l;
            t->SetActive(true);
        }
        panel = panelGo->AddComponent<SlidingPanel>();
        panel->Rotator = engine::EnsureRectTransform(engine::GameObject::Create("Arrow"));
        panelGo->SetActive(true);
        w.world.Step();  // Start: Init
    }
    // Declared first, so it is constructed before the objects that the pointers below refer to and
    // destroyed after those pointers. The pointers are only borrowed.
    LanguageWorld w;
    engine::GameObject* panelGo = nullptr;
    engine::ScrollRect* scroll = nullptr;
    SlidingPanel* panel = nullptr;
};

TEST(SlidingPanelTest, OpeningScrollsToTheCurrentLanguage) {
    PanelWorld p({Language::English, Language::Russian, Language::German, Language::French, Language::Italian},
                 Language::German);
    ASSERT_EQ(p.panel->children.size(), 5u);
    EXPECT_FALSE(p.panel->sliderShown);
    EXPECT_EQ(p.panel->Slider->localPosition(), engine::Vector3(0, 0, 0));
    // Index 2 of 5 is the middle one: 2 / (5 - 1) = 0.5, the same from either end.
    EXPECT_FLOAT_EQ(p.panel->GetScrollPos(2), 0.5f);

    p.panel->ShowMenu();
    // Set within the ShowMenu call, before any frame has run.
    EXPECT_TRUE(p.panel->isMoving);
    p.w.world.Step(2);  // the scroll happens on the next frame
    // Brings the layout up to date, so that the scroll position is read from current sizes.
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(p.scroll->verticalNormalizedPosition(), 0.5f, 1e-3);

    // The slide takes less than 0.7 seconds, so by now it must have ended and cleared isMoving.
    p.w.world.StepSeconds(0.7);
    EXPECT_FALSE(p.panel->isMoving);
    EXPECT_TRUE(p.panel->sliderShown);
    EXPECT_NEAR(p.panel->Slider->localPosition().y, 200.0f, 1e-3);  // height x slide direction y
    EXPECT_NEAR(p.panel->Rotator->localEulerAngles().z, 180.0f, 1e-2);
}

TEST(SlidingPanelTest, TogglingAgainMidwayMovesBackFromWhereItStands) {
    PanelWorld p({Language::English, Language::Russian}, Language::English);
    p.panel->ShowMenu();
    p.w.world.StepSeconds(0.2);
    float midway = p.panel->Slider->localPosition().y;
    // These bounds make sure the slide is really under way, well clear of both ends at 0 and 200;
    // otherwise the reversal below would prove nothing.
    ASSERT_GT(midway, 10.0f);
    ASSERT_LT(midway, 190.0f);
    p.panel->ShowMenu();
    EXPECT_FALSE(p.panel->sliderShown);
    // One frame is enough to see the direction. A reverse slide that started from the fully open
    // position would put y above midway here.
    p.w.world.Step();
    EXPECT_LT(p.panel->Slider->localPosition().y, midway);  // heading back, not jumping up first
    p.w.world.StepSeconds(0.7);
    EXPECT_FALSE(p.panel->isMoving);
    EXPECT_NEAR(p.panel->Slider->localPosition().y, 0.0f, 1e-3);
}

TEST(SlidingPanelTest, WithoutAScrollViewItWarnsAndStillSlides) {
    LanguageWorld w({Language::English, Language::Russian});
    auto* go = engine::GameObject::Create("Panel");
    go->SetActive(false);
    engine::EnsureRectTransform(go)->SetSizeDelta({100, 50});
    auto* panel = go->AddComponent<SlidingPanel>();
    // Downwards this time: height 50 times -1 gives the -50 checked at the end.
    panel->slide_direction = {0, -1};
    go->SetActive(true);
    w.world.Step();
    // A missing scroll view is only a warning. Rotator is left unset as well, and the slide must
    // still complete.
    EXPECT_TRUE(w.world.log().Contains("SlidingPanel have no ScrollRect in childrens", engine::LogType::Warning));
    panel->ShowMenu();
    w.world.StepSeconds(0.7);
    EXPECT_NEAR(panel->Slider->localPosition().y, -50.0f, 1e-3);
}

}  // namespace

TEST(LanguageControls, LinkerAliasesAreKnownByTheirOwnNamesAndAreTheirBases) {
    engine::TestWorld world;
    auto* go = engine::GameObject::Create("Aliased");
    // Kept inactive, since only the lookup by registered name and the base class matter here, not
    // what the components do on waking.
    go->SetActive(false);
    EXPECT_NE(dynamic_cast<KIV::Localization::LanguageTextKey*>(go->AddComponent("Linker.LanguageTextKey")), nullptr);
    EXPECT_NE(dynamic_cast<KIV::Localization::SlidingPanel*>(go->AddComponent("Linker.SlidingPanel")), nullptr);
}
