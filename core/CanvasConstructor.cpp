/*
 * Assembles UI object trees in code. The Add functions go through AddObject, which makes a game
 * object with a RectTransform, and then attach widgets and children; Place sets the geometry where
 * a rectangle is given. A constructed window is a stretched root that callers fill by passing
 * baseTran as parent. Canvas creation also makes sure an event system exists. Apart from the
 * cached font, the static builders keep no state of their own.
 */
#include "core/CanvasConstructor.h"

#include "core/ServiceContainer.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace KIV {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector4;

namespace {
const Vector4 kFill{0, 0, 1, 1};

// Writes the five layout values together. The size is relative to the anchors: with anchors (0, 1,
// 1, 1) a width of 0 means as wide as the parent, while the height is absolute because both y
// anchors are equal.
void Place(RectTransform* rt, Vector4 anchor, Rect rect, float pivotX, float pivotY) {
    rt->SetPivot({pivotX, pivotY});
    rt->SetAnchorMin({anchor.x, anchor.y});
    rt->SetAnchorMax({anchor.z, anchor.w});
    rt->SetAnchoredPosition({rect.x, rect.y});
    rt->SetSizeDelta({rect.width, rect.height});
}
}  // namespace

// --- ChangeToggle

CanvasConstructor::ChangeToggle::ChangeToggle(engine::Image* background_, engine::Text* label_,
                                              engine::Toggle* toggle_)
    : background(background_), label(label_), toggle(toggle_) {}

// Runs for the toggle's changes and once from AddToggle for the initial look. If the flag image is
// gone the painting is skipped, but the event is still raised.
void CanvasConstructor::ChangeToggle::OnChange(bool isOn) {
    if (engine::Image* flag = background.get()) {
        // The cast holds because the flag comes from AddObject, which replaces the plain transform
        // with a RectTransform.
        auto* rt = static_cast<RectTransform*>(flag->transform());
        if (isOn) {
            rt->SetAnchorMin({0.0f, 0.0f});
            rt->SetAnchorMax({0.5f, 1.0f});
        } else {
            rt->SetAnchorMin({0.5f, 0.0f});
            rt->SetAnchorMax({1.0f, 1.0f});
        }
        flag->SetColor(isOn ? kFlagOnColor : kFlagOffColor);
    }
    OnChangeEvent.Invoke(this, isOn);
}

// --- Windows

CanvasConstructor::CanvasConstructor(std::string_view nameObj, RectTransform* canvasRect) {
    RectTransform* rt = nullptr;
    baseObject = AddObject(nameObj, canvasRect, rt);
    // A zero size delta with anchors from (0, 0) to (1, 1) makes the root follow canvasRect when
    // that is resized.
    rt->SetSizeDelta({0, 0});
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    baseTran = rt;
}

CanvasConstructor::CanvasConstructor(std::string_view nameObj)
    : CanvasConstructor(nameObj, ServiceContainer::canvas()) {}

std::shared_ptr<engine::Font> CanvasConstructor::defaultFont() {
    static std::shared_ptr<engine::Font> font;
    // The null test runs on each call, so a lookup that gave nothing is tried again next time.
    if (!font) font = engine::Font::GetBuiltin("Arial.ttf");
    return font;
}

// --- Canvases

engine::Canvas* CanvasConstructor::CreateCanvas(std::string_view nameObj, engine::RenderMode renderMode,
                                                RectTransform*& rectTransform) {
    engine::GameObject* go = engine::GameObject::Create(std::string(nameObj));
    // rectTransform is an output: the caller's pointer is overwritten with the new canvas's
    // transform.
    rectTransform = go->ReplaceTransform<RectTransform>();
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->renderMode = renderMode;
    go->AddComponent<engine::GraphicRaycaster>();
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    // The canvas scales with the screen, but the reference resolution is not set here; a caller
    // that needs a certain one sets it afterwards, as CreateSimpleCanvas does.
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    CreateEventSystemIfNotExist();
    return canvas;
}

RectTransform* CanvasConstructor::CreateCanvas(std::string_view nameObj, engine::RenderMode renderMode,
                                               int sortingOrder) {
    RectTransform* rt = nullptr;
    engine::Canvas* canvas = CreateCanvas(nameObj, renderMode, rt);
    canvas->SetSortingOrder(sortingOrder);
    return rt;
}

