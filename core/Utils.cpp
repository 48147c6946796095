/*
 * Collects helpers for type names, animation clips, camera aspect, fades, text, a stored device
 * id, MD5 and times kept in the preferences. The time helpers form a chain: SetCurrentTimeToPref
 * stores the text made by LocalTimeToText, and HasTimePassed reads it back through TextToUtcTicks
 * and compares in UTC ticks. GetUID and SetCurrentTimeToPref write a preference first and then
 * call NextFrameCall to save it.
 */
#include "core/Utils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

#include "core/CatchedException.h"
#include "core/KIVSettings.h"
#include "core/NextFrameCall.h"
#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/platform/DateTime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace KIV {

// A name without a comma is taken to belong to the game's own module.
std::pair<std::string, std::string> Utils::SplitFullTypeName(std::string_view fullTypeName) {
    if (auto parts = UsedAssemblies::SplitFullName(fullTypeName)) return *parts;
    return {std::string(fullTypeName), std::string(kGameCodeModule)};
}

namespace {
// The core's own settings asset.
const bool kSettingsAssetRegistered = [] {
    Utils::RegisterScriptableAssetType<KIVSettingsData>("KIV.KIVSettingsData, " +
                                                        std::string(Utils::kGameCodeModule));
    return true;
}();
}  // namespace

float Utils::GetClipLength(const engine::Animator* animator, std::string_view clipName) {
    if (animator) {
        if (const auto& controller = animator->runtimeAnimatorController()) {
            for (const auto& clip : controller->animationClips())
                if (clip && clip->name == clipName) return clip->length;
        }
    }
    // A null animator, a missing controller and an unknown clip name all end here, so a result of
    // 0 comes with an error line.
    std::string owner = animator ? animator->name() : std::string("null");
    engine::Log::Error("Animator [" + owner + "] have no clip with name: " + std::string(clipName));
    return 0.f;
}

float Utils::GetAspectDelta(float min_aspect, float max_aspect) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return 0.f;
    float lo = std::min(min_aspect, max_aspect);
    float hi = std::max(min_aspect, max_aspect);
    // Equal bounds make a step: 0 below, 1 at or above.
    if (hi - lo <= 0.f) return camera->aspect() >= hi ? 1.f : 0.f;
    // Bounds 1.5 and 2.0 with an aspect of 1.75 give 0.25 / 0.5 = 0.5. The clamp keeps the result
    // within 0 to 1 for aspects outside the bounds.
    return (std::clamp(camera->aspect(), lo, hi) - lo) / (hi - lo);
}

float Utils::CalcMultiplier(float current, float target, float duration) {
    // A zero duration gives speed 0 instead of a division by zero, so callers wanting an instant
    // change must handle it themselves, as FadeAction does.
    if (duration == 0.f) return 0.f;
    return std::abs(target - current) / duration;
}

float Utils::CalcMultiplier(const engine::Vector3& current, const engine::Vector3& target, float duration) {
    if (duration == 0.f) return 0.f;
    return engine::Vector3::Distance(current, target) / duration;
}

engine::Routine Utils::FadeAction(engine::CanvasGroup* group, float target, float duration,
                                  std::function<void()> completion, bool toggle_object) {
    // The group may go away between frames, so the reference is tested again after each wait.
    engine::Ref<engine::CanvasGroup> ref(group);
    target = std::clamp(target, 0.f, 1.f);
    // The object is switched on before the fade in and, further down, off after the fade out.
    // Targets from 0.01 to 0.99 leave its active state alone.
    if (ref && target > 0.99f && toggle_object) ref->gameObject()->SetActive(true);
    if (ref) {
        if (duration <= 0.f) {
            ref->SetAlpha(target);
        } else {
            // The speed is fixed once from the starting distance: 0.2 to 1.0 over 2 seconds is 0.4
            // per second, so a frame of 0.05 seconds adds 0.02.
            float speed = CalcMultiplier(ref->alpha(), target, duration);
            while (ref && ref->alpha() != target) {
                float a = ref->alpha();
                float step = speed * engine::Time::unscaledDeltaTime();
                // The min and max make the last step land exactly on the target, which the
                // equality tests need to end the loop.
                ref->SetAlpha(a < target ? std::min(a + step, target) : std::max(a - step, target));
                if (ref->alpha() == target) break;
                co_await engine::NextFrame();
            }
        }
    }
    if (ref && toggle_object && target < 0.01f) ref->gameObject()->SetActive(false);
    // Called also when the group was null or vanished during the fade, so a caller waiting for it
    // still continues.
    if (completion) completion();
}

