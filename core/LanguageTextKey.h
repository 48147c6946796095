#pragma once
// Text elements that show a localized text and follow the language while enabled.

#include <cstdint>
#include <string>

#include "core/Enum.h"
#include "core/Languages.h"
#include "core/LinkerWarning.h"
#include "engine/object/Behaviour.h"

namespace KIV::Localization {

// Marks a text-key field for the editor; no run-time behaviour.
struct LocalizedTextKeyAttribute {};

// The text of a configured key; a key missing from the table leaves the authored text.
class LanguageTextKey : public engine::Behaviour {
  public:
    std::string text_key;
    // Empty: the text element's authored text, taken at the first refresh.
    std::string defaultValue;

    void OnEnable() override;
    void OnDisable() override;
    void Refresh(Language lang = Language::None);
    void VisitFields(engine::FieldVisitor& v) override;
};

// The text of a fixed alias, whose name is the key; a missing key shows "####".
class LanguageText : public engine::Behaviour {
  public:
    KIV_ENUM_MEMBER(AliasNames, std::int32_t, play_btn = 0)

    AliasNames alias = AliasNames::play_btn;

    void OnEnable() override;
    void OnDisable() override;
    void Refresh(Language lang = Language::None);
    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace KIV::Localization

namespace KIV::Linker {
class LanguageTextKey : public KIV::Localization::LanguageTextKey {
  public:
    LinkerWarning lm;
};
}  // namespace KIV::Linker
