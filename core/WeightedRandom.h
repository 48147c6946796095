#pragma once
// Weighted choice: an index comes up with the probability of its weight over
// the sum of the weights.

#include <vector>

namespace KIV {

class WeightedRandom {
  public:
    // Running sums of the normalised weights. All weights 0 (or a negative sum)
    // has no distribution: every entry is 1, so index 0 always wins.
    static std::vector<float> CalcLookups(const std::vector<float>& weights);
    static int BinarySearch(float needle, const std::vector<float>& lookups);
    // -1 for an empty table.
    static int PrecalculatedRandomW(const std::vector<float>& lookups);
    static int RandomW(const std::vector<float>& weights);
};

}  // namespace KIV