std::string Utils::UnencodeHtml(std::string text) {
    std::size_t pos = 0;
    while ((pos = text.find("&#", pos)) != std::string::npos) {
        std::size_t end = text.find(';', pos);
        // With no ";" after it the reference has no end: the rest of the text
        // is kept as it is.
        if (end == std::string::npos) break;
        // The reference is removed, not decoded: "a&#39;b" becomes "ab". The search resumes at the
        // same index, so a reference directly behind it is found too.
        text.erase(pos, end - pos + 1);
    }
    return text;
}

void Utils::LogException(const std::exception& e, std::string_view prefix) {
    CatchedException::Log(prefix, e);
}

std::string Utils::GetUID() {
    // An id already stored is returned unchanged, which keeps it the same from run to run.
    if (engine::PlayerPrefs::HasKey("UID")) return engine::PlayerPrefs::GetString("UID");
    // A device id must differ between devices: the game's generator is seeded
    // the same way on every start, so the bits come from the system instead.
    std::random_device entropy;
    std::array<std::uint8_t, 16> b{};
    for (int i = 0; i < 16; i += 4) {
        std::uint32_t r = entropy();
        std::memcpy(&b[i], &r, 4);
    }
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string uid;
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes give digit groups of 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10) uid += '-';
        uid += hex[b[i] >> 4];
        uid += hex[b[i] & 15];
    }
    engine::PlayerPrefs::SetString("UID", uid);
    NextFrameCall::SavePrefs();
    return uid;
}

namespace {

// RFC 1321.
struct Md5 {
    // Running state, carried from block to block and never reset, so each text needs a fresh
    // object.
    std::uint32_t a0 = 0x67452301, b0 = 0xefcdab89, c0 = 0x98badcfe, d0 = 0x10325476;

