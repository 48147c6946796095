/*
 * Records rectangles and text while drawers run, then draws the recorded list later. RunDrawers
 * restarts the control counter, calls every drawer and swaps the finished commands into drawCmds,
 * which Render replays without touching input. Controls are known only by their call order, so
 * state that spans frames, such as the pressed control, is an id in the shared State. Rectangles
 * pass through Place, which adds the offset of the innermost scroll view, and each command keeps
 * the clip that applied when it was recorded.
 */
#include "engine/ui/DebugGUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Owns copies of its text and style, so a drawer may pass temporaries; Render reads them after the
// drawer has returned.
struct Cmd {
    bool isText;
    Rect rect;  // y-down screen rect
    Color color;
    std::string text;
    GUIStyle style;
    bool clipped;
    Rect clip;  // y-down
};

struct ScrollState {
    Rect position;
    Vector2 scroll;
    Rect view;
    Vector2 offset;  // the translation applied to the content
};

struct State {
    std::vector<std::pair<int, std::function<void()>>> drawers;
    int nextId = 1;
    std::vector<Cmd> cmds;      // recorded this frame
    std::vector<Cmd> drawCmds;  // last recorded, for drawing
    std::vector<ScrollState> scrolls;
    int controlId = 0;
    int hot = -1;  // control pressed
    int hotScroll = -1;
    // Pointer at the end of the previous RunDrawers; scroll drags measure their movement from it.
    Vector2 lastPointer;
    GUIStyle label, button, box;
    bool stylesReady = false;
};

State& S() {
    static State s;
    // Defaults are filled in on first use and again after Reset clears stylesReady. Edits made
    // through the style accessors otherwise persist across frames.
    if (!s.stylesReady) {
        s.button.background = {0.25f, 0.25f, 0.25f, 0.85f};
        s.button.activeBackground = {0.45f, 0.45f, 0.45f, 0.95f};
        s.button.alignment = TextAnchor::MiddleCenter;
        s.box.background = {0, 0, 0, 0.5f};
        s.box.alignment = TextAnchor::UpperCenter;
        s.label.wordWrap = true;
        s.stylesReady = true;
    }
    return s;
}

Vector2 Offset() {
    auto& s = S();
    return s.scrolls.empty() ? Vector2{} : s.scrolls.back().offset;
}

Rect Place(const Rect& r) {
    Vector2 o = Offset();
    return Rect(r.x + o.x, r.y + o.y, r.width, r.height);
}

void Push(bool isText, const Rect& r, Color color, std::string_view text, const GUIStyle& style) {
    auto& s = S();
    Cmd c{isText, Place(r), color, std::string(text), style, !s.scrolls.empty(), {}};
    if (c.clipped) c.clip = s.scrolls.back().position;
    s.cmds.push_back(std::move(c));
}

// Pointer in y-down coordinates.
Vector2 Pointer() {
    // Input counts y from the bottom: on a 600 pixel high screen, y 590 becomes 10.
    Vector2 p = Input::pointerPosition();
    return {p.x, static_cast<float>(Screen::height()) - p.y};
}

// Expects a rectangle that went through Place. The view test keeps controls scrolled out of sight
// from reacting.
bool Inside(const Rect& placed, Vector2 p) {
    auto& s = S();
    if (!s.scrolls.empty() && !s.scrolls.back().position.Contains(p)) return false;
    return placed.Contains(p);
}

}  // namespace

int DebugGUI::AddDrawer(std::function<void()> drawer) {
    auto& s = S();
    s.drawers.emplace_back(s.nextId, std::move(drawer));
    // Reset does not rewind nextId, so an id from before it cannot remove a drawer added later.
    return s.nextId++;
}

void DebugGUI::RemoveDrawer(int id) {
    std::erase_if(S().drawers, [id](const auto& d) { return d.first == id; });
}

GUIStyle& DebugGUI::labelStyle() { return S().label; }
GUIStyle& DebugGUI::buttonStyle() { return S().button; }
GUIStyle& DebugGUI::boxStyle() { return S().box; }

float DebugGUI::LineHeight(const GUIStyle& style) {
    Font* f = Text::DefaultFont().get();
    int size = style.fontSize > 0 ? style.fontSize : 14;
    return f ? Text::MetricsFor(f).LineHeight(size) : static_cast<float>(size);
}

void DebugGUI::Label(const Rect& r, std::string_view text) { Label(r, text, S().label); }
void DebugGUI::Label(const Rect& r, std::string_view text, const GUIStyle& style) {
    if (style.background.a > 0) Push(false, r, style.background, {}, style);
    Push(true, r, style.textColor, text, style);
}

