/*
 * Turns image files into textures and sprites and keeps application icons cached on disk. Loading
 * runs from TryLoadIconFor, which looks up the path, through TryLoadSprite, which wraps the image,
 * and TryLoad, which reads the bytes, down to Create, which decodes them. CacheLikeIconFor writes
 * to the same path that TryLoadIconFor reads. A failed load comes back as false with a null
 * output, and the reading and saving steps catch standard exceptions and log them.
 */
#include "core/Texture2DUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/CatchedException.h"
#include "core/ConstSettings.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace KIV {

namespace fs = std::filesystem;

std::shared_ptr<engine::Texture2D> Texture2DUtils::Create(const std::vector<std::uint8_t>& data,
                                                          TextureFormat) {
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    texture->filterMode = engine::FilterMode::Trilinear;
    if (!texture->LoadImage(data)) return nullptr;
    return texture;
}

bool Texture2DUtils::TryLoad(std::string_view path, std::shared_ptr<engine::Texture2D>& texture,
                             TextureFormat) {
    // Cleared first, so a caller that reuses its variable never keeps an earlier texture after a
    // failure.
    texture.reset();
    try {
        const fs::path file{std::string(path)};
        // A missing file returns quietly; a file that is there but cannot be opened or decoded
        // throws, so that the single handler below logs it.
        if (!fs::exists(file)) return false;
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + file.string());
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        // A file that is not an image is a failure, not a blank texture: the caller then drops the file.
        texture = Create(bytes, TextureFormat::RGBA32);
        if (!texture) throw std::runtime_error("not a readable image: " + file.string());
        return true;
    } catch (const std::exception& e) {
        CatchedException::Log("Read texture", e);
        texture.reset();
        return false;
    }
}

std::vector<std::uint8_t> Texture2DUtils::EncodeToPNG(const engine::Texture2D& texture) {
    return texture.EncodeToPNG();
}

std::vector<std::uint8_t> Texture2DUtils::EncodeToJPG(const engine::Texture2D& texture) {
    return texture.EncodeToJPG();
}

bool Texture2DUtils::TryLoadSprite(std::string_view path, std::shared_ptr<engine::Sprite>& sprite) {
    sprite.reset();
    std::error_code ec;
    const fs::path file{std::string(path)};
    // The error_code overload does not throw, so a path that cannot be queried counts as missing
    // and nothing is deleted.
    if (!fs::exists(file, ec)) return false;
    std::shared_ptr<engine::Texture2D> texture;
    if (TryLoad(path, texture)) {
        sprite = engine::Sprite::Create(
            texture,
            engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
            {0.5f, 0.5f});
        if (sprite) return true;
    }
    // Reached when the texture did not load or no sprite came of it. Deleting the file makes the
    // next attempt find it missing instead of failing on the same content again.
    engine::Log::Error("Can't read content at " + std::string(path));
    try {
        fs::remove(file);
    } catch (const std::exception& e) {
        CatchedException::Log("Delete corrupted cache", e);
    }
    return false;
}

bool Texture2DUtils::TryLoadIconFor(std::string_view alias, std::shared_ptr<engine::Sprite>& sprite) {
    sprite.reset();
    auto path = ConstSettings::GetStorageIconPath(alias);
    return path && TryLoadSprite(*path, sprite);
}

void Texture2DUtils::CacheLikeIconFor(std::string_view alias, const engine::Texture2D* icon) {
    auto path = ConstSettings::GetStorageIconPath(alias);
    if (!path || path->empty()) return;
    try {
        if (!icon) throw std::invalid_argument("no icon to save for " + std::string(alias));
        // Encoding comes before the file is opened: opening truncates it, so a null icon or a
        // failed encode leaves an icon cached earlier untouched.
        auto bytes = icon->EncodeToPNG();
        if (bytes.empty()) throw std::runtime_error("the icon does not encode as PNG");
        std::ofstream out(*path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A stream that did not open also fails here, since writing to it sets its error state.
        if (!out) throw std::runtime_error("cannot write " + *path);
    } catch (const std::exception& e) {
        CatchedException::Log("Save Icon.", e);
    }
}

}  // namespace KIV
