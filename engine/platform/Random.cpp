/*
 * Draws random numbers from a single shared state. Both Range overloads and value() get their bits
 * from NextBits, which asks the installed source if there is one and the Mersenne Twister
 * otherwise. State is not locked.
 */
#include "engine/platform/Random.h"

#include <random>

#include "engine/object/Engine.h"

namespace engine {

namespace {

constexpr std::uint32_t kDefaultSeed = 5489u;

struct State {
    std::mt19937 generator{kDefaultSeed};
    std::function<std::uint32_t()> source;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::uint32_t Random::NextBits() {
    State& s = state();
    return s.source ? s.source() : static_cast<std::uint32_t>(s.generator());
}

// An empty or reversed range returns early without using up a draw. Widening to 64 bits keeps the
// subtraction from overflowing for bounds far apart. For 10 to 14 the span is 4, and bits of
// 0x80000000 give offset 2, so the result is 12.
int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // 32 bits scaled onto the span: uniform enough for game choices, and a
    // scripted source maps predictably (bits / 2^32 * span).
    auto offset = (static_cast<std::uint64_t>(NextBits()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(offset));
}

// Dividing by the largest 32-bit value, not by 2^32, is what lets the result reach exactly 1.
float Random::value() { return static_cast<float>(static_cast<double>(NextBits()) / 4294967295.0); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

// Seeds the generator only; an installed source stays in charge of the draws.
void Random::InitState(std::uint32_t seed) { state().generator.seed(seed); }

void Random::SetSource(std::function<std::uint32_t()> source) { state().source = std::move(source); }

void Random::Reset() {
    state().generator.seed(kDefaultSeed);
    state().source = nullptr;
}

ENGINE_RESET_HOOK(Random, &Random::Reset);

}  // namespace engine
