/*
 * Turns a TextType into its localized text, using the enum value's name as the key. An installed
 * source replaces the localization manager completely until it is cleared.
 */
#include "gameplay/LangTextController.h"

#include "core/LocalizationManager.h"

namespace KIV {

namespace {
LangTextController::TextSource& source() {
    static LangTextController::TextSource s;
    return s;
}
}  // namespace

void LangTextController::SetTextSource(TextSource s) { source() = std::move(s); }

std::string LangTextController::GetText(TextType type) {
    const std::string key = Enum::Name(type);
    if (!source()) return LocalizationManager::GetString(key);
    // Only an installed source is handed the "####" default.
    return source()(key, kMissingText);
}

}  // namespace KIV
