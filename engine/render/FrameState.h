#pragma once
// What the picture of a frame drawn so far depends on. Whoever draws appends
// the values its drawing reads; a cache of the picture (the canvas cache) may
// stand in for drawing it again only while the words are the same. A drawer
// that cannot describe its drawing marks the state unknown: nothing caches then.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/object/Math.h"

namespace engine {

class FrameState {
  public:
    void Reset() {
        words_.clear();
        known_ = true;
    }
    // Describing costs a little per renderer: it is done only in the frame
    // after someone asked (a canvas that could be cached asks every frame).
    void Want() { wanted_ = true; }
    bool TakeWanted() {
        bool w = wanted_;
        wanted_ = false;
        return w;
    }
    bool known() const { return known_; }
    void MarkUnknown() { known_ = false; }
    const std::vector<std::uint32_t>& words() const { return words_; }

    void Add(std::uint32_t w) { words_.push_back(w); }
    void Add(int v) { Add(static_cast<std::uint32_t>(v)); }
    void Add(bool b) { Add(b ? 1u : 0u); }
    void Add(float f) {
        std::uint32_t w;
        std::memcpy(&w, &f, 4);
        Add(w);
    }
    void Add(std::uint64_t v) {
        Add(static_cast<std::uint32_t>(v));
        Add(static_cast<std::uint32_t>(v >> 32));
    }
    void Add(const void* p) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
    void Add(Vector2 v) { Add(v.x), Add(v.y); }
    void Add(Vector3 v) { Add(v.x), Add(v.y), Add(v.z); }
    void Add(const Color& c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
    void Add(const Rect& r) { Add(r.x), Add(r.y), Add(r.width), Add(r.height); }
    void Add(std::string_view s) {
        Add(static_cast<std::uint32_t>(s.size()));
        std::size_t at = words_.size();
        words_.resize(at + (s.size() + 3) / 4, 0u);
        if (!s.empty()) std::memcpy(words_.data() + at, s.data(), s.size());
    }

  private:
    std::vector<std::uint32_t> words_;
    bool known_ = true;
    bool wanted_ = false;
};

}  // namespace engine