void DebugGUI::Box(const Rect& r, std::string_view text) { Label(r, text, S().box); }

bool DebugGUI::Button(const Rect& r, std::string_view text) { return Button(r, text, S().button); }

bool DebugGUI::Button(const Rect& r, std::string_view text, const GUIStyle& style) {
    auto& s = S();
    // Taken on every call, because the ids of later controls depend on the count. Drawers should
    // keep their control order steady while a button is held.
    int id = s.controlId++;
    Rect placed = Place(r);
    Vector2 p = Pointer();
    bool clicked = false;
    if (Input::GetMouseButtonDown(0) && Inside(placed, p)) s.hot = id;
    // Runs after the press test, so a press and release within one frame still click. Releasing
    // outside gives up the press without a click.
    if (Input::GetMouseButtonUp(0) && s.hot == id) {
        clicked = Inside(placed, p);
        s.hot = -1;
    }
    bool pressed = s.hot == id && Input::GetMouseButton(0);
    Color bg = pressed && style.activeBackground.a > 0 ? style.activeBackground : style.background;
    if (bg.a > 0) Push(false, r, bg, {}, style);
    Push(true, r, style.textColor, text, style);
    return clicked;
}

bool DebugGUI::Toggle(const Rect& r, bool value, std::string_view text) {
    return Toggle(r, value, text, S().button);
}

bool DebugGUI::Toggle(const Rect& r, bool value, std::string_view text, const GUIStyle& style) {
    GUIStyle st = style;
    if (value && style.activeBackground.a > 0) st.background = style.activeBackground;
    return Button(r, text, st) ? !value : value;
}

float DebugGUI::HorizontalSlider(const Rect& r, float value, float left, float right) {
    auto& s = S();
    int id = s.controlId++;
    Rect placed = Place(r);
    Vector2 p = Pointer();
    if (Input::GetMouseButtonDown(0) && Inside(placed, p)) s.hot = id;
    float thumbW = std::min(12.0f, r.width);
    if (s.hot == id &&
        (Input::GetMouseButton(0) || Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0))) {
        // The thumb's centre follows the pointer: with width 112 and thumb 12, a pointer 56 from
        // the left gives (56 - 6) / 100 = 0.5. A slider no wider than its thumb yields 0.
        float t = r.width > thumbW ? math::Clamp01((p.x - placed.x - thumbW / 2) / (r.width - thumbW)) : 0;
        value = left + (right - left) * t;
        if (Input::GetMouseButtonUp(0)) s.hot = -1;
    }
    float lo = std::min(left, right), hi = std::max(left, right);
    value = math::Clamp(value, lo, hi);
    // Equal ends would divide by zero. Reversed ends work: value 2 on a slider from 10 to 0 gives
    // 0.8.
    float t = right != left ? (value - left) / (right - left) : 0;
    Push(false, Rect(r.x, r.y + r.height / 2 - 2, r.width, 4), {0.6f, 0.6f, 0.6f, 0.9f}, {}, s.label);
    Push(false, Rect(r.x + (r.width - thumbW) * t, r.y, thumbW, r.height), {0.9f, 0.9f, 0.9f, 1}, {},
         s.label);
    return value;
}

Vector2 DebugGUI::BeginScrollView(const Rect& position, Vector2 scroll, const Rect& view) {
    auto& s = S();
    int id = s.controlId++;
    Rect placed = Place(position);
    Vector2 p = Pointer();
    float maxX = std::max(0.0f, view.width - position.width),
          maxY = std::max(0.0f, view.height - position.height);
    // This view is not pushed yet, so Inside tests against the outer view.
    if (Input::GetMouseButtonDown(0) && Inside(placed, p)) s.hotScroll = id;
    if (s.hotScroll == id && Input::GetMouseButton(0)) {
        Vector2 d = p - s.lastPointer;
        // Subtracted so the content follows the pointer: dragging up by 10 raises scroll.y by 10.
        scroll.x -= d.x;
        scroll.y -= d.y;
    }
    if (Input::GetMouseButtonUp(0) && s.hotScroll == id) s.hotScroll = -1;
    if (Inside(placed, p)) scroll.y -= Input::mouseScrollDelta().y * 20.0f;
    // Content smaller than the window has a maximum of 0 and cannot scroll.
    scroll.x = math::Clamp(scroll.x, 0.0f, maxX);
    scroll.y = math::Clamp(scroll.y, 0.0f, maxY);
    // The offset maps content to the screen: placed.x 100, view.x 0 and scroll.x 30 give 70, so
    // content at x 30 appears at the left edge, 100.
    ScrollState st{placed, scroll, view, {placed.x - view.x - scroll.x, placed.y - view.y - scroll.y}};
    if (!s.scrolls.empty()) {
        // Nested views clip to the intersection.
        Rect outer = s.scrolls.back().position;
        float x0 = std::max(outer.xMin(), placed.xMin()), y0 = std::max(outer.yMin(), placed.yMin());
        float x1 = std::min(outer.xMax(), placed.xMax()), y1 = std::min(outer.yMax(), placed.yMax());
        // Views that do not overlap would give a negative size; taking the larger value makes it
        // zero, and Render skips such commands.
        st.position = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
    }
    s.scrolls.push_back(st);
    return scroll;
}

