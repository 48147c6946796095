#include "core/WeightedRandom.h"

#include "engine/platform/Random.h"

namespace KIV {

std::vector<float> WeightedRandom::CalcLookups(const std::vector<float>& weights) {
    float total = 0.f;
    for (float w : weights) total += w;
    std::vector<float> lookups(weights.size());
    if (!(total > 0.f)) {
        // Dividing by a zero sum would fill the table with NaN and the search
        // would answer nonsense; a table of ones picks index 0 deterministically.
        for (auto& l : lookups) l = 1.f;
        return lookups;
    }
    for (std::size_t i = 0; i < weights.size(); ++i)
        lookups[i] = weights[i] / total + (i > 0 ? lookups[i - 1] : 0.f);
    return lookups;
}

int WeightedRandom::BinarySearch(float needle, const std::vector<float>& lookups) {
    int length = static_cast<int>(lookups.size());
    if (length < 2) return 0;
    int lo = 0, hi = length - 1, mid = 0;
    while (lo < hi) {
        mid = (lo + hi) / 2;
        if (lookups[mid] < needle)
            lo = mid + 1;
        else if (needle < lookups[mid])
            hi = mid - 1;
        else
            return mid;
    }
    if (lo == hi) {
        int pos = lookups[lo] >= needle ? lo : lo + 1;
        return pos < length ? pos : length - 1;
    }
    return mid;
}

int WeightedRandom::PrecalculatedRandomW(const std::vector<float>& lookups) {
    if (lookups.empty()) return -1;
    float needle = engine::Random::Range(0.f, 1.f);
    // Entry 0 already holds every draw (all weight on index 0, or no weight at
    // all): the search would answer another index for a draw of exactly 1.
    if (lookups[0] >= 1.f) return 0;
    return BinarySearch(needle, lookups);
}

int WeightedRandom::RandomW(const std::vector<float>& weights) {
    return PrecalculatedRandomW(CalcLookups(weights));
}

}  // namespace KIV
