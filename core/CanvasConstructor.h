#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/Handler.h"
#include "core/SafeEvent.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"

namespace engine {
class Button;
class Canvas;
class Font;
class GameObject;
class HorizontalLayoutGroup;
class Image;
class InputField;
class RectTransform;
class Text;
class Toggle;
class Transform;
class VerticalLayoutGroup;
enum class RenderMode : int;
}  // namespace engine

namespace KIV {

// Builds service screens in code from plain UI widgets with fixed looks: canvases, the event system,
// texts, buttons, two-state toggles, input fields, layout rows and columns and vertical scroll views.
// Anchors are given as (min x, min y, max x, max y); rectangles as (position x, y, size width, height).
// A missing parent makes the object a root object.
class CanvasConstructor {
  public:
    // The painter of a code-built toggle: the flag covers the left half in green when on and the right
    // half in red when off, then OnChangeEvent is raised.
    class ChangeToggle {
      public:
        ChangeToggle(engine::Image* background, engine::Text* label, engine::Toggle* toggle);
        void OnChange(bool isOn);

        engine::Ref<engine::Image> background;
        engine::Ref<engine::Text> label;
        engine::Ref<engine::Toggle> toggle;
        SafeEvent<void(ChangeToggle*, bool)> OnChangeEvent;
    };

    static constexpr engine::Color32 kButtonColor{190, 200, 200, 255};
    static constexpr engine::Color32 kFlagOnColor{150, 220, 160, 255};
    static constexpr engine::Color32 kFlagOffColor{215, 160, 160, 255};

    // The window's root `nameObj` under canvasRect, stretched over it.
    CanvasConstructor(std::string_view nameObj, engine::RectTransform* canvasRect);
    // The same under the service canvas.
    explicit CanvasConstructor(std::string_view nameObj);
    virtual ~CanvasConstructor() = default;

    engine::Ref<engine::GameObject> baseObject;
    engine::Ref<engine::RectTransform> baseTran;

    // The built-in font "Arial.ttf", looked up once and kept.
    static std::shared_ptr<engine::Font> defaultFont();

    static engine::Canvas* CreateCanvas(std::string_view nameObj, engine::RenderMode renderMode,
                                        engine::RectTransform*& rectTransform);
    static engine::RectTransform* CreateCanvas(std::string_view nameObj, engine::RenderMode renderMode,
                                               int sortingOrder);
    static engine::RectTransform* CreateSimpleCanvas();
    static void CreateEventSystemIfNotExist();

    static engine::GameObject* AddObject(std::string_view name, engine::Transform* parent,
                                         engine::RectTransform*& rectTran);
    static engine::GameObject* AddObject(std::string_view name, engine::Transform* parent,
                                         engine::RectTransform*& rectTran, engine::Vector4 anchor,
                                         engine::Rect rect, float pivotX, float pivotY);
    static engine::GameObject* AddObject(std::string_view name, engine::Transform* parent,
                                         engine::Vector4 anchor, engine::Rect rect, float pivotX,
                                         float pivotY);

    static engine::Text* AddText(engine::Transform* parent, engine::Vector4 anchor, engine::Rect rect,
                                 float pivotX, float pivotY);
    static engine::Text* AddText(engine::Transform* parent, engine::Vector2 anchorMin,
                                 engine::Vector2 anchorMax, float height);
    // A full-width line whose top edge lies positionY below the parent's top.
    static engine::Text* AddText(std::string_view label, engine::Transform* parent, float height,
                                 float positionY);

    static engine::HorizontalLayoutGroup* AddHorizontal(engine::Transform* parent);
    static engine::HorizontalLayoutGroup* AddHorizontal(engine::Transform* parent, float height,
                                                        float positionY);
    static engine::VerticalLayoutGroup* AddVertical(engine::Transform* parent);

    static engine::Button* AddButton(engine::Transform* parent, std::string_view label, Action onClick);
    // The caller's callback hears later changes only, not the initial state.
    static engine::Toggle* AddToggle(engine::Transform* parent, std::string_view label, bool isOn,
                                     Handler<void(ChangeToggle*, bool)> onChange);
    // A vertical scroll view "RectView" with its "Content"; answers the content and gives back the view.
    static engine::RectTransform* AddRectView(engine::Transform* parent, float contentHeight,
                                              engine::RectTransform*& viewTran);
    static engine::InputField* AddInputField(engine::Transform* parent);
};

}  // namespace KIV
