// The channel's main page, video page and video tile on their real scene data.

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/FXName.h"
#include "channel/RecipeSelectionState.h"
#include "channel/VideoPreview.h"
#include "channel/YouTubeMainPageController.h"
#include "channel/YouTubePageController.h"
#include "core/SceneLoaderBase.h"
#include "core/TransitionHandler.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/platform/Random.h"
#include "engine/scene/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/GameAudioSeam.h"
#include "gameplay/LangTextController.h"
#include "gameplay/PlayerData.h"

using namespace KIV;
using KIV::SceneManagement::SceneLoaderBase;

namespace {

// In UTF-8 a Cyrillic letter takes two bytes, so cutting the last two bytes removes exactly one
// letter and leaves valid text. The tile test relies on this to build a name one letter shorter,
// and to show that name length is measured in letters and not in bytes.
const std::string kRussian16 = "Клубничное варен";  // 16 Cyrillic letters, 32 bytes

// Scripts the next draws of Random::Range(1, 3): 1 or 2 each.
void ScriptDraws(std::vector<int> amounts) {
    // The queue is shared because the source is a copyable callback that outlives this function.
    // Every copy of the callback then draws from the same list.
    auto queue = std::make_shared<std::vector<std::uint32_t>>();
    // An amount of 1 becomes the lowest raw value, and any other amount becomes the midpoint of
    // the 32-bit range, which lands in the upper half that yields 2.
    for (int a : amounts) queue->push_back(a == 1 ? 0u : 0x80000000u);
    engine::Random::SetSource([queue] {
        // Once the script is used up the source keeps answering 0, which stands for an amount of
        // 1, so extra draws stay predictable instead of failing.
        if (queue->empty()) return 0u;
        std::uint32_t b = queue->front();
        queue->erase(queue->begin());
        return b;
    });
}

// Fixture that replaces the text, sound and random sources with scripted ones and offers shortcuts
// to the player record. The tests read buttonSounds to see how many button effects were played,
// and change texts to control what the pages show.
class ChannelPages : public ::testing::Test {
  protected:
    // Both hooks capture this fixture, so they stay valid only until TearDown. The text hook looks
    // in the texts map at the moment of each request, so a test can still add entries before it
    // loads a scene. Without an entry, VideoNameCake yields "Cake" and VideoDescriptionCake yields
    // "About Cake"; other keys fall back to the caller's default.
    void SetUp() override {
        LangTextController::SetTextSource([this](std::string_view key, std::string_view def) {
            auto it = texts.find(std::string(key));
            if (it != texts.end()) return it->second;
            if (key.starts_with("VideoName")) return std::string(key.substr(9));
            if (key.starts_with("VideoDescription")) return "About " + std::string(key.substr(16));
            return std::string(def);
        });
        // Counts only the menu button effect played with no fade and no loop; another effect, or
        // the same one with other settings, leaves the counter alone.
        GameAudioSeam::playEffect = [this](int effect, float fade, bool loop) {
            if (effect == static_cast<int>(FXName::button_menu) && fade == 0.0f && !loop) ++buttonSounds;
        };
    }
    // The test framework destroys the fixture after each test, so hooks left in place would call
    // into a dead object from the next one.
    void TearDown() override {
        LangTextController::SetTextSource({});
        GameAudioSeam::playEffect = nullptr;
        engine::Random::SetSource({});
    }

