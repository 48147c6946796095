/*
 * Builds the player's record and keeps its subscriber count and subscriber achievements in step.
 * CreateDefault puts together a video for each VideoType, with like and view achievements, and
 * adds the subscriber ones; Create assembles a record from parts that are already made. The rest
 * are helpers that map a video type to its scene and previews, and shorten or pad text and numbers
 * for display.
 */
#include "gameplay/PlayerData.h"

#include <algorithm>

#include "core/AnalyticsManager.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "gameplay/LangTextController.h"

namespace KIV {

namespace {

std::shared_ptr<engine::Sprite> Hud(const char* path) { return engine::Resources::Load<engine::Sprite>(path); }

// The byte length of the longest start of the text that holds at most
// `units` UTF-16 units, ending on a whole UTF-8 sequence (a character beyond
// the basic plane counts two units and is never split).
std::size_t ByteOffsetOfUnits(std::string_view text, std::size_t units) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 110xxxxx means 2 bytes, 1110xxxx 3 and 11110xxx
        // 4. A stray byte counts as one character, so the loop always moves on.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text is taken byte by byte, which keeps the offset
        // within the text.
        if (i + len > text.size()) len = 1;
        std::size_t charUnits = len == 4 ? 2 : 1;
        // Stops before a character that would not fit. With 2 units allowed, an "a" followed by a
        // four-byte character gives 1 + 2 = 3, so the cut falls after the "a", at offset 1.
        if (seen + charUnits > units) return i;
        seen += charUnits;
        i += len;
    }
    return text.size();
}

}  // namespace

std::shared_ptr<engine::Sprite> PlayerData::SubscribersSprite() { return Hud("Images/Image_HUD_Subs"); }
std::shared_ptr<engine::Sprite> PlayerData::LikesSprite() { return Hud("Images/Image_HUD_Likepng"); }
std::shared_ptr<engine::Sprite> PlayerData::ViewsSprite() { return Hud("Images/Image_HUD_Wievs"); }

// Cake gives "Previews/Open/Cake", so renaming an enum value also changes the picture path.
std::string PlayerData::OpenPreviewPath(VideoType type) { return "Previews/Open/" + Enum::Name(type); }
std::string PlayerData::ClosedPreviewPath(VideoType type) { return "Previews/Locked/" + Enum::Name(type); }

Scenes PlayerData::SceneOf(VideoType type) {
    switch (type) {
        case VideoType::Cake: return Scenes::CookingCake;
        case VideoType::Cookies: return Scenes::CookingCookies;
        case VideoType::Cupcakes: return Scenes::CookingCupcakes;
        case VideoType::Eclairs: return Scenes::CookingEclairs;
        // The one video type whose scene goes by a different word.
        case VideoType::Eggs: return Scenes::CookingOmelette;
        case VideoType::Jam: return Scenes::CookingJam;
        case VideoType::Pancakes: return Scenes::CookingPancakes;
        case VideoType::Smoothies: return Scenes::CookingSmoothies;
    }
    // Reached only by a value outside the enum.
    return Scenes::None;
}

std::shared_ptr<CountAchievement> PlayerData::MakeAchievement(AchievementType type, std::int32_t count,
                                                              bool isUnlocked) {
    switch (type) {
        case AchievementType::Subscribers:
            return std::make_shared<CountAchievement>(type, count, isUnlocked, SubscribersSprite(), nullptr,
                                                      std::weak_ptr<VideoInfo>(), &OnClickSubscriberNotification);
        case AchievementType::Likes:
            return std::make_shared<CountAchievement>(type, count, isUnlocked, SubscribersSprite(), LikesSprite(),
                                                      std::weak_ptr<VideoInfo>(), &OnClickLikesNotification);
        case AchievementType::Views:
            return std::make_shared<CountAchievement>(type, count, isUnlocked, nullptr, ViewsSprite(),
                                                      std::weak_ptr<VideoInfo>(), &OnClickViewsNotification);
        // Dislikes get the bare achievement below, without pictures or a click action.
        case AchievementType::Dislikes: break;
    }
    return std::make_shared<CountAchievement>(type, count, isUnlocked);
}

VideoInfo::AchievementList PlayerData::DefaultAchievements(AchievementType type) {
    VideoInfo::AchievementList list;
    // New objects on every call, so videos do not share unlocked flags. The list follows the order
    // of kThresholds.
    for (std::int32_t t : kThresholds) list.push_back(MakeAchievement(type, t));
    return list;
}

