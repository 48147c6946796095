/*
 * Edits one line of text held as UTF-8 in text_. Whole strings set by code pass through Sanitize,
 * while typed characters go through Append, and both lean on IsValidChar and count the limit in
 * code points rather than bytes. Changed text is stored first, then shown by UpdateLabel, then
 * announced, so listeners see label and value in step. A click gives focus, OnUpdateSelected feeds
 * keys in while focus lasts, and Return or deselection ends the edit through DeactivateInputField.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace engine {

namespace {
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) AppendUtf8(out, c);
    return out;
}
}  // namespace

bool InputField::IsValidChar(ContentType type, const std::u32string& text, std::size_t pos, char32_t ch) {
    if (ch == '\n' || ch == '\r' || ch == 0) return false;
    switch (type) {
        case ContentType::IntegerNumber:
        case ContentType::Pin:
            // A digit can't go in front of a leading minus: with "-5", position 0 is refused and
            // position 1 accepted.
            if (IsDigit(ch)) return !(pos == 0 && !text.empty() && text[0] == '-');
            return ch == '-' && pos == 0 && text.find(U'-') == std::u32string::npos;
        case ContentType::DecimalNumber:
            if (IsDigit(ch)) return !(pos == 0 && !text.empty() && text[0] == '-');
            if (ch == '.')
                return text.find(U'.') == std::u32string::npos &&
                       !(pos == 0 && !text.empty() && text[0] == '-');
            return ch == '-' && pos == 0 && text.find(U'-') == std::u32string::npos;
        case ContentType::Alphanumeric:
            return IsDigit(ch) || IsAsciiLetter(ch);
        case ContentType::Name:
            return IsAsciiLetter(ch) || ch == ' ' || ch == '\'' || ch >= 0x80;
        case ContentType::EmailAddress:
            return IsDigit(ch) || IsAsciiLetter(ch) || ch == '@' || ch == '.' || ch == '-' || ch == '_' ||
                   ch == '+';
        default:
            return ch >= 0x20;
    }
}

std::string InputField::Sanitize(ContentType type, int limit, const std::string& text) {
    std::u32string in = DecodeUtf8(text), out;
    for (char32_t c : in) {
        // Characters are judged against what was kept so far, not against the input. For
        // IntegerNumber, "1-2" keeps '1', drops '-' because it would land at position 1, and keeps
        // '2', giving "12".
        if (limit > 0 && static_cast<int>(out.size()) >= limit) break;
        if (type == ContentType::Standard || type == ContentType::Password ||
            type == ContentType::Autocorrected || IsValidChar(type, out, out.size(), c)) {
            if (c == '\n' || c == '\r') continue;
            out.push_back(c);
        }
    }
    return Encode(out);
}

void InputField::SetTextWithoutNotify(const std::string& t) {
    text_ = Sanitize(contentType, characterLimit, t);
    UpdateLabel();
}

void InputField::SetText(const std::string& t) {
    std::string s = Sanitize(contentType, characterLimit, t);
    // The comparison uses the sanitized string, so input that differs only in dropped characters
    // raises no event.
    if (s == text_) return;
    text_ = s;
    UpdateLabel();
    onValueChanged.Invoke(text_);
}

void InputField::Append(const std::string& typed) {
    // Editing works on decoded code points, so one backspace removes a whole multi-byte character.
    std::u32string cur = DecodeUtf8(text_);
    bool changed = false;
    for (char32_t c : DecodeUtf8(typed)) {
        if (c == '\b') {
            if (!cur.empty()) {
                cur.pop_back();
                changed = true;
            }
            continue;
        }
        // Skips the character instead of stopping, because a later '\b' may make room. With limit
        // 3 and "abc", typing "d\be" drops 'd', erases 'c' and adds 'e', giving "abe".
        if (characterLimit > 0 && static_cast<int>(cur.size()) >= characterLimit) continue;
        if (!IsValidChar(contentType, cur, cur.size(), c)) continue;
        cur.push_back(c);
        changed = true;
    }
    if (!changed) return;
    text_ = Encode(cur);
    UpdateLabel();
    onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.get()) {
        if (contentType == ContentType::Password || contentType == ContentType::Pin) {
            std::string masked;
            std::size_t n = DecodeUtf8(text_).size();
            for (std::size_t i = 0; i < n; ++i) AppendUtf8(masked, asteriskChar);
            t->SetText(masked);
        } else {
            t->SetText(text_);
        }
    }
    if (Graphic* p = placeholder.get()) p->gameObject()->SetActive(text_.empty());
}

void InputField::ActivateInputField() {
    if (readOnly || !IsInteractable()) return;
    focused_ = true;
}

void InputField::DeactivateInputField() {
    // This guard and clearing the flag before the event keep onEndEdit to one call per edit: after
    // Return, a following OnDeselect finds the field unfocused and returns.
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!focused_) return;
    const std::string& typed = Input::inputString();
    if (!typed.empty()) Append(typed);
    if (Input::GetKeyDown(KeyCode::Return)) {
        DeactivateInputField();
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(nullptr);
    } else if (Input::GetKeyDown(KeyCode::Backspace) && typed.find('\b') == std::string::npos) {
        // Reached only if the typed text held no '\b', so one key press doesn't erase twice.
        Append("\b");
    }
    e.Use();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::LateUpdate() {
    // Keep the label in step with texts set before the label existed.
    if (Text* t = textComponent.get()) {
        // Masked labels hold asterisks and would nearly always differ from text_, so comparing
        // them would refresh the label each frame.
        bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
        if (!masked && t->text() != text_) UpdateLabel();
    }
}

void InputField::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("text", text_);
    v.Field("contentType", contentType);
    v.Field("characterLimit", characterLimit);
    v.Field("readOnly", readOnly);
    v.Field("textComponent", textComponent);
    v.Field("placeholder", placeholder);
}

ENGINE_REGISTER_COMPONENT(InputField);

}  // namespace engine