    // Asks the controller again on each call, so after a reload it returns the new record, while a
    // pointer taken earlier still holds the old one.
    std::shared_ptr<PlayerData> Record() { return DataController::Instance()->currentPlayerData(); }
    std::shared_ptr<VideoInfo> Video(VideoType type) { return Record()->GetInfoByType(type); }
    // Writes all three counters, so an omitted argument resets that counter to zero. Tests call it
    // before loading a scene when the page should start with these values.
    void Open(VideoType type, std::uint32_t likes = 0, std::uint32_t dislikes = 0, std::uint32_t views = 0) {
        auto v = Video(type);
        v->isOpen(true);
        v->likes(likes);
        v->dislikes(dislikes);
        v->views(views);
    }
    // Floating numbers are the active copies of a template, under the canvas.
    static std::vector<std::string> Floating(engine::Canvas* canvas, const engine::Text* numberTemplate) {
        // Looks only at direct children of the canvas and returns their texts in child order,
        // which the tests expect to be launch order. The template itself, inactive objects and
        // copies of another template, recognised by their name prefix, are left out.
        std::vector<std::string> out;
        engine::Transform* t = canvas->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            engine::GameObject* go = t->GetChild(i)->gameObject();
            auto* text = go->GetComponent<engine::Text>();
            if (go != numberTemplate->gameObject() && go->activeSelf() && text &&
                go->name().starts_with(numberTemplate->gameObject()->name()))
                out.push_back(text->text());
        }
        return out;
    }
    // Sends a real screen tap at the component's position instead of calling its click event, so a
    // covered, hidden or disabled button would not react. The two frames let the handlers run
    // before the test looks at the result.
    static void Tap(engine::TestWorld& world, engine::Component* c) {
        engine::Vector3 p = c->transform()->position();
        world.TapScreen({p.x, p.y});
        world.Step(2);
    }
    // Gives the scene a running transition leads to, or an empty string when there is none, so a
    // comparison fails cleanly instead of dereferencing null.
    static std::string Target() {
        auto t = SceneLoaderBase::GetTransitionHandler();
        return t ? t->target_scene : std::string();
    }

    int buttonSounds = 0;
    std::map<std::string, std::string> texts = {
        {"Views", "views"}, {"Subscribed", "You are subscribed!"}, {"WumpoChannelName", "Wumpi Cooks"}};
};

// ---- The tile

TEST(VideoTile, StarsInSinglePrecisionRoundedHalfToEven) {
    struct Case {
        bool open;
        std::uint32_t likes, dislikes;
        int stars;
    };
    const std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
    // The lit count is the share of likes times five, rounded: 3 of 4 votes give 3.75, so 4 stars.
    // With both counts at the maximum, a 32-bit sum would wrap to 4294967294, the share would come
    // out near 1 and five stars would light instead of two.
    for (const Case& c : std::vector<Case>{{true, 3, 1, 4},
                                           {true, 1, 1, 2},    // 2.5 goes to the even 2
                                           {true, 9, 1, 4},    // 4.5 goes to the even 4
                                           {true, 7, 3, 4},    // 3.5f in single precision (3.4999... in double)
                                           {true, 1, 0, 5},
                                           {true, 0, 5, 0},
                                           {true, 0, 0, 0},    // no votes: none lit
                                           {false, 9, 0, 0},   // locked: none lit
                                           {true, max, max, 2},  // the sum needs 64 bits
                                           {true, max, 0, 5}})
        EXPECT_EQ(VideoPreview::LitStars(c.open, c.likes, c.dislikes), c.stars)
            << c.likes << "/" << c.dislikes << (c.open ? " open" : " locked");
}

