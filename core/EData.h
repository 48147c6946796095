#pragma once
// Bytes kept in files under the persistent data folder.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Extensions {

class EData {
  public:
    // Creates or replaces the file; throws std::runtime_error when it cannot be written.
    static void Save(std::string_view assetFolderPath, const std::vector<std::uint8_t>& bytes);
    // Throws std::runtime_error when the file does not exist or cannot be read.
    static std::vector<std::uint8_t> Load(std::string_view assetFolderPath);
};

}  // namespace Extensions
