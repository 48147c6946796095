/*
 * Builds a card with a PIN field and two buttons on a canvas of its own and reacts to the clicks.
 * Enter compares the text with the target and, on a match, runs the success handlers; Cancel loads
 * the return scene or removes the window. Both buttons capture this object, so it must live as
 * long as they can be clicked.
 */
#include "core/AccessGateWindow.h"

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace KIV::Utility {

AccessGateWindow::AccessGateWindow(std::string target, std::function<void(const std::string&)> onSuccess,
                                   std::string returnTo, bool destroyOnSuccess)
    : CanvasConstructor("AccessGate", CreateSimpleCanvas()),
      targetValue(std::move(target)),
      destroyWindowOnSuccses(destroyOnSuccess),
      returnToSceneOnCancel(std::move(returnTo)) {
    if (onSuccess) OnSuccess.push_back(std::move(onSuccess));
    // With a zero size delta the card fills its anchors: 60% of the canvas width and 40% of its
    // height.
    baseTran->SetAnchorMin({0.2f, 0.25f});
    baseTran->SetAnchorMax({0.8f, 0.65f});
    baseTran->SetSizeDelta({0, 0});
    baseTran->SetAnchoredPosition({0, 0});
    auto* layout = baseObject->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 10;
    layout->padding.left = layout->padding.right = layout->padding.top = layout->padding.bottom = 10;
    // A plain card, so the field and the buttons stand out on the menu camera's colour.
    baseObject->AddComponent<engine::Image>()->SetColor(engine::Color32{245, 240, 230, 255});

    auto* field = AddInputField(baseTran);
    field->contentType = engine::InputField::ContentType::Pin;
    field->characterLimit = 4;
    if (field->textComponent) field->textComponent->fontSize = 40;
    passwordInput = field;
    AddButton(baseTran, "Enter", Action([this] { CheckValidPassword(); }));
    AddButton(baseTran, "Cancel", Action([this] { CancelGate(); }));
}

void AccessGateWindow::CheckValidPassword() {
    if (OnSuccess.empty() || !passwordInput) return;
    // Compared as text, so leading zeros count: "0042" does not match "42".
    if (passwordInput->text() != targetValue) return;
    // Handlers and scene name are copied before the window goes, so the loop does not depend on
    // what the teardown or a handler does to the members.
    auto handlers = OnSuccess;
    std::string scene = returnToSceneOnCancel;
    if (destroyWindowOnSuccses) DestroyWindow();
    for (auto& h : handlers)
        if (h) h(scene);
}

void AccessGateWindow::CancelGate() {
    if (returnToSceneOnCancel.empty()) {
        DestroyWindow();
        return;
    }
    engine::SceneManager::LoadSceneAsync(returnToSceneOnCancel);
}

void AccessGateWindow::DestroyWindow() {
    if (!baseTran) return;
    // The canvas was made for this window, so it goes with the card; without a parent only the
    // card is destroyed.
    engine::Transform* canvas = baseTran->parent();
    engine::Destroy(canvas ? canvas->gameObject() : baseObject.get());
}

}  // namespace KIV::Utility
