/*
 * Builds a video record and turns its stored numbers into display text. Create loads the sprites,
 * links the achievements and stamps the open state; from then on the setters store a value, notify
 * listeners and, for likes and views, unlock the thresholds reached. Names and descriptions are
 * looked up by a text key made from the video type, while dates are split from a tick count into
 * calendar fields.
 */
#include "gameplay/VideoInfo.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/platform/DateTime.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "gameplay/LangTextController.h"
#include "gameplay/PlayerData.h"

namespace KIV {

namespace {

// The unsigned subtraction wraps and the cast restores the sign: from 10 to 7 gives 4294967293,
// which reads as -3.
std::int32_t Change(std::uint32_t from, std::uint32_t to) {
    // A signed 32-bit difference; it wraps for changes beyond its range.
    return static_cast<std::int32_t>(to - from);
}

// Both sides are widened to 64 bits so that a signed count is not turned into a huge unsigned one.
// Achievements reached earlier are offered again on each call, and the list must hold no null
// entries.
void UnlockReached(const VideoInfo::AchievementList& list, std::uint32_t value) {
    for (auto& a : list)
        if (static_cast<std::int64_t>(a->count()) <= static_cast<std::int64_t>(value)) a->TrySetUnlock(true);
}

std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path) {
    if (path.empty()) return nullptr;
    return engine::Resources::Load<engine::Sprite>(path);
}

// Year, month (1..12) and day of a count of days since 0001-01-01.
struct Civil {
    std::int64_t year;
    int month;
    int day;
};
// Counts years from March, so that a leap day falls at the end of the year and month lengths
// follow one formula. Day 0 gives z = 306, then yoe 0, doy 306 and mp 10, which is January 1; the
// last line moves January and February into the next year, giving year 1.
Civil CivilFromDays(std::int64_t daysSince0001) {
    // Howard Hinnant's days-from-civil inverse, shifted from 1970 to 0001.
    std::int64_t z = daysSince0001 - 719162 + 719468;
    // Rounds down for negative z too, so that doe stays within 0..146096.
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {m <= 2 ? y + 1 : y, m, d};
}

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Joins the prefix and the type's name into a TextType name: "VideoName" with Cake gives
// VideoNameCake. A new VideoType value therefore needs both a VideoName and a VideoDescription
// entry in TextType, or the second check throws.
std::string TextByPrefix(std::string_view prefix, VideoType type) {
    if (!Enum::IsDefined(type)) throw std::out_of_range("Video type not recognized");
    auto key = Enum::TryParse<TextType>(std::string(prefix) + Enum::Name(type));
    if (!key) throw std::out_of_range("Video type not recognized");
    return LangTextController::GetText(*key);
}

}  // namespace

std::shared_ptr<VideoInfo> VideoInfo::Create(VideoType videoType, std::string openPath, std::string closedPath,
                                             Scenes scene, std::uint32_t likes, std::uint32_t dislikes,
                                             std::uint32_t views, std::uint32_t length, bool isOpen, bool isRecorded,
                                             AchievementList likesAchievements, AchievementList viewsAchievements,
                                             std::int64_t uploadingDate) {
    // The constructor is private, which std::make_shared cannot reach, so the object is created
    // with new here.
    std::shared_ptr<VideoInfo> v(new VideoInfo());
    v->_videoType = videoType;
    v->_resourcesPreviewOpenImgPath = std::move(openPath);
    v->_resourcesPreviewClosedImgPath = std::move(closedPath);
    v->_scene = scene;
    v->_likes = likes;
    v->_dislikes = dislikes;
    v->_views = views;
    v->_length = length;
    v->_isOpen = isOpen;
    v->_isRecorded = isRecorded;
    v->_likesAchievements = std::move(likesAchievements);
    v->_viewsAchievements = std::move(viewsAchievements);
    v->_uploadingDate = uploadingDate;

    v->openSprite = LoadSprite(v->_resourcesPreviewOpenImgPath);
    v->closedSprite = LoadSprite(v->_resourcesPreviewClosedImgPath);
    for (auto* list : {&v->_likesAchievements, &v->_viewsAchievements})
        for (auto& a : *list) a->logoSprite = v->openSprite;
    // Must follow the sprite loading, because it copies one of the two sprites into
    // currentStatusSprite.
    v->StampOpenState();
    // Done last, so each achievement receives a video whose sprites and date are already set.
    // Starting counters unlock nothing here; only the likes and views setters check thresholds.
    for (auto* list : {&v->_likesAchievements, &v->_viewsAchievements})
        for (auto& a : *list) a->attachedVideoInfo(v);
    return v;
}

void VideoInfo::StampOpenState() {
    if (_isOpen) {
        // The local offset is added once here, so the date texts below need no time zone
        // conversion.
        _uploadingDate = engine::DateTime::UtcNowTicks() + engine::DateTime::LocalOffsetTicks();
        currentStatusSprite = openSprite;
    } else {
        _uploadingDate = 0;
        currentStatusSprite = closedSprite;
    }
}

