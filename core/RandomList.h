#pragma once
// Shuffled and cyclic bags. A pass of the shuffled bag serves every element
// once in shuffled order; when the draw equals the previous one, the next
// position is taken instead (once), so a bag of different elements never
// serves one element twice in a row, across passes too.

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/EList.h"
#include "engine/log/Log.h"

namespace Extensions {

namespace detail {

inline void RequireTwo(std::size_t count) {
    if (count < 2) throw std::invalid_argument("Received list contains one or none elements.");
}

template <class T>
bool EraseFirst(std::vector<T>& list, const T& element) {
    auto it = std::find(list.begin(), list.end(), element);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Shared by both bags: the element store and its removal rules.
template <class T>
class BagBase {
  public:
    explicit BagBase(std::vector<T> elements) : _elemAll(std::move(elements)) { RequireTwo(_elemAll.size()); }

    void Add(const T& element) {
        _elemAll.push_back(element);
        _elemLeft.push_back(element);
    }
    // Removes the first equal element from all elements; the current pass is
    // left alone. A bag never shrinks below two.
    bool RemoveFromAll(const T& element) {
        auto it = std::find(_elemAll.begin(), _elemAll.end(), element);
        if (it == _elemAll.end()) return false;
        if (_elemAll.size() <= 2) {
            engine::Log::Error(
                "Can't remove an element because list will contain one item or no items at all.");
            return false;
        }
        _elemAll.erase(it);
        return true;
    }
    bool RemoveLeft(const T& element) { return EraseFirst(_elemLeft, element); }
    bool Remove(const T& element) {
        RemoveLeft(element);
        return RemoveFromAll(element);
    }
    int Count() const { return static_cast<int>(_elemAll.size()); }
    int CountLeft() const { return static_cast<int>(_elemLeft.size()); }

  protected:
    std::vector<T> _elemAll;
    std::vector<T> _elemLeft;
};

}  // namespace detail

template <class T>
class RandomList : public detail::BagBase<T> {
  public:
    explicit RandomList(std::vector<T> elements) : detail::BagBase<T>(std::move(elements)) {}
    template <std::size_t N>
    explicit RandomList(const T (&array)[N]) : RandomList(std::vector<T>(array, array + N)) {}

    std::vector<T> AllElements() const { return this->_elemAll; }

    T Get() {
        auto& left = this->_elemLeft;
        if (left.empty()) {
            left.insert(left.end(), this->_elemAll.begin(), this->_elemAll.end());
            EList::Shuffle(left);
        }
        int n = static_cast<int>(left.size());
        int i = engine::Random::Range(0, n);
        if (left[i] == _lastRandomGot) i = (i + 1) % n;
        _lastRandomGot = left[i];
        T out = left[i];
        left.erase(left.begin() + i);
        return out;
    }

  private:
    T _lastRandomGot{};  // the type's default before the first draw
};

// Serves the elements in reverse order, pass after pass.
template <class T>
class CyclicList : public detail::BagBase<T> {
  public:
    explicit CyclicList(std::vector<T> elements) : detail::BagBase<T>(std::move(elements)) {}
    template <std::size_t N>
    explicit CyclicList(const T (&array)[N]) : CyclicList(std::vector<T>(array, array + N)) {}

    T Get() {
        auto& left = this->_elemLeft;
        if (left.empty()) left.insert(left.end(), this->_elemAll.begin(), this->_elemAll.end());
        T out = left.back();
        left.pop_back();
        return out;
    }
};

}  // namespace Extensions
