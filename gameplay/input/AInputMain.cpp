/*
 * Forwards static calls to one lazily created core and edits the action list of the controller on
 * the same object. Each list operation goes through Controller, so even clearing or removing
 * creates the core if there is none.
 */
#include "gameplay/input/AInputMain.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"

namespace AInput {

void AInputMain::Awake() {
    if (AInputMain* shared = _instance.get(); shared && shared != this) engine::Destroy(gameObject());
}

AInputMain* AInputMain::Instance() {
    if (AInputMain* shared = _instance.get(); shared && !shared->destroyPending()) return shared;
    engine::GameObject* go = engine::GameObject::Create("New Game Object");
    AInputMain* core = go->AddComponent<AInputMain>();
    go->SetName("AInputCore");
    core->_controller = go->AddComponent<BaseInputController>();
    engine::DontDestroyOnLoad(go);
    _instance = core;
    return core;
}

BaseInputController* AInputMain::Controller() { return Instance()->_controller.get(); }

void AInputMain::AddAction(const std::shared_ptr<BaseAction>& action) {
    BaseInputController* controller = Controller();
    if (!action) return;
    action->inputController = controller;
    // Duplicates are not filtered: an action added twice is updated twice per frame and needs two
    // removals.
    controller->currentActions_.push_back(action);
}

bool AInputMain::RemoveAction(const std::shared_ptr<BaseAction>& action) {
    auto& list = Controller()->currentActions_;
    if (!action) return false;
    // Expired entries lock to null and cannot match, because a null action has already been turned
    // away.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const std::weak_ptr<BaseAction>& a) { return a.lock() == action; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// A null action just leaves the list empty.
void AInputMain::SetAction(const std::shared_ptr<BaseAction>& action) {
    ClearActions();
    AddAction(action);
}

void AInputMain::ClearActions() { Controller()->currentActions_.clear(); }

}  // namespace AInput
