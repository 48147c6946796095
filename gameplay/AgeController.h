#pragma once
// The player's age rating, kept in the preferences under "age_rating". Some
// scenes have no rating: there it reads NoRating and cannot be changed.
// Main thread only.

#include <map>
#include <string_view>

#include "core/AEvent.h"
#include "core/Enum.h"
#include "gameplay/Scenes.h"

namespace KIV {

class AgeController {
  public:
    KIV_ENUM_MEMBER(Age, std::int32_t, FivePlus = 0, TwoPlus = 1, NoRating = 2)

    static constexpr std::string_view AGE_PREFERENCES = "age_rating";

    // NoRating in the scenes without a rating, else the stored rating (which
    // is used as it is, even when it is no defined rating).
    static Age GetAge();
    static bool IsAge(Age age) { return GetAge() == age; }
    // Refused with an error line in a scene without a rating or for an
    // undefined value; otherwise stored and announced, also when unchanged.
    static void SetAge(Age age);

    static Extensions::AEvent<Age>& OnAgeChangedEvent();
    static const std::map<Scenes, Age>& ageOverrideScenes();

    // World reset: the service is used afresh.
    static void Reset();
};

}  // namespace KIV
