/*
 * Turns a PlayerData record into JSON text and back. Writing copies the record field by field into
 * an ordered document, so the keys come out in the order they are assigned. Reading parses without
 * exceptions and passes the values it uses through small checkers, which answer with a fallback or
 * with nothing when a value does not fit. From these it builds achievement lists, then videos,
 * then the record. One Problems object goes through all the reading steps, and its list is
 * returned beside the record.
 */
#include "gameplay/PlayerDataFile.h"

#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

namespace KIV {

namespace {

using ordered_json = nlohmann::ordered_json;
using json = nlohmann::json;

ordered_json WriteAchievements(const VideoInfo::AchievementList& list) {
    // An explicit array, so that an empty list is written as [] and not as null, which
    // ReadAchievements would report as not a list and replace with the defaults.
    ordered_json out = ordered_json::array();
    for (auto& a : list) {
        ordered_json o;
        o["_type"] = static_cast<std::int32_t>(a->type());
        o["_isUnlocked"] = a->isUnlocked();
        o["_count"] = a->count();
        out.push_back(std::move(o));
    }
    return out;
}

// Collects what was wrong, each kind of problem once with a count.
class Problems {
  public:
    void Add(const std::string& what) {
        // The index operator creates a missing count as 0, so a text enters order_ only the first
        // time and the list keeps the order in which the problems were met.
        if (counts_[what]++ == 0) order_.push_back(what);
    }
    std::vector<std::string> List() const {
        std::vector<std::string> out;
        for (auto& w : order_) {
            int n = counts_.at(w);
            // A problem met three times is listed once, with " (x3)" after it.
            out.push_back(n > 1 ? w + " (x" + std::to_string(n) + ")" : w);
        }
        return out;
    }

  private:
    std::map<std::string, int> counts_;
    std::vector<std::string> order_;
};

// Counters are unsigned 32-bit: anything but a whole number in range becomes
// 0 (a cast of a negative, fractional or huge number would wrap or be undefined).
std::uint32_t Counter(const json& object, const char* key, std::uint32_t missing, const std::string& where,
                      Problems& problems) {
    auto it = object.find(key);
    if (it == object.end()) {
        problems.Add(where + key + " missing");
        return missing;
    }
    // Non-negative whole numbers are parsed as unsigned, so they are settled here: 4294967295 is
    // kept, while 4294967296 falls through to the problem below and becomes 0.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max())
        return static_cast<std::uint32_t>(it->get<std::uint64_t>());
    // is_number_integer is also true for unsigned values, so those are shut out here. A parsed -5
    // enters this branch, fails the range test and becomes 0.
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        std::int64_t v = it->get<std::int64_t>();
        if (v >= 0 && v <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(v);
    }
    problems.Add(where + key + " not a count from 0 to 4294967295");
    return 0;
}

// Only a JSON boolean counts: a missing key, or a number such as 1, is noted and read as false.
bool Flag(const json& object, const char* key, const std::string& where, Problems& problems) {
    auto it = object.find(key);
    if (it != object.end() && it->is_boolean()) return it->get<bool>();
    problems.Add(where + key + (it == object.end() ? " missing" : " not true or false"));
    return false;
}

// A whole number within the range of T, or none.
template <class T>
std::optional<T> Whole(const json& value) {
    // Unsigned values come first because they would pass the integer test below as well, and one
    // above the signed 64-bit maximum would change its value when read as signed. For a 32-bit T,
    // 2147483647 is kept and 2147483648 gives none.
    if (value.is_number_unsigned()) {
        std::uint64_t v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(v);
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        std::int64_t v = value.get<std::int64_t>();
        if (v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max()) return static_cast<T>(v);
    }
    return std::nullopt;
}

// The range is checked before the cast: 4294967296 cut to 32 bits would be 0, which is a defined
// Scenes value. A missing key and a bad value both give none, so the caller words the problem.
template <NamedEnum E>
std::optional<E> EnumValue(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    auto v = Whole<std::int32_t>(*it);
    if (!v || !Enum::IsDefined(static_cast<E>(*v))) return std::nullopt;
    return static_cast<E>(*v);
}

// Only a missing list or one of the wrong kind is replaced by the defaults. A list that is there
// but empty stays empty, and dropped entries are not filled in. Entries keep their stored type;
// defaultType serves the fallback alone.
VideoInfo::AchievementList ReadAchievements(const json& object, const char* key, AchievementType defaultType,
                                            const std::string& where, Problems& problems) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) {
        problems.Add(where + key + (it == object.end() ? " missing" : " not a list"));
        return PlayerData::DefaultAchievements(defaultType);
    }
    VideoInfo::AchievementList out;
    for (const json& a : *it) {
        if (!a.is_object()) {
            problems.Add(where + key + ": an entry that is not an object dropped");
            continue;
        }
        auto type = EnumValue<AchievementType>(a, "_type");
        auto countIt = a.find("_count");
        auto count = countIt == a.end() ? std::nullopt : Whole<std::int32_t>(*countIt);
        if (!type || !count) {
            problems.Add(where + key + ": an entry with a bad type or count dropped");
            continue;
        }
        // A bad flag does not cost the entry: it is kept as locked and the problem is noted.
        bool unlocked = Flag(a, "_isUnlocked", where + key + ": ", problems);
        out.push_back(PlayerData::MakeAchievement(*type, *count, unlocked));
    }
    return out;
}

