#pragma once
// DebugGUI: an immediate-mode layer for debug overlays, drawn over everything
// (above every canvas). Drawers registered with AddDrawer run once a frame
// after LateUpdate; each call records what to draw and answers the pointer
// state of this frame (a button is clicked when pressed and released inside
// it). Rectangles are screen pixels from the top-left corner, y downward.

#include <functional>
#include <string>
#include <string_view>

#include "engine/object/Math.h"
#include "engine/render/RenderContext.h"
#include "engine/ui/TextLayout.h"

namespace engine {

struct GUIStyle {
    int fontSize = 0;  // 0: 14 px
    bool richText = true;
    bool wordWrap = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor{1, 1, 1, 1};
    Color background{0, 0, 0, 0};
    Color activeBackground{0, 0, 0, 0};  // pressed or on
    int padding = 2;
};

class DebugGUI {
  public:
    static int AddDrawer(std::function<void()> drawer);
    static void RemoveDrawer(int id);

    static GUIStyle& labelStyle();
    static GUIStyle& buttonStyle();
    static GUIStyle& boxStyle();

    static void Label(const Rect& r, std::string_view text);
    static void Label(const Rect& r, std::string_view text, const GUIStyle& style);
    static void Box(const Rect& r, std::string_view text = {});
    static bool Button(const Rect& r, std::string_view text);
    static bool Button(const Rect& r, std::string_view text, const GUIStyle& style);
    // A toggle drawn as a button that stays pressed while on; answers the new value.
    static bool Toggle(const Rect& r, bool value, std::string_view text);
    static bool Toggle(const Rect& r, bool value, std::string_view text, const GUIStyle& style);
    static float HorizontalSlider(const Rect& r, float value, float leftValue, float rightValue);
    // Content drawn until EndScrollView is clipped to position and moved by the
    // scroll position; dragging inside it scrolls. Answers the new position.
    static Vector2 BeginScrollView(const Rect& position, Vector2 scrollPosition, const Rect& viewRect);
    static void EndScrollView();
    // Height of one text line in a style.
    static float LineHeight(const GUIStyle& style);

    // --- Driven by the UI system.
    static void RunDrawers();
    static void Render(RenderContext& ctx);
    static void Reset();
};

}  // namespace engine
