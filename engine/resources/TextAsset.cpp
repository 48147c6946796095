/*
 * Registers the TextAsset loader during static initialization and stores file content unchanged; a
 * leading EF BB BF mark is cut only from the copy text() returns, so raw() and bytes() still
 * contain it.
 */
#include "engine/resources/TextAsset.h"

#include "engine/resources/Resources.h"

namespace engine {

std::string TextAsset::text() const {
    if (data_.size() >= 3 && static_cast<unsigned char>(data_[0]) == 0xEF &&
        static_cast<unsigned char>(data_[1]) == 0xBB && static_cast<unsigned char>(data_[2]) == 0xBF)
        return data_.substr(3);
    return data_;
}

namespace {

const bool kRegistered = [] {
    Resources::RegisterLoader<TextAsset>(
        {".txt", ".json", ".xml", ".csv", ".bytes"},
        [](const ResourceFile& f) { return std::make_shared<TextAsset>(f.name, f.ReadText()); }, "TextAsset");
    return true;
}();

}  // namespace

}  // namespace engine