std::shared_ptr<VideoInfo> PlayerData::DefaultVideo(VideoType type) {
    return VideoInfo::Create(type, OpenPreviewPath(type), ClosedPreviewPath(type), SceneOf(type), 0, 0, 0,
                             kDefaultLength, false, false, DefaultAchievements(AchievementType::Likes),
                             DefaultAchievements(AchievementType::Views));
}

std::shared_ptr<PlayerData> PlayerData::CreateDefault() {
    std::vector<std::shared_ptr<VideoInfo>> videos;
    for (VideoType type : Enum::Values<VideoType>()) videos.push_back(DefaultVideo(type));
    return Create(0, std::move(videos), DefaultAchievements(AchievementType::Subscribers));
}

// Takes the parts as they are: no event is raised and no achievement is checked against the
// subscriber count, so the unlocked flags stay as given.
std::shared_ptr<PlayerData> PlayerData::Create(std::uint32_t subscribers,
                                               std::vector<std::shared_ptr<VideoInfo>> videoInfos,
                                               VideoInfo::AchievementList subscribersAchievements) {
    std::shared_ptr<PlayerData> p(new PlayerData());
    p->_subscribers = subscribers;
    p->_videoInfos = std::move(videoInfos);
    p->_subscribersAchievements = std::move(subscribersAchievements);
    return p;
}

void PlayerData::subscribers(std::uint32_t value) {
    std::uint32_t old = _subscribers;
    _subscribers = value;
    // Listeners get the difference, and the new count is already stored. The unsigned subtraction
    // wraps and the cast restores the sign: 100 to 150 gives 50, 150 to 100 gives -50. Setting the
    // same count still raises the event, with 0.
    OnSubscribersChangedEvent.Invoke(static_cast<std::int32_t>(value - old));
    // Runs after the event, so its listeners still see the old unlocked flags. Flags are only ever
    // set here, so losing subscribers locks nothing again. Both sides are widened to 64 bits
    // because a signed threshold and an unsigned count do not compare directly.
    for (auto& a : _subscribersAchievements)
        if (static_cast<std::int64_t>(a->count()) <= static_cast<std::int64_t>(value)) a->TrySetUnlock(true);
}

std::shared_ptr<VideoInfo> PlayerData::GetInfoByType(VideoType type) const {
    // The first match wins; callers must expect null when the record has no such video.
    for (auto& v : _videoInfos)
        if (v->videoType() == type) return v;
    return nullptr;
}

std::string PlayerData::channelName() const { return LangTextController::GetText(TextType::WumpoChannelName); }

// The maximum itself is already cut: with 1000, 999 stays "999" while 1000 and above become
// "+999".
std::string PlayerData::TruncateNumberValue(std::int64_t value, std::int64_t maximum) {
    if (value < maximum) return std::to_string(value);
    return "+" + std::to_string(maximum - 1);
}

std::string PlayerData::TruncateText(std::string_view text, int maxCharacters, std::string_view end) {
    // Characters count as the core counts them: UTF-16 units.
    if (maxCharacters >= 0 && AnalyticsManager::Utf16Length(text) <= static_cast<std::size_t>(maxCharacters))
        return std::string(text);
    // A maximum not above the ending's length would ask for a negative cut: keep none of the text.
    std::int64_t keep = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(maxCharacters) - static_cast<std::int64_t>(AnalyticsManager::Utf16Length(end)));
    // The ending counts towards the maximum. "Chocolate cake" with 8 and "..." keeps 8 - 3 = 5
    // units and gives "Choco...". An ending longer than the maximum is still added whole.
    std::string cut(text.substr(0, ByteOffsetOfUnits(text, static_cast<std::size_t>(keep))));
    // Drops one space left at the cut, so "Best cake ever" with the same limits gives "Best..."
    // rather than "Best ...".
    if (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut + std::string(end);
}

std::string PlayerData::FormatNumber(std::int64_t value, int minDigitsCount, std::string_view valueSpaceHolder) {
    std::string digits = std::to_string(value);
    std::string out;
    // Adds one placeholder for each missing character: 7 with a minimum of 3 and "0" gives "007".
    // Longer numbers are never cut.
    for (int i = static_cast<int>(digits.size()); i < minDigitsCount; ++i) out += valueSpaceHolder;
    return out + digits;
}

}  // namespace KIV