    // The count must be 1 to 31, because a shift by 32 is undefined for this type; the table S
    // stays within 4 to 23.
    static std::uint32_t Rotl(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

    void Block(const std::uint8_t* chunk) {
        static const std::uint32_t K[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        static const int S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        std::uint32_t M[16];
        // Joins the bytes lowest first, whatever the host's byte order. The top byte is cast to
        // unsigned because 128 or more shifted by 24 would not fit an int.
        for (int i = 0; i < 16; ++i)
            M[i] = chunk[i * 4] | (chunk[i * 4 + 1] << 8) | (chunk[i * 4 + 2] << 16) |
                   (static_cast<std::uint32_t>(chunk[i * 4 + 3]) << 24);
        std::uint32_t A = a0, B = b0, C = c0, D = d0;
        for (int i = 0; i < 64; ++i) {
            std::uint32_t F;
            int g;
            // Each 16 steps use another mixing function and another order of message words: step
            // 17 takes word (5 * 17 + 1) % 16 = 6.
            if (i < 16) {
                F = (B & C) | (~B & D);
                g = i;
            } else if (i < 32) {
                F = (D & B) | (~D & C);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                F = B ^ C ^ D;
                g = (3 * i + 5) % 16;
            } else {
                F = C ^ (B | ~D);
                g = (7 * i) % 16;
            }
            F = F + A + K[i] + M[g];
            A = D;
            D = C;
            C = B;
            B = B + Rotl(F, S[i]);
        }
        // Adding to the state instead of replacing it makes the result depend on the earlier
        // blocks as well; the unsigned sums wrap by design.
        a0 += A;
        b0 += B;
        c0 += C;
        d0 += D;
    }
};

}  // namespace

std::string Utils::Md5Sum(std::string_view text) {
    Md5 md5;
    std::vector<std::uint8_t> data(text.begin(), text.end());
    // Taken before the padding, which makes data longer than the text.
    std::uint64_t bitLength = static_cast<std::uint64_t>(data.size()) * 8;
    // The marker byte and the zeros leave 8 bytes for the length: 3 bytes of text become 3 + 1 +
    // 52 + 8 = 64, while 56 bytes need a second block and become 128.
    data.push_back(0x80);
    while (data.size() % 64 != 56) data.push_back(0);
    for (int i = 0; i < 8; ++i) data.push_back(static_cast<std::uint8_t>(bitLength >> (8 * i)));
    for (std::size_t off = 0; off < data.size(); off += 64) md5.Block(&data[off]);
    std::string out;
    static const char* hex = "0123456789abcdef";
    for (std::uint32_t word : {md5.a0, md5.b0, md5.c0, md5.d0})
        for (int i = 0; i < 4; ++i) {
            // The digest is written lowest byte first, as the words were read.
            std::uint8_t byte = static_cast<std::uint8_t>(word >> (8 * i));
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    return out;
}

namespace {
// The top bit marks a local time and the low 62 bits hold the ticks; bit 62 is dropped.
constexpr std::uint64_t kLocalMask = 0x8000000000000000ull;
constexpr std::uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;
// 9999-12-31 23:59:59.9999999, the last moment a tick count can name.
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
}  // namespace

std::string Utils::LocalTimeToText(std::int64_t utcTicks) {
    // The mark is also the sign bit, so the text is a negative number: 5 ticks give
    // -9223372036854775803. The ticks themselves stay in UTC.
    auto bits = (static_cast<std::uint64_t>(utcTicks) & kTicksMask) | kLocalMask;
    return std::to_string(static_cast<std::int64_t>(bits));
}

bool Utils::TextToUtcTicks(std::string_view text, std::int64_t& utcTicks) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be one number that fits 64 bits; otherwise utcTicks is left untouched.
    if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return false;
    auto bits = static_cast<std::uint64_t>(v);
    std::int64_t ticks = (bits & kLocalMask) ? static_cast<std::int64_t>(bits & kTicksMask) : v;
    // Without the mark the value cannot be negative, so only the upper end needs a check.
    if (ticks > kMaxTicks) return false;
    // A plain tick count (no local mark) is a local time as it stands.
    utcTicks = (bits & kLocalMask) ? ticks : ticks - engine::DateTime::LocalOffsetTicks();
    return true;
}

void Utils::SetCurrentTimeToPref(std::string_view key) {
    engine::PlayerPrefs::SetString(key, LocalTimeToText(engine::DateTime::UtcNowTicks()));
    NextFrameCall::SavePrefs();
}

bool Utils::HasTimePassed(std::string_view key, int days, bool defVal) {
    // Widened before the multiplication so that the product is computed in 64 bits.
    return HasTimePassed(key, TimeSpan{static_cast<std::int64_t>(days) * engine::DateTime::kTicksPerDay},
                         defVal);
}

bool Utils::HasTimePassed(std::string_view key, TimeSpan delay, bool defVal) {
    if (!engine::PlayerPrefs::HasKey(key)) return defVal;
    std::int64_t stored = 0;
    // An unreadable value counts like a missing key and gives the caller's default.
    if (!TextToUtcTicks(engine::PlayerPrefs::GetString(key), stored)) return defVal;
    // Strictly greater, so the exact moment at which the delay ends does not count as passed.
    return engine::DateTime::UtcNowTicks() > stored + delay.ticks;
}

}  // namespace KIV