// Runs each case through a fresh tile made from the real prefab, then uses one more tile to check
// which changes reach it after Init and when it stops listening.
TEST_F(ChannelPages, TileShowsNameLengthViewsStarsAndPicture) {
    engine::TestWorld world;
    // Names of up to 15 letters are shown whole. One of 16 is cut to its first 12 plus three dots,
    // which makes 15 again: "Sixteen chars!!!" becomes "Sixteen char...". The Russian pair repeats
    // both sides of this limit with two-byte letters.
    texts["VideoNameCake"] = "Fifteen chars!!";
    texts["VideoNameJam"] = "Sixteen chars!!!";
    texts["VideoNameEggs"] = kRussian16.substr(0, kRussian16.size() - 2);  // 15 letters
    texts["VideoNamePancakes"] = kRussian16;
    auto prefab = engine::Resources::Load<engine::Prefab>("Channel/VideoTile");
    ASSERT_TRUE(prefab);
    struct Case {
        VideoType type;
        bool open;
        std::uint32_t likes, dislikes, views;
        std::string name, viewsText;
        int stars;
    };
    const std::vector<Case> cases = {
        {VideoType::Cake, true, 3, 1, 1520, "Fifteen chars!!", "1520 views", 4},
        {VideoType::Jam, true, 0, 0, 4294967295u, "Sixteen char...", "4294967295 views", 0},
        {VideoType::Eggs, false, 9, 1, 0, kRussian16.substr(0, kRussian16.size() - 2), "0 views", 0},
        {VideoType::Pancakes, true, 1, 1, 7, "Клубничное в...", "7 views", 2},
    };
    for (const Case& c : cases) {
        // A locked case leaves the record untouched, so the 9 likes and 1 dislike listed for Eggs
        // are never stored and the tile reads "0 views". It also keeps Eggs locked for the check
        // after the loop.
        if (c.open) Open(c.type, c.likes, c.dislikes, c.views);
        engine::GameObject* tile = engine::Instantiate(prefab.get());
        auto* preview = tile->GetComponent<VideoPreview>();
        ASSERT_TRUE(preview);
        int taps = 0;
        // The callback holds taps by reference and taps lives for one pass of the loop, so the
        // click has to be raised within the same pass.
        preview->Init(Video(c.type), [&taps] { ++taps; });
        EXPECT_EQ(preview->videoName->text(), c.name);
        EXPECT_EQ(preview->length->text(), "02:05");
        EXPECT_EQ(preview->vievsAmount->text(), c.viewsText);
        // Stops the test here if the count is wrong, because the loop below indexes five stars
        // without checking.
        ASSERT_EQ(preview->stars.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            engine::Color want = i < c.stars ? VideoPreview::kLitStar : VideoPreview::kUnlitStar;
            EXPECT_FLOAT_EQ(preview->stars[i]->color().r, want.r) << Enum::Name(c.type) << " star " << i;
        }
        EXPECT_EQ(preview->logo->sprite(), c.open ? Video(c.type)->openSprite : Video(c.type)->closedSprite);
        EXPECT_EQ(preview->padlock->activeSelf(), !c.open);
        preview->button->onClick.Invoke();
        EXPECT_EQ(taps, 1);
    }
    // The picture follows the open flag; the texts stay as written.
    auto eggs = Video(VideoType::Eggs);
    // A second tile on the same Eggs video, which is still locked with no votes at this point. No
    // click is raised on it, so an empty callback is enough.
    engine::GameObject* tile = engine::Instantiate(prefab.get());
    auto* preview = tile->GetComponent<VideoPreview>();
    preview->Init(eggs, {});
    eggs->isOpen(true);
    eggs->likes(5);
    EXPECT_EQ(preview->logo->sprite(), eggs->openSprite);
    EXPECT_FALSE(preview->padlock->activeSelf());
    // An open video with 5 likes and no dislikes would light all five stars if the tile redrew, so
    // an unlit first star proves that the count change was ignored.
    EXPECT_FLOAT_EQ(preview->stars[0]->color().r, VideoPreview::kUnlitStar.r) << "not redrawn on a count change";
    // Disabled: no longer listening.
    std::size_t before = eggs->OnIsOpenChangedEvent.Count();
    // The Eggs tile from the loop is still active and listening too, so the count must drop by
    // exactly one and not to zero.
    tile->SetActive(false);
    EXPECT_EQ(eggs->OnIsOpenChangedEvent.Count(), before - 1);
}

// ---- The main page

