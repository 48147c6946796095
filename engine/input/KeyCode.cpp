/*
 * Gives the display name of a key code. Letters, digits, keypad digits and function keys are runs
 * of consecutive codes and are looked up by offset in small tables; the remaining keys go through
 * a switch.
 */
#include "engine/input/KeyCode.h"

#include <string>

namespace engine {

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed. Any value may be passed, including a number cast to KeyCode.
const char* KeyCodeName(KeyCode key) {
    int k = static_cast<int>(key);
    // Table order must follow code order, since only the offset from the first code of a run
    // selects the name.
    static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                           "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const kDigits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                          "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
    static const char* const kKeypad[] = {"Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
                                          "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9"};
    static const char* const kF[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                     "F7", "F8", "F9", "F10", "F11", "F12"};
    // Letter codes are the lower-case ASCII values but the names are upper case: 100 - 97 = 3
    // gives "D". The upper-case values 65 to 90 don't match here.
    if (k >= 97 && k <= 122) return kLetters[k - 97];
    // These are the ASCII digits of the main keyboard row: 53 - 48 = 5 gives "Alpha5", distinct
    // from "Keypad5".
    if (k >= 48 && k <= 57) return kDigits[k - 48];
    if (k >= 256 && k <= 265) return kKeypad[k - 256];
    // Each bound must match its table's length: 293 - 282 = 11 is the last of the twelve entries,
    // and 286 gives "F5".
    if (k >= 282 && k <= 293) return kF[k - 282];
    // Handles keys outside the four runs; a new KeyCode needs a case here or it will be named
    // "None".
    switch (key) {
        case KeyCode::Backspace:
            return "Backspace";
        case KeyCode::Tab:
            return "Tab";
        case KeyCode::Return:
            return "Return";
        case KeyCode::Pause:
            return "Pause";
        case KeyCode::Escape:
            return "Escape";
        case KeyCode::Space:
            return "Space";
        case KeyCode::Quote:
            return "Quote";
        case KeyCode::Comma:
            return "Comma";
        case KeyCode::Minus:
            return "Minus";
        case KeyCode::Period:
            return "Period";
        case KeyCode::Slash:
            return "Slash";
        case KeyCode::Semicolon:
            return "Semicolon";
        case KeyCode::Equals:
            return "Equals";
        case KeyCode::LeftBracket:
            return "LeftBracket";
        case KeyCode::Backslash:
            return "Backslash";
        case KeyCode::RightBracket:
            return "RightBracket";
        case KeyCode::BackQuote:
            return "BackQuote";
        case KeyCode::Delete:
            return "Delete";
        case KeyCode::KeypadPeriod:
            return "KeypadPeriod";
        case KeyCode::KeypadDivide:
            return "KeypadDivide";
        case KeyCode::KeypadMultiply:
            return "KeypadMultiply";
        case KeyCode::KeypadMinus:
            return "KeypadMinus";
        case KeyCode::KeypadPlus:
            return "KeypadPlus";
        case KeyCode::KeypadEnter:
            return "KeypadEnter";
        case KeyCode::UpArrow:
            return "UpArrow";
        case KeyCode::DownArrow:
            return "DownArrow";
        case KeyCode::RightArrow:
            return "RightArrow";
        case KeyCode::LeftArrow:
            return "LeftArrow";
        case KeyCode::Insert:
            return "Insert";
        case KeyCode::Home:
            return "Home";
        case KeyCode::End:
            return "End";
        case KeyCode::PageUp:
            return "PageUp";
        case KeyCode::PageDown:
            return "PageDown";
        case KeyCode::RightShift:
            return "RightShift";
        case KeyCode::LeftShift:
            return "LeftShift";
        case KeyCode::RightControl:
            return "RightControl";
        case KeyCode::LeftControl:
            return "LeftControl";
        case KeyCode::RightAlt:
            return "RightAlt";
        case KeyCode::LeftAlt:
            return "LeftAlt";
        case KeyCode::Menu:
            return "Menu";
        default:
            // KeyCode::None and unrecognised codes share this name, so it can't tell them apart.
            return "None";
    }
}

}  // namespace engine
