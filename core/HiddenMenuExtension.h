#pragma once
// How any part of the program adds lines, buttons and blocks to the hidden service menu. C++ has no
// reflection, so an extension is registered once from its .cpp:
//
//   KIV_HIDDEN_MENU_EXTENSION(Utility, 100, KIV::KIVDebugExtensions, AddDebugToggleToHiddenMenu);
//
// The class is named with its namespace; the menu logs it as "KIV.KIVDebugExtensions". The function's
// type must match its kind (see the Method aliases); a mismatch is refused with an error line.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {
class RectTransform;
}

namespace KIV::Utility {

enum class HiddenMenuExtension : int {
    BuildInfo = 0,  // appends lines to the information text
    Utility = 1,    // adds a button or toggle to the current row
    GUILine = 2,    // adds one row of height 70 to the column
    GUIBlock = 3,   // adds a block to the content; answers the new content height
    OnClosed = 4,   // runs when the menu closes
};
const char* HiddenMenuExtensionName(HiddenMenuExtension kind);

// The marker: kind and priority (higher runs first).
struct HiddenMenuExtensionAttribute {
    HiddenMenuExtension type = HiddenMenuExtension::Utility;
    int priority = 0;
};

using BuildInfoMethod = void (*)(std::string& text);
using RowMethod = void (*)(engine::RectTransform* parent);  // Utility (the row) and GUILine (the column)
using BlockMethod = float (*)(engine::RectTransform* content, float height);
using ClosedMethod = void (*)();

// One registered extension.
struct HiddenMenuExtensionEntry {
    HiddenMenuExtension type = HiddenMenuExtension::Utility;
    int priority = 0;
    std::string className;   // "KIV.KIVDebugExtensions"
    std::string methodName;  // "AddDebugToggleToHiddenMenu"
    std::variant<BuildInfoMethod, RowMethod, BlockMethod, ClosedMethod> method;

    std::string Target() const { return className + "." + methodName; }
};

// The table of extensions.
class HiddenMenuExtensions {
  public:
    // False (with an error line) when the function's type does not fit the kind, or it is null. A
    // second registration of the same class and method replaces the first. `className` may use "::".
    static bool Register(HiddenMenuExtensionAttribute marker, std::string_view className,
                         std::string_view methodName, BuildInfoMethod method);
    static bool Register(HiddenMenuExtensionAttribute marker, std::string_view className,
                         std::string_view methodName, RowMethod method);
    static bool Register(HiddenMenuExtensionAttribute marker, std::string_view className,
                         std::string_view methodName, BlockMethod method);
    static bool Register(HiddenMenuExtensionAttribute marker, std::string_view className,
                         std::string_view methodName, ClosedMethod method);
    static bool Unregister(std::string_view className, std::string_view methodName);

    // Every extension, highest priority first; equal priorities keep registration order.
    static std::vector<HiddenMenuExtensionEntry> Collect();
};

}  // namespace KIV::Utility

#define KIV_HIDDEN_MENU_CONCAT_INNER(a, b) a##b
#define KIV_HIDDEN_MENU_CONCAT(a, b) KIV_HIDDEN_MENU_CONCAT_INNER(a, b)
// Registers Class::Method at load time as an extension of that kind and priority.
#define KIV_HIDDEN_MENU_EXTENSION(kind, priority, Class, Method)                                          \
    static const bool KIV_HIDDEN_MENU_CONCAT(kivHiddenMenuExtension_, __COUNTER__) =                      \
        ::KIV::Utility::HiddenMenuExtensions::Register(                                                   \
            ::KIV::Utility::HiddenMenuExtensionAttribute{::KIV::Utility::HiddenMenuExtension::kind,       \
                                                         (priority)},                                     \
            #Class, #Method, &Class::Method)
