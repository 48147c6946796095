#pragma once
// An RGBA8 image kept in memory (always readable) and uploaded to the render
// device lazily: Apply() marks it changed, and the next draw that uses it
// re-uploads. Pixel (0, 0) is the bottom-left corner, as in the sprite and
// world coordinate systems; rows are stored bottom row first.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Math.h"

namespace engine {

enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1 };

class Texture2D {
  public:
    Texture2D() = default;
    Texture2D(int width, int height);  // transparent black
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isReadable() const { return true; }
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    // Out-of-range coordinates are clamped on read and ignored on write.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void SetPixel32(int x, int y, Color32 c);
    // Row-major, bottom row first.
    std::vector<Color> GetPixels() const;
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    std::vector<Color32>& pixels32() { return pixels_; }  // direct access; call Apply after writing
    // Sizes must match width*height; a mismatch logs an error and changes nothing.
    void SetPixels(const std::vector<Color>& colors);
    void SetPixels32(const std::vector<Color32>& colors);
    void Fill(Color32 c);
    // Changes the size; contents become transparent black.
    void Reinitialize(int width, int height);

    // Marks the pixels changed so the device copy is refreshed before the next draw.
    void Apply() { ++version_; }
    std::uint64_t version() const { return version_; }

    // Decodes PNG or JPEG bytes into this texture (resizing it). False, with an
    // error line, when the bytes are not an image; the texture is left unchanged.
    bool LoadImage(const std::vector<std::uint8_t>& bytes);
    // Encodes the pixels; empty on failure.
    std::vector<std::uint8_t> EncodeToPNG() const;
    std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

    // Decodes a file; null (and an error line naming the file) when unreadable.
    static std::shared_ptr<Texture2D> FromFile(const std::string& path);
    static std::shared_ptr<Texture2D> FromBytes(const std::vector<std::uint8_t>& bytes,
                                                const std::string& nameForErrors = {});
    // Decodes without logging: null with *error set when the bytes are not an image.
    static std::shared_ptr<Texture2D> Decode(const std::vector<std::uint8_t>& bytes, std::string* error);
    static std::shared_ptr<Texture2D> whiteTexture();  // 4x4 white, shared

    // --- Device side (render backend only).
    struct DeviceCache {
        void* handle = nullptr;     // backend texture
        std::uint64_t version = 0;  // version uploaded
        std::uint64_t device = 0;   // id of the device that owns handle
    };
    DeviceCache& deviceCache() const { return cache_; }

  private:
    int width_ = 0, height_ = 0;
    std::vector<Color32> pixels_;
    std::uint64_t version_ = 1;
    mutable DeviceCache cache_;
};

}  // namespace engine
