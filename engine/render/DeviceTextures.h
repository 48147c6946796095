#pragma once
// Device copies of textures. A device (an SDL renderer) is registered while it
// lives; a texture's copy is freed with the texture when its device is still
// alive (SDL frees the rest with the renderer).

#include <cstdint>

#include "engine/render/Texture2D.h"

struct SDL_Renderer;

namespace engine {

class DeviceTextures {
  public:
    static void DeviceCreated(std::uint64_t id, SDL_Renderer* renderer);
    static void DeviceDestroyed(std::uint64_t id);
    static bool alive(std::uint64_t id);
    static void Release(Texture2D::DeviceCache& cache);
};

}  // namespace engine
