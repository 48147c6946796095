#include "gameplay/LangTextController.h"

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
    if (!source()) return std::string(kMissingText);
    return source()(key, kMissingText);
}

}  // namespace KIV
