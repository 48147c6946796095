/*
 * Asks for confirmation before quitting, with panel_ deciding whether a key press opens the
 * question or closes it. The Escape handler is bound only while the component is enabled.
 */
#include "core/QuitMenu.h"

#include "core/KeyListener.h"
#include "core/LocalizationManager.h"
#include "core/WarningPanel.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/platform/Application.h"

namespace KIV {

void QuitMenu::OnEnable() {
    KeyListener::AddKey(engine::KeyCode::Escape, Handler<void(engine::KeyCode)>(this, &QuitMenu::OnKey));
}

void QuitMenu::OnDisable() {
    KeyListener::OnKeyPressed -= Handler<void(engine::KeyCode)>(this, &QuitMenu::OnKey);
}

void QuitMenu::OnKey(engine::KeyCode key) {
    if (key == engine::KeyCode::Escape) ShowQuitDialogue();
}

void QuitMenu::ShowQuitDialogue() {
    // The reference is kept after hiding, so a new question opens only once panel_ tests false.
    if (panel_) {
        panel_->HideMessage();
        return;
    }
    // Cancel and the fade click carry no action, so only accepting quits.
    panel_ = WarningPanel::Show(LocalizationManager::GetString(localizationKey, defaultMessage), false, true)
                 ->OnAccept(Action(this, [] { engine::Application::Quit(); }), false)
                 ->OnCancel(nullptr, true)
                 ->OnFadeClick(nullptr, true);
}

void QuitMenu::HideDialogue() {
    if (!panel_) return;
    panel_->HideMessage();
    // Clearing the reference lets the next ShowQuitDialogue open a new question at once.
    panel_.reset();
}

void QuitMenu::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("localizationKey", localizationKey);
    v.Field("defaultMessage", defaultMessage);
}

ENGINE_REGISTER_COMPONENT(QuitMenu);
ENGINE_REGISTER_COMPONENT_AS(Linker::QuitMenu, "Linker.QuitMenu");

}  // namespace KIV
