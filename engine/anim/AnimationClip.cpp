/*
 * Turns JSON text into animation clips and evaluates their keyframe tracks at a given time.
 * Parsing checks each track and key as it goes and stops at the first bad one with an exception
 * that names the place, such as tracks[2].keys[0]. Numeric keys end up flattened in one float
 * array, while sprites and flags go to arrays of their own, in step with the key times. Playback
 * first maps a running state time into the clip with WrapTime, then reads numeric tracks through
 * Sample and the others through KeyAt. A static object registers the loader that connects
 * .anim.json files to the parser.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/render/ShapeSprite.h"
#include "engine/render/Sprite.h"
#include "engine/resources/JsonNumber.h"
#include "engine/resources/Resources.h"

namespace engine {

using nlohmann::json;

// Needs ascending times, which the parser enforces. upper_bound finds the first key later than t,
// so the one before it is wanted; among keys with equal times the last one wins. With times 0, 1,
// 1, 2 and t = 1 it finds index 3 and returns 2.
int AnimTrack::KeyAt(float t) const {
    auto it = std::upper_bound(times.begin(), times.end(), t);
    if (it == times.begin()) return 0;
    return static_cast<int>(it - times.begin()) - 1;
}

// Writes width floats, so out must have room for them; a track without keys leaves out untouched.
// The two end checks come first because the code after them reads key i + 1, which must exist.
void AnimTrack::Sample(float t, float* out) const {
    if (times.empty()) return;
    const int n = static_cast<int>(times.size());
    const float* v = values.data();
    if (t <= times[0] || n == 1) {
        std::copy(v, v + width, out);
        return;
    }
    if (t >= times[n - 1]) {
        std::copy(v + (n - 1) * width, v + n * width, out);
        return;
    }
    int i = KeyAt(t);
    if (step) {
        std::copy(v + i * width, v + (i + 1) * width, out);
        return;
    }
    float span = times[i + 1] - times[i];
    // Linear blend factor between the neighbouring keys. For a rotation keyed 0 at 0 s and 90 at 1
    // s, t = 0.25 gives f = 0.25 and a result of 22.5.
    float f = span > 0 ? (t - times[i]) / span : 1.0f;
    const float* a = v + i * width;
    const float* b = a + width;
    for (int k = 0; k < width; ++k) out[k] = a[k] + (b[k] - a[k]) * f;
}

// With length 1.5, a state time of 4 gives 1 when looping and 1.5 when not. A looping clip reaches
// its exact end as time 0, so the result stays below length there.
float AnimationClip::WrapTime(float stateTime) const {
    if (length <= 0.0f) return 0.0f;
    if (loop) {
        float t = std::fmod(stateTime, length);
        // fmod keeps the sign of its first argument: -0.5 in a clip of 1.5 s stays -0.5 and is
        // moved to 1.
        if (t < 0) t += length;
        return t;
    }
    return std::clamp(stateTime, 0.0f, length);
}

namespace {

// Maps a property name in the file to its enum value and its floats per key. Width 0 marks
// properties whose keys are stored in sprites or flags instead of values.
struct PropInfo {
    const char* name;
    AnimProperty prop;
    int width;
};
constexpr PropInfo kProps[] = {
    {"position", AnimProperty::Position, 3},    {"position.x", AnimProperty::PositionX, 1},
    {"position.y", AnimProperty::PositionY, 1}, {"position.z", AnimProperty::PositionZ, 1},
    {"scale", AnimProperty::Scale, 3},          {"scale.x", AnimProperty::ScaleX, 1},
    {"scale.y", AnimProperty::ScaleY, 1},       {"scale.z", AnimProperty::ScaleZ, 1},
    {"rotation", AnimProperty::Rotation, 1},    {"color", AnimProperty::Color, 4},
    {"alpha", AnimProperty::Alpha, 1},          {"sprite", AnimProperty::Sprite, 0},
    {"active", AnimProperty::Active, 0},        {"enabled", AnimProperty::Enabled, 0},
};

// Shared exit for format errors; where is the path inside the JSON document, put in front of the
// message.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// Appends one key's value to the array that fits the track's property. A numeric property must add
// exactly width floats here, because Sample finds key i at values[i * width].
void ReadValue(const json& v, AnimTrack& t, const std::string& where) {
    switch (t.property) {
        case AnimProperty::Position:
        case AnimProperty::Scale: {
            if (!v.is_array() || v.size() < 2 || v.size() > 3) Fail(where, "expected [x, y] or [x, y, z]");
            for (std::size_t i = 0; i < 3; ++i) {
                if (i < v.size() && !v[i].is_number()) Fail(where, "expected numbers");
                // A missing z is filled with the neutral value of the property: [2, 3] becomes 2,
                // 3, 0 as a position and 2, 3, 1 as a scale.
                t.values.push_back(i < v.size() ? json_number::FloatAt(v[i], where)
                                                : (t.property == AnimProperty::Scale ? 1.0f : 0.0f));
            }
            break;
        }
        case AnimProperty::Color: {
            Color c;
            try {
                c = ShapeSprite::ParseColor(v);
            } catch (const std::exception& e) {
                // Rethrown through Fail so that the message also tells which key held the bad
                // colour.
                Fail(where, e.what());
            }
            t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
            break;
        }
        case AnimProperty::Sprite: {
            // A null key is valid and stores an empty sprite, so a track can clear the picture; a
            // path that does not load is an error.
            if (v.is_null()) {
                t.sprites.push_back(nullptr);
                break;
            }
            if (!v.is_string()) Fail(where, "expected a sprite path");
            auto s = Resources::TryLoad<Sprite>(v.get<std::string>());
            if (!s) Fail(where, "no sprite \"" + v.get<std::string>() + "\"");
            t.sprites.push_back(s);
            break;
        }
        case AnimProperty::Active:
        case AnimProperty::Enabled:
            if (!v.is_boolean() && !v.is_number()) Fail(where, "expected true or false");
            // Numbers are accepted as flags too: 0 is false, other values are true.
            t.flags.push_back(v.is_boolean() ? v.get<bool>() : v.get<double>() != 0.0);
            break;
        default:
            if (!v.is_number()) Fail(where, "expected a number");
            t.values.push_back(json_number::FloatAt(v, where));
            break;
    }
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJsonText(const std::string& text, const std::string& name) {
    json j = json::parse(text);
    if (!j.is_object()) throw std::runtime_error("a clip must be a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = j.value("name", name);
    clip->loop = j.value("loop", false);
    clip->frameRate = json_number::FloatOr(j, "frameRate", 60.0f, "");
    // Starts at 0, so a clip without tracks, or with keys before time 0 alone, gets length 0 by
    // default.
    float lastKey = 0.0f;
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) Fail("tracks", "expected a list");
        for (std::size_t ti = 0; ti < j["tracks"].size(); ++ti) {
            const json& tj = j["tracks"][ti];
            std::string where = "tracks[" + std::to_string(ti) + "]";
            if (!tj.is_object()) Fail(where, "expected an object");
            AnimTrack t;
            t.path = tj.value("path", std::string());
            if (!tj.contains("property") || !tj["property"].is_string()) Fail(where, "missing \"property\"");
            std::string prop = tj["property"].get<std::string>();
            const PropInfo* info = nullptr;
            for (auto& p : kProps)
                if (prop == p.name) info = &p;
            if (!info) Fail(where + ".property", "unknown property \"" + prop + "\"");
            t.property = info->prop;
            t.width = info->width;
            t.component = tj.value("component", std::string());
            std::string interp = tj.value("interpolation", std::string("linear"));
            if (interp != "linear" && interp != "step")
                Fail(where + ".interpolation", "expected \"linear\" or \"step\"");
            // Sprites and flags cannot be blended, so width 0 forces step whatever the file asks
            // for.
            t.step = interp == "step" || info->width == 0;
            if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty())
                Fail(where + ".keys", "expected a non-empty list of [time, value]");
            // Low enough to let the first key have a negative time.
            float prev = -1e30f;
            for (std::size_t ki = 0; ki < tj["keys"].size(); ++ki) {
                const json& k = tj["keys"][ki];
                std::string kw = where + ".keys[" + std::to_string(ki) + "]";
                if (!k.is_array() || k.size() != 2 || !k[0].is_number()) Fail(kw, "expected [time, value]");
                float time = json_number::FloatAt(k[0], kw);
                // Equal times pass on purpose of the lookup: two keys at 0.5 make a jump, with the
                // first value approached before 0.5 and the second holding from there.
                if (time < prev) Fail(kw, "key times must not decrease");
                prev = time;
                t.times.push_back(time);
                ReadValue(k[1], t, kw);
            }
            lastKey = std::max(lastKey, t.times.back());
            clip->tracks.push_back(std::move(t));
        }
    }
    if (j.contains("length")) {
        // An explicit length may differ from the last key's time. A longer one holds the last
        // values until the end, a shorter one cuts off the later keys.
        if (!j["length"].is_number() || j["length"].get<double>() < 0) Fail("length", "expected a number >= 0");
        clip->length = json_number::FloatAt(j["length"], "length");
    } else {
        clip->length = lastKey;
    }
    return clip;
}

namespace {
// The constructor runs during static initialisation, so the loader is registered without an
// explicit call. The resource's name serves as the clip name when the JSON has none.
struct ClipLoader {
    ClipLoader() {
        Resources::RegisterLoader<AnimationClip>(
            {".anim.json"},
            [](const ResourceFile& f) { return AnimationClip::FromJsonText(f.ReadText(), f.name); },
            "AnimationClip");
    }
} clipLoader;
}  // namespace

}  // namespace engine