TEST_F(ChannelPages, MainPageListsTilesInReverseOrderAndSizesForAFinger) {
    engine::TestWorld world;
    Open(VideoType::Cake, 3, 1, 10);
    ASSERT_TRUE(world.LoadScene("YouTubeMainPage"));
    world.Step(2);
    auto* page = YouTubeMainPageController::Instance();
    ASSERT_TRUE(page);
    std::vector<std::string> shown;
    // Walks the scene hierarchy, which decides what the player sees, whereas previews() keeps the
    // list order. The two run in opposite directions: Cake is first in the list and last among the
    // children.
    for (int i = 0; i < page->previewParent->childCount(); ++i) {
        auto* p = page->previewParent->GetChild(i)->gameObject()->GetComponent<VideoPreview>();
        shown.push_back(Enum::Name(p->info->videoType()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Smoothies", "Pancakes", "Jam", "Eggs", "Eclairs", "Cupcakes",
                                               "Cookies", "Cake"}));
    EXPECT_EQ(page->previews().size(), 8u);
    EXPECT_EQ(page->previews().front()->info->videoType(), VideoType::Cake) << "kept in list order";
    EXPECT_EQ(page->_youAreSubscribedText->text(), "You are subscribed!");
    EXPECT_EQ(page->_channelNameText->text(), "Wumpi Cooks");
    EXPECT_FALSE(page->_floatingNumberTemplate->gameObject()->activeSelf());
    engine::Vector3 corners[4];
    // Corners 0 and 2 lie diagonally opposite, so the difference of their x values is the full
    // width after scaling.
    static_cast<engine::RectTransform*>(page->previews()[0]->transform())->GetWorldCorners(corners);
    EXPECT_GE(corners[2].x - corners[0].x, 200.0f);
    static_cast<engine::RectTransform*>(page->_addSubscribersButton->transform())->GetWorldCorners(corners);
    EXPECT_GE(corners[2].x - corners[0].x, 80.0f);
    EXPECT_EQ(world.errorCount(), 0u) << testing::PrintToString(world.errors());
}

TEST_F(ChannelPages, OpenTileStoresItsVideoAndOpensTheVideoPage) {
    engine::TestWorld world;
    Open(VideoType::Jam);
    ASSERT_TRUE(world.LoadScene("YouTubeMainPage"));
    world.Step(2);
    auto* page = YouTubeMainPageController::Instance();
    // Indexing by the enum value works because previews() is in list order, not in the reversed
    // order on screen.
    Tap(world, page->previews()[static_cast<int>(VideoType::Jam)]->button.get());
    EXPECT_EQ(buttonSounds, 1);
    // The fallback is a different video from the expected one, so a key that was never stored
    // fails the check instead of passing by luck.
    EXPECT_EQ(BufferController::GetMainDataByKey<VideoType>(BufferKey::YouTubePageFirstOpenedVideoType,
                                                              VideoType::Smoothies),
              VideoType::Jam);
    EXPECT_EQ(Target(), "YouTubeVideoPage");
    // The video page exists only once its scene has loaded, so its instance is fetched after the
    // wait.
    ASSERT_TRUE(world.WaitUntil([] { return !SceneLoaderBase::IsLoadingLevel(); }, 5.0));
    auto* video = YouTubePageController::Instance();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->currentVideoInfo()->videoType(), VideoType::Jam);
}

// No video is opened here, so the tapped tile is locked. The tap must store the fridge view for
// the recipe screen and start the transition there, without the sound an open tile makes.
TEST_F(ChannelPages, LockedTileStoresTheFridgeAndAsksForTheKitchen) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("YouTubeMainPage"));
    world.Step(2);
    auto* page = YouTubeMainPageController::Instance();
    Tap(world, page->previews()[static_cast<int>(VideoType::Cookies)]->button.get());
    EXPECT_EQ(buttonSounds, 0) << "no effect for a locked tile";
    EXPECT_EQ(BufferController::GetMainDataByKey<RecipeSelectionState>(BufferKey::LastRecipeSelectionState),
              RecipeSelectionState::CloseupFridge);
    EXPECT_EQ(Target(), "RecipeSelection");
}