RectTransform* CanvasConstructor::CreateSimpleCanvas() {
    // The negative sorting order puts this canvas behind overlay canvases with a higher order,
    // such as 0.
    RectTransform* rt = CreateCanvas("SimpleCanvas", engine::RenderMode::ScreenSpaceOverlay, -500);
    rt->GetComponent<engine::CanvasScaler>()->referenceResolution = {700, 700};
    return rt;
}

void CanvasConstructor::CreateEventSystemIfNotExist() {
    // An event system that is already current is kept. Otherwise the container's accessor is
    // called for its effect and its result is dropped.
    if (engine::EventSystem::current()) return;
    // The service container's: one made in the active scene would go with that scene.
    ServiceContainer::eventSystem();
}

// --- Objects

engine::GameObject* CanvasConstructor::AddObject(std::string_view name, engine::Transform* parent,
                                                 RectTransform*& rectTran) {
    // rectTran is an output and is set even when parent is null. Position, size and anchors are
    // not set here; that is left to the caller or to the overload with a rectangle.
    engine::GameObject* go = engine::GameObject::Create(std::string(name));
    rectTran = go->ReplaceTransform<RectTransform>();
    if (parent) rectTran->SetParent(parent, false);
    return go;
}

engine::GameObject* CanvasConstructor::AddObject(std::string_view name, engine::Transform* parent,
                                                 RectTransform*& rectTran, Vector4 anchor, Rect rect,
                                                 float pivotX, float pivotY) {
    engine::GameObject* go = AddObject(name, parent, rectTran);
    Place(rectTran, anchor, rect, pivotX, pivotY);
    return go;
}

// For callers that don't need the transform; it is still reachable through the returned object.
engine::GameObject* CanvasConstructor::AddObject(std::string_view name, engine::Transform* parent,
                                                 Vector4 anchor, Rect rect, float pivotX, float pivotY) {
    RectTransform* rt = nullptr;
    return AddObject(name, parent, rt, anchor, rect, pivotX, pivotY);
}

// --- Widgets

engine::Text* CanvasConstructor::AddText(engine::Transform* parent, Vector4 anchor, Rect rect, float pivotX,
                                         float pivotY) {
    engine::GameObject* go = AddObject("Text", parent, anchor, rect, pivotX, pivotY);
    auto* text = go->AddComponent<engine::Text>();
    text->SetFont(defaultFont());
    // Best fit lets the font size follow the rectangle, so callers choose a box and not a point
    // size.
    text->resizeTextForBestFit = true;
    text->SetColor(engine::Color{0, 0, 0, 1});
    text->alignment = engine::TextAnchor::MiddleCenter;
    return text;
}

engine::Text* CanvasConstructor::AddText(engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                                         float height) {
    // height is a size delta, so its meaning depends on the anchors. From (0, 0) to (1, 1) a
    // height of 0 fills the parent, as the button, toggle and input field labels do; with equal y
    // anchors it is the height itself.
    return AddText(parent, Vector4{anchorMin.x, anchorMin.y, anchorMax.x, anchorMax.y}, Rect{0, 0, 0, height},
                   0.5f, 0.5f);
}

engine::Text* CanvasConstructor::AddText(std::string_view label, engine::Transform* parent, float height,
                                         float positionY) {
    // y grows upwards, hence the minus sign. With positionY 40 and height 30 the line spans from
    // 40 to 70 below the parent's top.
    engine::Text* text = AddText(parent, Vector4{0, 1, 1, 1}, Rect{0, -positionY, 0, height}, 0.5f, 1.0f);
    text->SetText(label);
    return text;
}

engine::HorizontalLayoutGroup* CanvasConstructor::AddHorizontal(engine::Transform* parent) {
    RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("Horizontal", parent, rt);
    auto* layout = go->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 10;
    layout->padding.left = layout->padding.right = layout->padding.top = layout->padding.bottom = 5;
    return layout;
}

engine::HorizontalLayoutGroup* CanvasConstructor::AddHorizontal(engine::Transform* parent, float height,
                                                                float positionY) {
    engine::HorizontalLayoutGroup* layout = AddHorizontal(parent);
    // Same geometry as the labelled AddText, so rows and text lines can be stacked with one
    // running positionY.
    Place(static_cast<RectTransform*>(layout->transform()), Vector4{0, 1, 1, 1},
          Rect{0, -positionY, 0, height}, 0.5f, 1.0f);
    return layout;
}

