#pragma once
// The game's static list helpers: random take-out, shuffle, cyclic index
// steps, take the last, list of indexes.

#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/platform/Random.h"

namespace Extensions {

class EList {
  public:
    // Removes a uniformly drawn element and returns it.
    template <class T>
    static T EraseRandomGot(std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("List is empty.");
        int i = engine::Random::Range(0, static_cast<int>(list.size()));
        T out = std::move(list[i]);
        list.erase(list.begin() + i);
        return out;
    }

    // In place: repeated random take-out from a copy.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        std::vector<T> temp = std::move(list);
        list.clear();
        list.reserve(temp.size());
        while (!temp.empty()) list.push_back(EraseRandomGot(temp));
    }

    // The index deltaIndexes steps from indexOrigin, wrapped around the count.
    // An empty list has no valid index: -1.
    template <class T>
    static int GetCyclicIndexByDelta(const std::vector<T>& list, int indexOrigin, int deltaIndexes) {
        return CyclicIndex(static_cast<int>(list.size()), indexOrigin, deltaIndexes);
    }
    static int CyclicIndex(int count, int indexOrigin, int deltaIndexes) {
        if (count <= 0) return -1;
        int i = indexOrigin + deltaIndexes % count;  // % keeps the sign of the delta
        if (i < 0) i += count;
        return i % count;
    }

    // Removes and returns the last element; none for an empty list.
    template <class T>
    static std::optional<T> GetLastAndRemove(std::vector<T>& list) {
        if (list.empty()) return std::nullopt;
        T out = std::move(list.back());
        list.pop_back();
        return out;
    }

    template <class T, std::size_t N>
    static std::vector<T> ToList(const T (&array)[N]) {
        return std::vector<T>(array, array + N);
    }
    template <class T>
    static std::vector<T> ToList(const std::vector<T>& array) {
        return array;
    }

    // count-1, count-2, ..., 0.
    static std::vector<int> ToListOfIndexes(int count) {
        std::vector<int> out;
        for (int i = count - 1; i >= 0; --i) out.push_back(i);
        return out;
    }
};

}  // namespace Extensions