TEST_F(ChannelPages, AddSubscribersAddsOneOrTwoWithOneFloatingNumberEach) {
    engine::TestWorld world;
    Record()->subscribers(999998);
    ASSERT_TRUE(world.LoadScene("YouTubeMainPage"));
    world.Step(2);
    auto* page = YouTubeMainPageController::Instance();
    EXPECT_EQ(page->_subscribersCountText->text(), "999998");
    // Scripted only after the scene has loaded, so both draws are kept for the two taps: 999998 +
    // 1 = 999999 still shows in full, then + 2 = 1000001 passes the six-digit limit and shows as
    // "+999999".
    ScriptDraws({1, 2});
    Tap(world, page->_addSubscribersButton.get());
    EXPECT_EQ(Record()->subscribers(), 999999u);
    EXPECT_EQ(Floating(page->_canvas.get(), page->_floatingNumberTemplate.get()), std::vector<std::string>{"+1"});
    EXPECT_EQ(page->_subscribersCountText->text(), "999999");
    Tap(world, page->_addSubscribersButton.get());
    EXPECT_EQ(Record()->subscribers(), 1000001u);
    EXPECT_EQ(page->_subscribersCountText->text(), "+999999");
    EXPECT_EQ(Floating(page->_canvas.get(), page->_floatingNumberTemplate.get()),
              (std::vector<std::string>{"+1", "+2"}));
    EXPECT_EQ(buttonSounds, 2);
    // Longer than a number's whole life, so both copies must be gone and the direct launch below
    // starts from an empty canvas.
    world.StepSeconds(2.3);
    EXPECT_TRUE(Floating(page->_canvas.get(), page->_floatingNumberTemplate.get()).empty());

    // A number starts on the counter, invisible, rises 40 in 1 s while it fades in, fades out, and goes.
    engine::Vector3 counter = page->_subscribersCountText->transform()->position();
    // Launches a number directly with a negative amount, an upward direction and a distance of 40,
    // to follow the animation without the record changing.
    engine::GameObject* n = page->LaunchNumberReceived(page->_floatingNumberTemplate.get(), -3, {0, 1}, 40);
    auto* text = n->GetComponent<engine::Text>();
    EXPECT_EQ(text->text(), "-3");
    EXPECT_EQ(n->transform()->parent(), page->_canvas->transform());
    EXPECT_NEAR(n->transform()->position().y, counter.y, 0.5f);
    EXPECT_FLOAT_EQ(text->color().a, 0.0f);
    world.StepSeconds(1.0);
    EXPECT_NEAR(n->transform()->position().y, counter.y + 40.0f, 0.5f);
    EXPECT_NEAR(text->color().a, page->_floatingNumberTemplate->color().a, 0.05f);
    // With the first second this makes 2.1 seconds, enough for the rise, the fade out and the
    // removal.
    world.StepSeconds(1.1);
    EXPECT_TRUE(Floating(page->_canvas.get(), page->_floatingNumberTemplate.get()).empty());
    // The growth from elsewhere floats too; at the 32-bit maximum the button adds nothing and wraps nothing.
    Record()->subscribers(std::numeric_limits<std::uint32_t>::max());
    Tap(world, page->_addSubscribersButton.get());
    EXPECT_EQ(Record()->subscribers(), std::numeric_limits<std::uint32_t>::max());
    // One number comes from the direct assignment above and one from the tap, which still reports
    // a change although the value stays at the maximum.
    EXPECT_EQ(Floating(page->_canvas.get(), page->_floatingNumberTemplate.get()).size(), 2u);
}

// ---- The video page

TEST_F(ChannelPages, VideoPageWakeTable) {
    struct Case {
        const char* what;
        std::vector<VideoType> open;
        // An empty value means the key is not set at all, which is a different case from a key
        // that names a locked video.
        std::any firstOpened;
        VideoType shown;
        std::size_t tiles;
        bool play;
    };
    const std::vector<Case> cases = {
        {"key absent: the Cake, even locked", {VideoType::Jam}, {}, VideoType::Cake, 1, false},
        {"key set", {VideoType::Jam, VideoType::Eclairs}, VideoType::Eclairs, VideoType::Eclairs, 2, true},
        {"no open video: empty strip", {}, VideoType::Jam, VideoType::Jam, 0, false},
    };
    // Each case needs its own world, created before its videos are opened: the last one expects no
    // open video although the earlier ones opened some.
    for (const Case& c : cases) {
        engine::TestWorld world;
        for (VideoType t : c.open) Open(t, 1, 0, 3);
        if (c.firstOpened.has_value()) BufferController::SetMainData(BufferKey::YouTubePageFirstOpenedVideoType, c.firstOpened);
        ASSERT_TRUE(world.LoadScene("YouTubeVideoPage")) << c.what;
        world.Step(2);
        auto* page = YouTubePageController::Instance();
        ASSERT_TRUE(page) << c.what;
        EXPECT_EQ(page->currentVideoInfo()->videoType(), c.shown) << c.what;
        EXPECT_EQ(page->previews().size(), c.tiles) << c.what;
        EXPECT_FALSE(page->previewTemplate->gameObject()->activeSelf()) << c.what;
        // The play flag also says whether the shown video is open, so it selects the expected
        // picture two lines below.
        EXPECT_EQ(page->_playButton->gameObject()->activeSelf(), c.play) << c.what;
        auto shown = page->currentVideoInfo();
        EXPECT_EQ(page->_videoImage->sprite(), c.play ? shown->openSprite : shown->closedSprite) << c.what;
        EXPECT_EQ(page->_nameText->text(), Enum::Name(c.shown)) << c.what;
        EXPECT_FALSE(page->_videoOpenedTransform->gameObject()->activeSelf()) << c.what;
    }
}

