#pragma once
// A list that serves its elements in a shuffled cycle and reshuffles itself
// only when its count has moved by two or more since the last shuffle.

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "core/Utils.h"

namespace KIV::Utility {

template <class T>
class RandomList : public std::vector<T> {
  public:
    RandomList() = default;
    explicit RandomList(int capacity) { this->reserve(capacity > 0 ? capacity : 0); }
    template <class Collection>
    explicit RandomList(const Collection& items) : std::vector<T>(std::begin(items), std::end(items)) {}
    RandomList(std::initializer_list<T> items) : std::vector<T>(items) {}

    T Get() {
        int count = static_cast<int>(this->size());
        if (count == 0) return T{};
        if (std::abs(last_shuffled - count) >= 2) {
            Utils::ShuffleThis(static_cast<std::vector<T>&>(*this));
            last_shuffled = count;
            index = 0;
        }
        index = (index + 1) % count;
        return (*this)[index];
    }
    void ForceShuffle() { last_shuffled = -3; }

    int last_shuffled = -3;
    int index = 0;
};

}  // namespace KIV::Utility
