/*
 * Checks the easing curves at three points each. A table pairs a curve with its value at half
 * time, and one loop evaluates every row at 0, 0.5 and 1, so a new curve needs just one more row.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct EaseCase {
    Ease ease;
    float atHalf;
};

// Every curve starts at 0 and ends at 1; the midpoints pin the shape.
TEST(Ease, ValuesAtStartMiddleAndEnd) {
    // At the midpoint an Out curve mirrors its In curve: InCubic gives 0.5^3 = 0.125 and OutCubic
    // 1 - 0.125 = 0.875. The InOut curves meet at 0.5. Back and elastic leave the range 0 to 1, so
    // callers must not count on it.
    const std::vector<EaseCase> cases = {
        {Ease::Linear, 0.5f},       {Ease::InSine, 0.29289f},     {Ease::OutSine, 0.70711f},
        {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},      {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},     {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},    {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},     {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.13397f},     {Ease::OutCirc, 0.86603f},
        {Ease::InOutCirc, 0.5f},    {Ease::InBack, -0.08770f},    {Ease::OutBack, 1.08770f},
        {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.01563f}, {Ease::OutElastic, 1.01563f},
        {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.23438f},   {Ease::OutBounce, 0.76563f},
        {Ease::InOutBounce, 0.5f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        // The tolerance is tight enough to matter: 2^(10t - 10) is about 0.00098 at 0, so InExpo
        // passes only if its start is brought down to 0.
        EXPECT_NEAR(Evaluate(c.ease, 0.0f), 0.0f, 1e-4f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-4f);
        EXPECT_NEAR(Evaluate(c.ease, 1.0f), 1.0f, 1e-4f);
    }
}

TEST(Ease, DefaultIsOutQuad) { EXPECT_EQ(kDefaultEase, Ease::OutQuad); }

}  // namespace
}  // namespace engine
