#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

namespace KIV {

// Texture formats callers may ask for. The engine keeps every texture as 32-bit RGBA, so the format is
// accepted and the texture is RGBA whatever was asked.
enum class TextureFormat : int { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

// Reading, writing and caching image files as textures and sprites.
class Texture2DUtils {
  public:
    // A texture decoded from image bytes (trilinear, no mipmaps); null when the bytes do not decode.
    static std::shared_ptr<engine::Texture2D> Create(const std::vector<std::uint8_t>& data,
                                                     TextureFormat format = TextureFormat::RGBA32);
    // False when the file is missing, unreadable or not an image; a failure is logged ("Read texture").
    static bool TryLoad(std::string_view path, std::shared_ptr<engine::Texture2D>& texture,
                        TextureFormat format = TextureFormat::RGBA32);
    static std::vector<std::uint8_t> EncodeToPNG(const engine::Texture2D& texture);
    static std::vector<std::uint8_t> EncodeToJPG(const engine::Texture2D& texture);
    // A sprite over the whole image. A file that exists but does not load is logged and deleted; a
    // missing file is simply false.
    static bool TryLoadSprite(std::string_view path, std::shared_ptr<engine::Sprite>& sprite);
    // The cached store icon of an application alias.
    static bool TryLoadIconFor(std::string_view alias, std::shared_ptr<engine::Sprite>& sprite);
    static void CacheLikeIconFor(std::string_view alias, const engine::Texture2D* icon);
};

}  // namespace KIV
