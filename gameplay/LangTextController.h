#pragma once
// The localized channel texts by TextType.

#include <functional>
#include <string>
#include <string_view>

#include "gameplay/TextType.h"

namespace KIV {

class LangTextController {
  public:
    // The text whose key is the value's name; "####" when there is none.
    static std::string GetText(TextType type);

    // Seam to the localization manager, which the localization work wires in:
    // text by key, or the given default when the key is missing. Until then
    // every key reads as missing.
    using TextSource = std::function<std::string(std::string_view key, std::string_view defaultValue)>;
    static void SetTextSource(TextSource source);

    static constexpr std::string_view kMissingText = "####";
};

}  // namespace KIV