TEST_F(ChannelPages, VideoPageCountersFloatAndRetappingTheShownTileKeepsOneNumberPerChange) {
    engine::TestWorld world;
    Open(VideoType::Cake, 999999, 4, 9999999);
    Open(VideoType::Jam, 1, 1, 1);
    ASSERT_TRUE(world.LoadScene("YouTubeVideoPage"));
    world.Step(2);
    auto* page = YouTubePageController::Instance();
    ASSERT_EQ(page->currentVideoInfo()->videoType(), VideoType::Cake);
    EXPECT_EQ(page->_likesCountText->text(), "999999");
    EXPECT_EQ(page->_viewsCountText->text(), "9999999 views");
    // The shown tile tapped twice: the subscriptions are rebuilt, not doubled.
    page->previews()[0]->button->onClick.Invoke();
    // Both clicks are raised directly on the event. The sound count of 4 at the end comes from the
    // four add buttons alone, so clicking the shown tile makes no sound.
    page->previews()[0]->button->onClick.Invoke();
    // The draws are used in tap order: likes 1, dislikes 2, views 2, subscribers 1. Likes go from
    // 999999 to 1000000 and views from 9999999 to 10000001, so each just passes its display limit,
    // while dislikes go from 4 to 6.
    ScriptDraws({1, 2, 2, 1});
    Tap(world, page->_addLikesButton.get());
    EXPECT_EQ(page->_likesCountText->text(), "+999999");
    // A leftover second subscription would launch two copies of "+1" here, which is why the whole
    // list is compared.
    EXPECT_EQ(Floating(page->_canvas.get(), page->_likesNumberTemplate.get()), std::vector<std::string>{"+1"});
    Tap(world, page->_addDislikesButton.get());
    EXPECT_EQ(page->_dislikesCountText->text(), "6");
    EXPECT_EQ(Floating(page->_canvas.get(), page->_dislikesNumberTemplate.get()), std::vector<std::string>{"-2"});
    Tap(world, page->_addViewsButton.get());
    EXPECT_EQ(page->_viewsCountText->text(), "+9999999 views");
    Tap(world, page->_addSubscribersButton.get());
    EXPECT_EQ(Floating(page->_canvas.get(), page->_subscribersNumberTemplate.get()), std::vector<std::string>{"+1"});
    EXPECT_EQ(buttonSounds, 4);
    // Switching to the Jam: its changes float, the Cake's no longer do.
    page->previews()[1]->button->onClick.Invoke();
    EXPECT_EQ(page->_likesCountText->text(), "1");
    Video(VideoType::Cake)->likes(5);
    Video(VideoType::Jam)->likes(3);
    // The "+1" is left from the earlier tap on the Cake and "+2" is the Jam going from 1 to 3. If
    // the page still listened to the Cake, its drop to 5 would add a third entry.
    EXPECT_EQ(Floating(page->_canvas.get(), page->_likesNumberTemplate.get()),
              (std::vector<std::string>{"+1", "+2"}));
    EXPECT_EQ(page->_likesCountText->text(), "3");
}