// Expects v to be an object whose type Read has already checked. A field that cannot be used gets
// its own fallback, so a damaged video is still returned.
std::shared_ptr<VideoInfo> ReadVideo(const json& v, VideoType type, Problems& problems) {
    std::string where = "video " + Enum::Name(type) + ": ";
    Scenes scene = PlayerData::SceneOf(type);
    if (auto s = EnumValue<Scenes>(v, "_scene"))
        scene = *s;
    else
        problems.Add(where + "_scene not a scene");
    std::uint32_t likes = Counter(v, "_likes", 0, where, problems);
    std::uint32_t dislikes = Counter(v, "_dislikes", 0, where, problems);
    std::uint32_t views = Counter(v, "_views", 0, where, problems);
    // The default length stands in only for a missing key. A length that is there but out of range
    // becomes 0, like the other counters.
    std::uint32_t length = Counter(v, "_length", PlayerData::kDefaultLength, where, problems);
    bool isOpen = Flag(v, "_isOpen", where, problems);
    bool isRecorded = Flag(v, "_isRecorded", where, problems);
    auto likesList = ReadAchievements(v, "_likesAchievements", AchievementType::Likes, where, problems);
    auto viewsList = ReadAchievements(v, "_viewsAchievements", AchievementType::Views, where, problems);
    // The preview paths follow from the type; the stored ones are never used to load anything.
    return VideoInfo::Create(type, PlayerData::OpenPreviewPath(type), PlayerData::ClosedPreviewPath(type), scene,
                             likes, dislikes, views, length, isOpen, isRecorded, std::move(likesList),
                             std::move(viewsList));
}

}  // namespace

std::string PlayerDataFile::Write(const PlayerData& record) {
    ordered_json doc;
    doc["_subscribers"] = record.subscribers();
    ordered_json videos = ordered_json::array();
    for (auto& v : record.videoInfos()) {
        ordered_json o;
        o["_videoType"] = static_cast<std::int32_t>(v->videoType());
        o["_resourcesPreviewOpenImgPath"] = v->resourcesPreviewOpenImgPath();
        o["_resourcesPreviewClosedImgPath"] = v->resourcesPreviewClosedImgPath();
        o["_scene"] = static_cast<std::int32_t>(v->scene());
        o["_likes"] = v->likes();
        o["_dislikes"] = v->dislikes();
        o["_views"] = v->views();
        o["_length"] = v->length();
        o["_isOpen"] = v->isOpen();
        o["_uploadingDate"] = v->UploadingDateText();
        o["_isRecorded"] = v->isRecorded();
        o["_likesAchievements"] = WriteAchievements(v->likesAchievements());
        o["_viewsAchievements"] = WriteAchievements(v->viewsAchievements());
        videos.push_back(std::move(o));
    }
    doc["_videoInfos"] = std::move(videos);
    doc["_subscribersAchievements"] = WriteAchievements(record.subscribersAchievements());
    // The indent of -1 gives a single line. With the replace handler, invalid UTF-8 in a string is
    // written as the replacement character, where the default handler would throw and nothing
    // would be saved.
    return doc.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

PlayerDataFile::ReadResult PlayerDataFile::Read(std::string_view text) {
    ReadResult result;
    // The last argument turns exceptions off, so bad text comes back as a discarded value, which
    // must be tested before the document is used.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        result.problems.push_back("not JSON");
        return result;
    }
    if (!doc.is_object()) {
        result.problems.push_back("the top level is not an object");
        return result;
    }
    Problems problems;
    std::uint32_t subscribers = Counter(doc, "_subscribers", 0, "", problems);

    std::map<VideoType, std::shared_ptr<VideoInfo>> byType;
    auto videos = doc.find("_videoInfos");
    if (videos == doc.end() || !videos->is_array()) {
        problems.Add(videos == doc.end() ? "_videoInfos missing" : "_videoInfos not a list");
    } else {
        for (const json& v : *videos) {
            auto type = v.is_object() ? EnumValue<VideoType>(v, "_videoType") : std::nullopt;
            if (!type) {
                problems.Add("a video with no type from 0 to 7 dropped");
                continue;
            }
            // Tested before ReadVideo, so the first video of a type wins and the fields of a
            // dropped one add no problems of their own.
            if (byType.count(*type)) {
                problems.Add("a second video " + Enum::Name(*type) + " dropped");
                continue;
            }
            byType[*type] = ReadVideo(v, *type, problems);
        }
    }
    std::vector<std::shared_ptr<VideoInfo>> list;
    // Walking the enum's values and not the file gives one video per type in a fixed order. A file
    // holding only types 3 and 0 yields 0 and 3 in their places, with default videos for the
    // others.
    for (VideoType type : Enum::Values<VideoType>()) {
        auto it = byType.find(type);
        if (it != byType.end()) {
            list.push_back(it->second);
        } else {
            problems.Add("video " + Enum::Name(type) + " missing, added closed");
            list.push_back(PlayerData::DefaultVideo(type));
        }
    }
    auto subs = ReadAchievements(doc, "_subscribersAchievements", AchievementType::Subscribers, "", problems);
    result.record = PlayerData::Create(subscribers, std::move(list), std::move(subs));
    // Taken last, once every reading step has added its problems.
    result.problems = problems.List();
    return result;
}

}  // namespace KIV
