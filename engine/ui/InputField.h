#pragma once
// InputField: a single-line text entry. Pressing it selects and focuses it;
// while focused, typed text (Input::inputString, '\b' erases) is validated by
// the content type and the character limit; Return or leaving it (pressing
// elsewhere) ends the edit and raises onEndEdit. Password and pin fields show
// the asterisk character in place of each character.

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Text;
class Graphic;

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
  public:
    enum class ContentType : int {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9
    };
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: none
    char32_t asteriskChar = U'*';
    bool readOnly = false;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (validated and limited), notifying onValueChanged when it changes.
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // Whether `ch` may be inserted at `pos` of `text` for a content type.
    static bool IsValidChar(ContentType type, const std::u32string& text, std::size_t pos, char32_t ch);
    // Applies the content rules and the limit to a whole text.
    static std::string Sanitize(ContentType type, int limit, const std::string& text);

    void OnPointerClick(PointerEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void LateUpdate() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    void Append(const std::string& typed);
    void UpdateLabel();
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
