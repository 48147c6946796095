#pragma once
// One language's text table: key and text pairs in file order, read from the
// JSON, XML or CSV layout.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Languages.h"
#include "core/SettingsTypes.h"

namespace KIV::Localization {

struct LocalTextData {
    std::string key;
    std::string text;
};

class LocalizationText {
  public:
    static constexpr const char* empty = "####";

    // Set by the manager after a load; never part of a file.
    Language loaded_lang = Language::None;
    std::vector<LocalTextData> data;

    // Parses a text in the layout of the format. JSON: {"data": [{"key": .., "text": ..}, ..]}. XML:
    // <LocalizationText><data><String key=".." text=".."/>..</data></LocalizationText>. CSV: a "Keys"
    // column and one column per language, named by the language's value name. A text malformed for its
    // layout gives false, no table and one error line naming the problem.
    static bool TryParse(std::string_view content, TextFormat format, std::shared_ptr<LocalizationText>& table,
                         std::string_view language = {});

    // The text of the first entry with the key (ordinal); null when there is none.
    const std::string* Find(std::string_view key) const;
};

}  // namespace KIV::Localization
