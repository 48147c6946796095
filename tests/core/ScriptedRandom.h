#pragma once
// Scripted draws for the random helpers: each entry is the index that the next
// Random::Range(0, n) answers (float draws take the raw bits they are given).

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "engine/platform/Random.h"

namespace kivtest {

// The 32 bits for which Range(0, n) answers k.
inline std::uint32_t BitsFor(int k, int n) {
    return static_cast<std::uint32_t>(((static_cast<std::uint64_t>(k) << 32) + n - 1) / n);
}

struct Draw {
    int k;
    int n;
};

// Plays the draws in order, then falls back to a fixed generator; counts every draw.
class ScriptedRandom {
  public:
    explicit ScriptedRandom(std::vector<Draw> draws = {}) : state_(std::make_shared<State>()) {
        for (auto d : draws) state_->bits.push_back(BitsFor(d.k, d.n));
        auto s = state_;
        engine::Random::SetSource([s] {
            ++s->count;
            if (s->bits.empty()) return static_cast<std::uint32_t>(s->fallback());
            std::uint32_t b = s->bits.front();
            s->bits.pop_front();
            return b;
        });
    }
    ~ScriptedRandom() { engine::Random::SetSource({}); }
    void PushBits(std::uint32_t bits) { state_->bits.push_back(bits); }
    int count() const { return state_->count; }
    std::size_t left() const { return state_->bits.size(); }

  private:
    struct State {
        std::deque<std::uint32_t> bits;
        std::mt19937 fallback{7};
        int count = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace kivtest
