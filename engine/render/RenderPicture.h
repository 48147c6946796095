#pragma once
// A copy of a whole drawing target kept on its device: taken after drawing
// (Capture) and put back in one opaque copy (Draw). The canvas cache keeps the
// frame's picture in one of these while nothing under it changes.

#include <cstdint>

struct SDL_Texture;

namespace engine {

class RenderContext;

class RenderPicture {
  public:
    RenderPicture() = default;
    ~RenderPicture() { Release(); }
    RenderPicture(const RenderPicture&) = delete;
    RenderPicture& operator=(const RenderPicture&) = delete;

    // Holds a picture of a target of the context's device and size.
    bool fits(const RenderContext& ctx) const;
    // Reads the context's target as drawn so far; false when the device cannot.
    bool Capture(RenderContext& ctx);
    // Copies the picture over the whole target; false when it does not fit it.
    bool Draw(RenderContext& ctx) const;
    void Release();
    // Forgets the picture, keeping the texture for the next capture.
    void Invalidate() { valid_ = false; }

  private:
    SDL_Texture* texture_ = nullptr;
    std::uint64_t device_ = 0;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
};

}  // namespace engine