void VideoInfo::likes(std::uint32_t value) {
    std::uint32_t old = _likes;
    // Stored before the event, so a listener that reads likes() gets the new value; achievements
    // unlock only after the listeners have run.
    _likes = value;
    OnLikesChangedEvent.Invoke(this, Change(old, value));
    UnlockReached(_likesAchievements, value);
}

void VideoInfo::dislikes(std::uint32_t value) {
    std::uint32_t old = _dislikes;
    _dislikes = value;
    OnDislikesChangedEvent.Invoke(this, Change(old, value));
}

void VideoInfo::views(std::uint32_t value) {
    std::uint32_t old = _views;
    _views = value;
    OnViewsChangedEvent.Invoke(this, Change(old, value));
    UnlockReached(_viewsAchievements, value);
}

void VideoInfo::isOpen(bool value) {
    if (_isOpen == value) return;
    _isOpen = value;
    if (!OnIsOpenChangedEvent) return;
    // Stamped before the event, so listeners already see the new date and status sprite.
    StampOpenState();
    OnIsOpenChangedEvent.Invoke(this, _isOpen);
}

void VideoInfo::isRecorded(bool value) {
    if (_isRecorded == value) return;
    _isRecorded = value;
    OnIsRecordedChangedEvent.Invoke(this, _isRecorded);
}

std::string VideoInfo::GetVideoNameByType(VideoType type) { return TextByPrefix("VideoName", type); }
std::string VideoInfo::GetVideoDescriptionByType(VideoType type) { return TextByPrefix("VideoDescription", type); }

std::string VideoInfo::GetNameAsString(int maxCharacters, std::string_view end) const {
    return PlayerData::TruncateText(name(), maxCharacters, end);
}
std::string VideoInfo::GetDescriptionAsString(int maxCharacters, std::string_view end) const {
    return PlayerData::TruncateText(description(), maxCharacters, end);
}
std::string VideoInfo::GetLikesAsString(std::uint32_t maxLikes) const {
    return PlayerData::TruncateNumberValue(_likes, maxLikes);
}
std::string VideoInfo::GetDisikesAsString(std::uint32_t maxDislikes) const {
    return PlayerData::TruncateNumberValue(_dislikes, maxDislikes);
}
std::string VideoInfo::GetViewsAsString(std::uint32_t maxViews) const {
    return PlayerData::TruncateNumberValue(_views, maxViews);
}

// Splits a length in seconds into base-60 groups, lowest first, putting each new group in front.
// With the defaults, 125 gives groups 2 and 5, and 3725 gives 1, 2 and 5. minDividingLevel is the
// least number of groups before the seconds: at 1, a length of 45 still gets a zero minutes group,
// and at 0 it is the seconds alone.
std::string VideoInfo::GetLengthAsString(std::string_view seperator, std::string_view valueSpaceHolder,
                                         bool cutLessDigits, int minDividingLevel) const {
    const int digits = cutLessDigits ? 1 : 2;
    std::int64_t value = _length;
    std::string text = PlayerData::FormatNumber(value % 60, digits, valueSpaceHolder);
    if (value < 60 && minDividingLevel <= 0) return text;
    for (int level = 1;; ++level) {
        std::int64_t before = value;
        value /= 60;
        text = PlayerData::FormatNumber(value % 60, digits, valueSpaceHolder) + std::string(seperator) + text;
        // A value below 3600 before the division leaves less than 60 after it, so nothing remains
        // for a higher group.
        if (before < 3600 && level >= minDividingLevel) break;
    }
    return text;
}

// The short form cuts the English month name and adds a dot, so a date of 0 ticks reads "1 Jan.
// 1". A negative monthLength counts as 0, and one longer than the name keeps the whole name.
std::string VideoInfo::GetUploadingDateAsString(bool fullMonth, int monthLength) const {
    Civil c = CivilFromDays(_uploadingDate / engine::DateTime::kTicksPerDay);
    std::string month = kMonths[c.month - 1];
    std::string text = std::to_string(c.day) + " ";
    if (fullMonth)
        text += month + " ";
    else
        text += month.substr(0, static_cast<std::size_t>(std::max(monthLength, 0))) + ". ";
    return text + std::to_string(c.year);
}

std::string VideoInfo::UploadingDateText() const {
    Civil c = CivilFromDays(_uploadingDate / engine::DateTime::kTicksPerDay);
    // The remainder of the day in whole seconds; fractions are dropped. A remainder of 3661
    // seconds prints as 01:01:01.
    std::int64_t seconds = (_uploadingDate % engine::DateTime::kTicksPerDay) / engine::DateTime::kTicksPerSecond;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02lld:%02lld:%02lld", static_cast<long long>(c.year), c.month,
                  c.day, static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return buf;
}

}  // namespace KIV