// Spacing and padding are left at the component's defaults, unlike in AddHorizontal.
engine::VerticalLayoutGroup* CanvasConstructor::AddVertical(engine::Transform* parent) {
    RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("Vertical", parent, rt);
    return go->AddComponent<engine::VerticalLayoutGroup>();
}

engine::Button* CanvasConstructor::AddButton(engine::Transform* parent, std::string_view label,
                                             Action onClick) {
    RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("Button", parent, rt);
    go->AddComponent<engine::Image>()->SetColor(kButtonColor);
    auto* button = go->AddComponent<engine::Button>();
    // The label is a child stretched over the button, so it follows when the button is resized by
    // a layout.
    AddText(rt, Vector2{0, 0}, Vector2{1, 1}, 0)->SetText(label);
    // An empty action adds no listener. The lambda holds its own copy, so the caller's Action may
    // go out of scope.
    if (onClick) button->onClick.AddListener([onClick] { onClick(); });
    return button;
}

engine::Toggle* CanvasConstructor::AddToggle(engine::Transform* parent, std::string_view label, bool isOn,
                                             Handler<void(ChangeToggle*, bool)> onChange) {
    RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("Toggle", parent, rt);
    go->AddComponent<engine::Image>()->SetColor(kButtonColor);
    auto* toggle = go->AddComponent<engine::Toggle>();

    RectTransform* flagTran = nullptr;
    engine::GameObject* flagObject = AddObject("Flag", rt, flagTran);
    // With no size delta the flag's area comes from its anchors alone, and OnChange moves those to
    // the left or right half.
    flagTran->SetSizeDelta({0, 0});
    auto* flag = flagObject->AddComponent<engine::Image>();
    engine::Text* text = AddText(rt, Vector2{0, 0}, Vector2{1, 1}, 0);

    // The painter lives as long as the toggle's listener holds it.
    auto painter = std::make_shared<ChangeToggle>(flag, text, toggle);
    toggle->targetGraphic = flag;
    text->SetText(label);
    // The order from here on matters. The state is set silently, the painter is subscribed, and
    // OnChange is called by hand to paint the initial state. The caller's handler joins last;
    // added earlier, it would be told of the initial state as if it were a change.
    toggle->SetIsOnWithoutNotify(isOn);
    toggle->onValueChanged.AddListener([painter](bool on) { painter->OnChange(on); });
    painter->OnChange(isOn);
    painter->OnChangeEvent += std::move(onChange);
    return toggle;
}

// Returns the content, to which rows are added, and hands back the view through viewTran. The
// view's own position and size are left for the caller to set.
RectTransform* CanvasConstructor::AddRectView(engine::Transform* parent, float contentHeight,
                                              RectTransform*& viewTran) {
    engine::GameObject* view = AddObject("RectView", parent, viewTran);
    viewTran->SetPivot({0.5f, 1.0f});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    // The view is its own viewport; its image and mask clip the content to its rectangle.
    scroll->viewport = viewTran;
    view->AddComponent<engine::Image>()->SetColor(engine::Color{0.8f, 0.8f, 0.8f, 0.3f});
    view->AddComponent<engine::Mask>();

    RectTransform* content = nullptr;
    AddObject("Content", viewTran, content);
    content->SetPivot({0.5f, 1.0f});
    // The content is as wide as the view and hangs from its top edge with a fixed height. It does
    // not grow with its children, so contentHeight must cover them: 900 in a view 400 high leaves
    // 500 to scroll.
    content->SetSizeDelta({0, contentHeight});
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    scroll->content = content;
    return content;
}

engine::InputField* CanvasConstructor::AddInputField(engine::Transform* parent) {
    RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("InputField", parent, rt);
    go->AddComponent<engine::Image>();
    auto* field = go->AddComponent<engine::InputField>();
    engine::Text* text = AddText(rt, Vector2{0, 0}, Vector2{1, 1}, 0);
    // With rich text off, markup typed by the user is shown as plain characters.
    text->supportRichText = false;
    field->textComponent = text;
    return field;
}

}  // namespace KIV
