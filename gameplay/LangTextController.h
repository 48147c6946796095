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

    // Texts come from the localization manager; a test may put its own source
    // in front (text by key, or the given default when the key is missing) and
    // clear it again with an empty one.
    using TextSource = std::function<std::string(std::string_view key, std::string_view defaultValue)>;
    static void SetTextSource(TextSource source);

    static constexpr std::string_view kMissingText = "####";
};

}  // namespace KIV