void DebugGUI::EndScrollView() {
    auto& s = S();
    if (!s.scrolls.empty()) s.scrolls.pop_back();
}

void DebugGUI::RunDrawers() {
    auto& s = S();
    s.cmds.clear();
    s.scrolls.clear();
    s.controlId = 0;
    // A copy, so a drawer may add or remove drawers without disturbing this loop; changes count
    // from the next run.
    auto drawers = s.drawers;
    for (auto& d : drawers) {
        try {
            d.second();
        } catch (...) {
            Log::CurrentException("DebugGUI drawer");
        }
        // Drops views left open by a missing EndScrollView or an exception, so they cannot shift
        // the next drawer.
        s.scrolls.clear();
    }
    s.lastPointer = Pointer();
    // Releases a press whose control was not drawn this frame and so never saw the release.
    if (!Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0)) s.hot = -1;
    s.drawCmds.swap(s.cmds);
}

void DebugGUI::Render(RenderContext& ctx) {
    auto& s = S();
    if (s.drawCmds.empty()) return;
    float H = static_cast<float>(ctx.height());
    Font* font = Text::DefaultFont().get();
    for (const Cmd& c : s.drawCmds) {
        if (c.clipped) {
            // Flipped to y up: with H 600, a clip from y 100 to 300 starts 300 from the bottom.
            PixelRect pr{static_cast<int>(c.clip.x), static_cast<int>(H - c.clip.yMax()),
                         static_cast<int>(c.clip.width), static_cast<int>(c.clip.height)};
            if (pr.empty()) continue;
            ctx.PushClipRect(pr);
        }
        Rect up(c.rect.x, H - c.rect.yMax(), c.rect.width, c.rect.height);  // y-up
        if (!c.isText) {
            ctx.DrawRect(up, c.color);
        } else if (font && font->valid() && !c.text.empty()) {
            TextSettings st;
            st.fontSize = c.style.fontSize > 0 ? c.style.fontSize : 14;
            st.richText = c.style.richText;
            st.alignment = c.style.alignment;
            st.horizontalOverflow =
                c.style.wordWrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
            st.verticalOverflow = VerticalWrapMode::Overflow;
            st.color = c.color;
            float pad = static_cast<float>(c.style.padding);
            st.extents = {std::max(0.0f, c.rect.width - 2 * pad), std::max(0.0f, c.rect.height - 2 * pad)};
            TextLayoutResult l = LayoutText(c.text, st, Text::MetricsFor(font));
            for (const LaidRun& run : l.runs) {
                FontStyle fs = run.bold ? FontStyle::Bold : FontStyle::Normal;
                auto tex = font->RenderRun(run.utf8, run.pixelSize, fs);
                if (!tex) continue;
                // The baseline is rounded to a whole pixel, then the ascent is taken off to get
                // the top edge of the run's texture, still y down.
                float top = c.rect.y + pad + std::round(run.baseline) - font->ascent(run.pixelSize, fs);
                Rect dst(c.rect.x + pad + std::round(run.x), H - top - tex->height(),
                         static_cast<float>(tex->width()), static_cast<float>(tex->height()));
                ctx.DrawTexture(tex.get(), Rect(0, 0, 1, 1), dst, run.color);
            }
        }
        if (c.clipped) ctx.PopClipRect();
    }
}

void DebugGUI::Reset() {
    auto& s = S();
    s.drawers.clear();
    s.cmds.clear();
    s.drawCmds.clear();
    s.scrolls.clear();
    s.hot = s.hotScroll = -1;
    s.label = GUIStyle{};
    s.button = GUIStyle{};
    s.box = GUIStyle{};
    s.stylesReady = false;
}

}  // namespace engine
