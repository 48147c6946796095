// The player record: its defaults, counter events and unlocks, the open stamp
// and the channel's text helpers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/DateTime.h"
#include "engine/testing/TestWorld.h"
#include "gameplay/LangTextController.h"
#include "gameplay/PlayerData.h"

using namespace KIV;

namespace {

// Adds the subscriber milestones to the likes and views milestones of each video. For the default
// record that is 6 + 8 * (6 + 6) = 102.
int CountAchievements(const PlayerData& p) {
    int n = static_cast<int>(p.subscribersAchievements().size());
    for (auto& v : p.videoInfos()) n += static_cast<int>(v->likesAchievements().size() + v->viewsAchievements().size());
    return n;
}

TEST(PlayerData, DefaultRecord) {
    // The world is set up before the record so that its error count, read at the end, covers the
    // sprites CreateDefault asks for.
    engine::TestWorld world;
    auto p = PlayerData::CreateDefault();
    EXPECT_EQ(p->subscribers(), 0u);
    EXPECT_EQ(CountAchievements(*p), 102);
    // Fatal on a mismatch, because the loop below indexes eight entries without checking.
    ASSERT_EQ(p->videoInfos().size(), 8u);
    // Listed by the numeric value of the video type, since entry i must have type i. Index 4 is
    // therefore the Eggs video with the omelette scene.
    const Scenes scenes[] = {Scenes::CookingCake,     Scenes::CookingCookies, Scenes::CookingCupcakes,
                             Scenes::CookingEclairs,  Scenes::CookingOmelette, Scenes::CookingJam,
                             Scenes::CookingPancakes, Scenes::CookingSmoothies};
    for (int i = 0; i < 8; ++i) {
        const auto& v = p->videoInfos()[i];
        SCOPED_TRACE(Enum::Name(v->videoType()));
        EXPECT_EQ(static_cast<int>(v->videoType()), i);
        EXPECT_EQ(v->scene(), scenes[i]);
        EXPECT_EQ(v->length(), 125u);
        EXPECT_FALSE(v->isOpen());
        EXPECT_FALSE(v->isRecorded());
        EXPECT_EQ(v->likes() + v->dislikes() + v->views(), 0u);
        EXPECT_EQ(v->uploadingDate(), 0);
        EXPECT_EQ(v->resourcesPreviewOpenImgPath(), "Previews/Open/" + Enum::Name(v->videoType()));
        EXPECT_EQ(v->resourcesPreviewClosedImgPath(), "Previews/Locked/" + Enum::Name(v->videoType()));
        // Checked before the sprite comparisons: two null sprites would compare equal and let the
        // lines below pass with nothing loaded.
        ASSERT_TRUE(v->openSprite && v->closedSprite);
        EXPECT_EQ(v->currentStatusSprite, v->closedSprite);
        for (auto* list : {&v->likesAchievements(), &v->viewsAchievements()}) {
            ASSERT_EQ(list->size(), 6u);
            for (auto& a : *list) {
                EXPECT_FALSE(a->isUnlocked());
                EXPECT_EQ(a->logoSprite, v->openSprite) << "the video's preview is the logo";
                EXPECT_EQ(a->attachedVideoInfo(), v);
                EXPECT_TRUE(a->iconSprite);
                EXPECT_TRUE(a->OnClicked);
            }
        }
        EXPECT_EQ(v->likesAchievements()[0]->type(), AchievementType::Likes);
        EXPECT_EQ(v->viewsAchievements()[5]->type(), AchievementType::Views);
    }
    EXPECT_EQ(p->GetInfoByType(VideoType::Eggs)->scene(), Scenes::CookingOmelette) << "the omelette is the Eggs video";
    // Collected into one list so that a single comparison covers the number of milestones, their
    // values and their ascending order.
    std::vector<std::int32_t> thresholds;
    for (auto& a : p->subscribersAchievements()) {
        thresholds.push_back(a->count());
        EXPECT_EQ(a->type(), AchievementType::Subscribers);
        EXPECT_EQ(a->logoSprite, PlayerData::SubscribersSprite());
        EXPECT_FALSE(a->iconSprite);
        EXPECT_FALSE(a->attachedVideoInfo());
    }
    EXPECT_EQ(thresholds, (std::vector<std::int32_t>{100, 1000, 10000, 100000, 1000000, 10000000}));
    EXPECT_EQ(world.errorCount(), 0u) << "every preview and HUD sprite exists";
}

TEST(PlayerData, CounterEventsComeBeforeTheUnlocksInListOrder) {
    engine::TestWorld world;
    auto p = PlayerData::CreateDefault();
    auto v = p->GetInfoByType(VideoType::Jam);
    // Both kinds of handler write to this one list, which makes the order between the counter
    // event and the unlocks visible.
    std::vector<std::string> seen;
    v->OnViewsChangedEvent.Subscribe([&](VideoInfo*, std::int32_t d) { seen.push_back("views " + std::to_string(d)); });
    for (auto& a : v->viewsAchievements())
        a->OnLockChanged.Subscribe([&](CountAchievement* c) { seen.push_back("unlock " + c->GetCountAsString()); });

    // 99 stays below the first threshold. The jump to 1000 reports a change of 901 and then
    // unlocks both 100 and 1000, as reaching a threshold counts. Setting 1000 again still raises
    // the counter event, with 0, but unlocks nothing twice.
    v->views(99);
    v->views(1000);
    v->views(1000);
    EXPECT_EQ(seen, (std::vector<std::string>{"views 99", "views 901", "unlock 100", "unlock 1000", "views 0"}));

    std::vector<std::int32_t> likeChanges;
    v->OnLikesChangedEvent.Subscribe([&](VideoInfo*, std::int32_t d) { likeChanges.push_back(d); });
    // The handler gets the signed difference, not the new value: 0 to 150 gives 150, and 150 to 20
    // gives -130.
    v->likes(150);
    v->likes(20);
    EXPECT_EQ(likeChanges, (std::vector<std::int32_t>{150, -130}));
    EXPECT_TRUE(v->likesAchievements()[0]->isUnlocked()) << "lowering never locks again";
    EXPECT_FALSE(v->likesAchievements()[1]->isUnlocked());

    std::vector<std::int32_t> subChanges;
    p->OnSubscribersChangedEvent.Subscribe([&](std::int32_t d) { subChanges.push_back(d); });
    // One jump unlocks every threshold it reaches, here 100, 1000 and 10000, while the change
    // itself is reported once.
    p->subscribers(10000);
    EXPECT_EQ(subChanges, (std::vector<std::int32_t>{10000}));
    int unlocked = 0;
    for (auto& a : p->subscribersAchievements()) unlocked += a->isUnlocked();
    EXPECT_EQ(unlocked, 3);

    EXPECT_FALSE(p->subscribersAchievements()[0]->TrySetUnlock(true)) << "already unlocked";
}

TEST(PlayerData, OpenStampRunsOnlyWithAListener) {
    engine::TestWorld world;
    auto p = PlayerData::CreateDefault();
    auto quiet = p->GetInfoByType(VideoType::Cake);
    // Nobody has subscribed to this video's open event. The flag changes, but the date and the
    // status sprite keep their closed values.
    quiet->isOpen(true);
    EXPECT_TRUE(quiet->isOpen());
    EXPECT_EQ(quiet->uploadingDate(), 0);
    EXPECT_EQ(quiet->currentStatusSprite, quiet->closedSprite);

    auto heard = p->GetInfoByType(VideoType::Cookies);
    int events = 0;
    // Opening adds 1 and closing adds 100, so the total shows which kind of event came and how
    // often.
    heard->OnIsOpenChangedEvent.Subscribe([&](VideoInfo*, bool open) { events += open ? 1 : 100; });
    engine::DateTime::PinForTesting(engine::DateTime::kUnixEpochTicks);
    heard->isOpen(true);
    heard->isOpen(true);
    EXPECT_EQ(events, 1) << "only a real change";
    // The stored date is local time: the pinned clock reading plus the local offset.
    EXPECT_EQ(heard->uploadingDate(), engine::DateTime::kUnixEpochTicks + engine::DateTime::LocalOffsetTicks());
    EXPECT_EQ(heard->currentStatusSprite, heard->openSprite);
    // With a listener present, closing undoes both effects: the date returns to 0 and the closed
    // sprite comes back.
    heard->isOpen(false);
    EXPECT_EQ(heard->uploadingDate(), 0);
    EXPECT_EQ(heard->currentStatusSprite, heard->closedSprite);
    engine::DateTime::PinForTesting(0);

    int recorded = 0;
    heard->OnIsRecordedChangedEvent.Subscribe([&](VideoInfo*, bool) { ++recorded; });
    heard->isRecorded(true);
    heard->isRecorded(true);
    EXPECT_EQ(recorded, 1);
}

TEST(PlayerData, NumberAndTextFormatting) {
    struct Case {
        std::string got, want;
    };
    const std::string twenty = "Hello world and more";  // 20 characters, the 12th a blank
    const std::string cyrillic = "Вкусное варенье тут";  // 19 characters, 35 bytes
    // A number at or above its limit shows as a plus sign and the limit less one. A text that
    // fits, exactly 15 included, is unchanged; a longer one keeps 15 - 3 = 12 UTF-16 units, loses
    // a trailing blank and gets the dots. A limit with no room beyond the dots yields the dots
    // alone, even when they exceed it. FormatNumber pads on the left and never shortens: 123 at
    // width 2 stays 123.
    const std::vector<Case> cases = {
        {PlayerData::TruncateNumberValue(999999, 1000000), "999999"},
        {PlayerData::TruncateNumberValue(1000000, 1000000), "+999999"},
        {PlayerData::TruncateNumberValue(0, 1000000), "0"},
        {PlayerData::TruncateText("Short", 15), "Short"},
        {PlayerData::TruncateText("Fifteen chars!!", 15), "Fifteen chars!!"},
        {PlayerData::TruncateText("Delicious cakes for all", 15), "Delicious ca..."},
        {PlayerData::TruncateText(twenty, 15), "Hello world..."},
        {PlayerData::TruncateText(cyrillic, 15), "Вкусное варе..."},
        // 14 characters but 16 UTF-16 units: cut, and the emoji is dropped whole, not split.
        {PlayerData::TruncateText("Party cake \U0001F382 !!", 15), "Party cake..."},
        {PlayerData::TruncateText("Party \U0001F382 cake!", 15), "Party \U0001F382 cake!"},
        {PlayerData::TruncateText("Hello world", 3), "..."},
        {PlayerData::TruncateText("Hello world", 2, "..."), "..."},
        {PlayerData::TruncateText("Hello world", -1), "..."},
        {PlayerData::FormatNumber(5, 2), "05"},
        {PlayerData::FormatNumber(5, 3, "_"), "__5"},
        {PlayerData::FormatNumber(123, 2), "123"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(PlayerData, VideoTexts) {
    engine::TestWorld world;
    struct Len {
        std::uint32_t seconds;
        bool cut;
        int level;
        std::string want;
    };
    // The level sets the smallest unit that must appear: 0 for seconds, 1 for minutes, 2 for
    // hours. Larger units still show when they are not zero: 3725 = 1 * 3600 + 2 * 60 + 5 gives
    // 01:02:05 at level 1. The cut flag drops the padding, so 65 becomes 1:5.
    const std::vector<Len> lengths = {
        {125, false, 1, "02:05"}, {3725, false, 1, "01:02:05"}, {59, false, 1, "00:59"},
        {59, false, 0, "59"},     {59, true, 0, "59"},          {65, true, 1, "1:5"},
        {0, false, 1, "00:00"},   {125, false, 2, "00:02:05"},
    };
    for (const auto& l : lengths) {
        auto v = VideoInfo::Create(VideoType::Cake, "", "", Scenes::CookingCake, 0, 0, 0, l.seconds);
        EXPECT_EQ(v->GetLengthAsString(":", "0", l.cut, l.level), l.want) << l.seconds << " s, level " << l.level;
    }

    auto views = VideoInfo::Create(VideoType::Jam, "", "", Scenes::CookingJam, 0, 0, 9999999);
    EXPECT_EQ(views->GetViewsAsString(), "9999999");
    // The view count's display limit is 10000000: one less prints in full, the limit itself prints
    // as +9999999.
    views->views(10000000);
    EXPECT_EQ(views->GetViewsAsString(), "+9999999");

    // 2026-03-07 10:00 local.
    engine::DateTime::PinForTesting(engine::DateTime::kUnixEpochTicks + 1772877600LL * engine::DateTime::kTicksPerSecond -
                                    engine::DateTime::LocalOffsetTicks());
    // A video created open takes its date from the clock during creation, with no listener needed,
    // unlike the isOpen setter.
    auto open = VideoInfo::Create(VideoType::Jam, "", "", Scenes::CookingJam, 0, 0, 0, 0, true);
    // The clock moves away before the texts are read, so they can only come from the stored date.
    engine::DateTime::PinForTesting(0);
    EXPECT_EQ(open->GetUploadingDateAsString(), "7 Mar. 2026");
    EXPECT_EQ(open->GetUploadingDateAsString(true), "7 March 2026");
    EXPECT_EQ(open->UploadingDateText(), "2026-03-07T10:00:00");
    // A date of 0 ticks prints as the first day of year 1, which is how a video that was never
    // uploaded looks.
    EXPECT_EQ(VideoInfo::Create()->UploadingDateText(), "0001-01-01T00:00:00");

    LangTextController::SetTextSource([](std::string_view key, std::string_view) {
        return key == "VideoNameJam" ? std::string("Strawberry jam for everyone") : std::string("####");
    });
    // The video was created before this text source was set, so the name is looked up when it is
    // read, not at creation.
    EXPECT_EQ(open->name(), "Strawberry jam for everyone");
    EXPECT_EQ(open->GetNameAsString(15), "Strawberry j...");
    // A limit of 14 leaves 11 characters, "Strawberry" and a blank; the blank goes before the dots
    // are added.
    EXPECT_EQ(open->GetNameAsString(14), "Strawberry...") << "a cut ending in a blank drops it";
    EXPECT_EQ(open->description(), "####");
    LangTextController::SetTextSource({});
    EXPECT_EQ(LangTextController::GetText(TextType::WumpoChannelName), "####") << "no texts loaded: every key missing";
    try {
        // Valid types run from 0 to 7, so 8 is the first value past the end. A try block is used
        // because the message is checked too, not just the exception type.
        VideoInfo::GetVideoNameByType(static_cast<VideoType>(8));
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Video type not recognized");
    }
    EXPECT_THROW(VideoInfo::GetVideoDescriptionByType(static_cast<VideoType>(-1)), std::out_of_range);
}

TEST(PlayerData, GetInfoByTypeFindsTheFirstOrNone) {
    engine::TestWorld world;
    auto first = VideoInfo::Create(VideoType::Jam, "", "", Scenes::CookingJam, 1);
    auto second = VideoInfo::Create(VideoType::Jam, "", "", Scenes::CookingJam, 2);
    // Two entries share a type and differ in one counter. The lookup returns the same object that
    // was put in, the earlier in list order, and null for a type that is absent.
    auto p = PlayerData::Create(0, {first, second}, {});
    EXPECT_EQ(p->GetInfoByType(VideoType::Jam), first);
    EXPECT_EQ(p->GetInfoByType(VideoType::Cake), nullptr);
}

}  // namespace
