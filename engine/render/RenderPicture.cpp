/*
 * Keeps a device texture holding the pixels of a finished target, so that they can be put back
 * with one copy. Capture makes or reuses the texture and fills it, and Draw copies it back if fits
 * still accepts it. Device id and size are stored with the texture, and a change in either makes
 * the picture unusable until the next Capture.
 */
#include "engine/render/RenderPicture.h"

#include <SDL.h>

#include "engine/render/DeviceTextures.h"
#include "engine/render/RenderContext.h"

namespace engine {

void RenderPicture::Release() {
    // A texture of a vanished device is already gone, so only the pointer is dropped.
    if (texture_ && DeviceTextures::alive(device_)) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    valid_ = false;
}

bool RenderPicture::fits(const RenderContext& ctx) const {
    return valid_ && texture_ && device_ == ctx.deviceId() && width_ == ctx.width() && height_ == ctx.height() &&
           DeviceTextures::alive(device_);
}

bool RenderPicture::Capture(RenderContext& ctx) {
    SDL_Renderer* r = ctx.device();
    int w = ctx.width(), h = ctx.height();
    if (!r || w <= 0 || h <= 0) return false;
    if (texture_ && (device_ != ctx.deviceId() || width_ != w || height_ != h)) Release();
    if (!texture_) {
        texture_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        device_ = ctx.deviceId();
        width_ = w, height_ = h;
    }
    // Cleared first, so a failed lock cannot leave the old picture marked as current.
    valid_ = false;
    // Read straight into the texture, in its own pixel format: the copy back is
    // byte for byte what was drawn.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    SDL_UnlockTexture(texture_);
    valid_ = ok;
    return ok;
}

bool RenderPicture::Draw(RenderContext& ctx) const {
    if (!fits(ctx)) return false;
    SDL_SetTextureColorMod(texture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture_, 255);
    SDL_RenderCopy(ctx.device(), texture_, nullptr, nullptr);
    ctx.CountDrawCall();
    return true;
}

}  // namespace engine
