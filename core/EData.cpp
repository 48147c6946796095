/*
 * Writes and reads whole files as raw bytes, resolving each path against the persistent data
 * folder and turning a failed open into an exception.
 */
#include "core/EData.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/platform/Application.h"

namespace Extensions {

namespace {
std::filesystem::path PathOf(std::string_view assetFolderPath) {
    return std::filesystem::path(engine::Application::persistentDataPath()) / std::string(assetFolderPath);
}
}  // namespace

void EData::Save(std::string_view assetFolderPath, const std::vector<std::uint8_t>& bytes) {
    auto path = PathOf(assetFolderPath);
    // Truncation drops the old content, so shorter data leaves no old tail. A missing parent
    // folder is not created: the open fails and throws.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Could not write " + path.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("Could not write " + path.string());
}

std::vector<std::uint8_t> EData::Load(std::string_view assetFolderPath) {
    auto path = PathOf(assetFolderPath);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Could not find file " + path.string());
    // Stream buffer iterators copy whitespace bytes too; an empty file gives an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace Extensions