// The counters must stop at the largest 32-bit value; without a limit, adding 2 to 4294967295
// would wrap to 1.
TEST_F(ChannelPages, VideoPageCountersHoldAtTheSaveFileMaximum) {
    engine::TestWorld world;
    const std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
    Open(VideoType::Cake, max, max, max);
    Record()->subscribers(max);
    ASSERT_TRUE(world.LoadScene("YouTubeVideoPage"));
    world.Step(2);
    auto* page = YouTubePageController::Instance();
    // A video's likes are written in full when it is first shown and shortened only after a
    // change, while the subscriber count is shortened from the start. The same counter is
    // therefore expected to read "+999999" after the taps.
    EXPECT_EQ(page->_likesCountText->text(), "4294967295") << "plain right after the switch";
    EXPECT_EQ(page->_subscribersCountText->text(), "+999999");
    ScriptDraws({2, 2, 2, 2});
    for (engine::Button* b : {page->_addLikesButton.get(), page->_addDislikesButton.get(),
                              page->_addViewsButton.get(), page->_addSubscribersButton.get()})
        Tap(world, b);
    auto cake = Video(VideoType::Cake);
    EXPECT_EQ(cake->likes(), max);
    EXPECT_EQ(cake->dislikes(), max);
    EXPECT_EQ(cake->views(), max);
    EXPECT_EQ(Record()->subscribers(), max);
    EXPECT_EQ(page->_likesCountText->text(), "+999999");
    EXPECT_EQ(page->_dislikesCountText->text(), "+999999");
    EXPECT_EQ(page->_viewsCountText->text(), "+9999999 views");
    // The floating number shows the change that really took place, not the amount drawn: at the
    // maximum a draw of 2 adds nothing, so it reads "0" without a sign, even for dislikes.
    EXPECT_EQ(Floating(page->_canvas.get(), page->_likesNumberTemplate.get()), std::vector<std::string>{"0"});
    EXPECT_EQ(Floating(page->_canvas.get(), page->_dislikesNumberTemplate.get()), std::vector<std::string>{"0"});
    EXPECT_EQ(VideoPreview::LitStars(true, max, max), 2);
}

// Follows the play button in time: the tap locks the controls and starts the zoom at once, while
// the replay flag and the scene change wait until the zoom has ended.
TEST_F(ChannelPages, PlayZoomsThenSetsTheReplayKeyAndSwitchesToTheRecipe) {
    engine::TestWorld world;
    Open(VideoType::Pancakes, 1, 0, 1);
    Open(VideoType::Jam);
    // Two videos are open, so the key is needed to show the Pancakes, and the strip has more than
    // one tile whose button must be locked.
    BufferController::SetMainData(BufferKey::YouTubePageFirstOpenedVideoType, VideoType::Pancakes);
    ASSERT_TRUE(world.LoadScene("YouTubeVideoPage"));
    world.Step(2);
    auto* page = YouTubePageController::Instance();
    Tap(world, page->_playButton.get());
    EXPECT_EQ(buttonSounds, 1);
    // Play and the tiles are locked so that a second tap cannot start another zoom or switch the
    // video underneath it. The add buttons stay usable.
    EXPECT_FALSE(page->_playButton->interactable());
    for (VideoPreview* p : page->previews()) EXPECT_FALSE(p->button->interactable());
    EXPECT_TRUE(page->_addLikesButton->interactable());
    engine::RectTransform* zoom = page->_videoOpenedTransform.get();
    EXPECT_TRUE(zoom->gameObject()->activeSelf());
    EXPECT_EQ(zoom->parent(), page->_canvas->transform());
    EXPECT_GT(zoom->sizeDelta().x, 0.0f) << "the authored negative size delta turned positive";
    EXPECT_EQ(zoom->gameObject()->GetComponent<engine::Image>()->sprite(), Video(VideoType::Pancakes)->openSprite);
    // Halfway through the zoom nothing may have been loaded or flagged yet; at 1.1 seconds in
    // total both must have happened.
    world.StepSeconds(0.5);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_FALSE(BufferController::GetTemporaryDataByKey<bool>(BufferKey::YouTubeEnabled));
    world.StepSeconds(0.6);
    EXPECT_EQ(Target(), "CookingPancakes");
    EXPECT_TRUE(BufferController::GetTemporaryDataByKey<bool>(BufferKey::YouTubeEnabled));
    // The zoom ends at 1.2 times a width of 1280, which is 1536.
    EXPECT_NEAR(zoom->sizeDelta().x, 1280.0f * 1.2f, 1.0f);
    EXPECT_EQ(BufferController::GetMainDataByKey<VideoType>(BufferKey::YouTubePageFirstOpenedVideoType),
              VideoType::Pancakes);
}

