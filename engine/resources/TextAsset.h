#pragma once
// A text or binary file from the resource store (.txt .json .xml .csv .bytes).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextAsset {
  public:
    TextAsset() = default;
    TextAsset(std::string name, std::string content) : name_(std::move(name)), data_(std::move(content)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The content as text (UTF-8; a leading byte-order mark is removed).
    std::string text() const;
    // The raw bytes of the file.
    std::vector<std::uint8_t> bytes() const { return {data_.begin(), data_.end()}; }
    const std::string& raw() const { return data_; }
    std::size_t size() const { return data_.size(); }

  private:
    std::string name_;
    std::string data_;
};

}  // namespace engine
