#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace engine {

// How a tween with more than one loop plays its later loops.
enum class LoopType {
    Restart,      // every loop runs from the start value to the end value
    Yoyo,         // odd loops run backwards
    Incremental,  // every loop starts where the previous one ended
};

// How a rotation tween reads its end value.
enum class RotateMode {
    Fast,           // to the given angles, the shortest way round each axis
    FastBeyond360,  // to the given angles the long way when asked: 0 -> 360 is a full turn
    LocalAxisAdd,   // adds the given angles to the current rotation (a relative turn)
};

enum class PathType {
    Linear,      // straight segments between the waypoints
    CatmullRom,  // a smooth curve through every waypoint
};

// How much the tween library writes to the log.
enum class TweenLogBehaviour {
    Default,     // warnings and errors
    Verbose,     // also informational lines (a dropped tween, a capacity increase)
    ErrorsOnly,  // errors only
};

// Start-up options of the tween library. Recycling is accepted for
// completeness but tweens are never reused: a handle stays valid (and reads
// inactive) after its tween ended.
struct TweenOptions {
    bool recycleAllByDefault = false;
    bool useSafeMode = true;
    TweenLogBehaviour logBehaviour = TweenLogBehaviour::Default;
};

// Identifier a caller may give a tween to find or kill it later. An id is
// empty, a number or a text; a number never equals a text.
class TweenId {
  public:
    TweenId() = default;
    TweenId(int v) : value_(static_cast<std::int64_t>(v)) {}
    TweenId(std::int64_t v) : value_(v) {}
    TweenId(const char* v) : value_(std::string(v)) {}
    TweenId(std::string v) : value_(std::move(v)) {}

    bool empty() const { return std::holds_alternative<std::monostate>(value_); }
    bool operator==(const TweenId& o) const = default;

  private:
    std::variant<std::monostate, std::int64_t, std::string> value_;
};

}  // namespace engine