TEST_F(ChannelPages, TappedAchievementPunchesItsCounter) {
    struct Case {
        AchievementType kind;
        // Below, only null or not null matters: a name expects one punched counter and no warning,
        // null expects the reverse.
        const char* target;  // none: the warning
    };
    for (const Case& c : std::vector<Case>{{AchievementType::Subscribers, "SubscribersInfo"},
                                           {AchievementType::Likes, "Count"},
                                           {AchievementType::Views, "Count"},
                                           {AchievementType::Dislikes, nullptr}}) {
        engine::TestWorld world;
        Open(VideoType::Cake);
        // The unlocked achievement has to be stored before the scene loads, because the page
        // reacts to it as it opens.
        BufferController::SetTemporaryData(BufferKey::AchievementWasUnlocked,
                                           PlayerData::MakeAchievement(c.kind, 100, true));
        ASSERT_TRUE(world.LoadScene("YouTubeVideoPage"));
        // Short enough to catch the punch while it is still running, when the scale is away from
        // its resting value of 1.
        world.StepSeconds(0.3);
        auto* page = YouTubePageController::Instance();
        engine::Transform* targets[] = {page->_subscribersChannelInfoParent.get(), page->_likesTextTransform.get(),
                                        page->_viewsTextTransform.get()};
        int punched = 0;
        // Each comparison adds 0 or 1, so the sum is the number of counters in motion.
        for (engine::Transform* t : targets) punched += t->localScale().x != 1.0f;
        EXPECT_EQ(punched, c.target ? 1 : 0) << Enum::Name(c.kind);
        EXPECT_EQ(world.log().CountContaining("Dislikes achievement highlighting not implemented.",
                                              engine::LogType::Warning),
                  c.target ? 0u : 1u);
    }
}

TEST_F(ChannelPages, AfterLeavingTheRecordReachesNoPageHandler) {
    engine::TestWorld world;
    Open(VideoType::Cake);
    // These pointers keep the old record and its video alive after the reload replaces them, so
    // their listener lists can still be inspected.
    auto record = Record();
    auto cake = Video(VideoType::Cake);
    // Taken before a page opens, so listeners that do not belong to the pages are not mistaken for
    // leftovers.
    std::size_t subscribersBefore = record->OnSubscribersChangedEvent.Count();
    ASSERT_TRUE(world.LoadScene("YouTubeVideoPage"));
    world.Step(2);
    // Shows that the video page really subscribed; otherwise the zero counts further down would
    // prove nothing.
    EXPECT_GT(cake->OnLikesChangedEvent.Count(), 0u);
    ASSERT_TRUE(world.LoadScene("YouTubeMainPage"));
    world.Step(2);
    // The main page replaced by a fresh record while open (the developer panel's reset).
    DataController::Instance()->Load(false);
    // Leaving the main page now makes it unsubscribe after the record was swapped. It must detach
    // from the record it subscribed to, not from whichever one is current, or the old record would
    // keep its handlers.
    ASSERT_TRUE(world.LoadScene("InitScene"));
    world.Step(2);
    EXPECT_EQ(cake->OnLikesChangedEvent.Count(), 0u);
    EXPECT_EQ(cake->OnDislikesChangedEvent.Count(), 0u);
    EXPECT_EQ(cake->OnViewsChangedEvent.Count(), 0u);
    EXPECT_EQ(record->OnSubscribersChangedEvent.Count(), subscribersBefore);
    // Raises changes on the old video, the old record and the new one. A handler left behind would
    // now run against a page that is gone, and the error count would show it.
    cake->likes(7);
    cake->isOpen(false);
    record->subscribers(5);
    Record()->subscribers(9);
    world.Step(2);
    EXPECT_EQ(world.errorCount(), 0u) << testing::PrintToString(world.errors());
}

}  // namespace
