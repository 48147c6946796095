/*
 * Connects a row of buttons to small handlers that change the current player data or switch
 * overlays. Init passes each button and its handler to Listen, which records the listener id, and
 * OnDestroy uses these records to detach them. The likes, views and unlock handlers all work on
 * the Eggs video; the subscriber count belongs to the player record itself.
 */
#include "channel/TestButtonsUI.h"

#include "channel/ChannelCounters.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "gameplay/DataController.h"
#include "gameplay/LevelUnlockedUI.h"
#include "gameplay/PlayerData.h"
#include "gameplay/VideoInfo.h"
#include "gameplay/visual/BlankBordersUI.h"

namespace KIV {

namespace {
// May give null, which the callers test for. DataController and its current record are used
// unchecked, so both must exist before a handler runs.
std::shared_ptr<VideoInfo> Eggs() {
    return DataController::Instance()->currentPlayerData()->GetInfoByType(VideoType::Eggs);
}
}  // namespace

void TestButtonsUI::Init() {
    Listen(_buttonHideShow, &TestButtonsUI::OnClickHideShow);
    Listen(_buttonUnlockLevel, &TestButtonsUI::OnClickUnlock);
    Listen(_buttonAddLikes, &TestButtonsUI::OnClickAddLikes);
    Listen(_buttonAddViews, &TestButtonsUI::OnClickViews);
    Listen(_buttonAddSubscribers, &TestButtonsUI::OnClickAddSubscribers);
    Listen(_buttonClear, &TestButtonsUI::OnClickClearPrefs);
    Listen(_buttonShowHideBorders, &TestButtonsUI::OnClickShowHideBorders);
    // Kept as the slot's holder, so a later copy of the panel does not show either.
    if (!engine::Application::isDevelopmentBuild()) gameObject()->SetActive(false);
}

// Buttons left unset in the scene are skipped. The callback captures this, hence the stored id for
// removing it later.
void TestButtonsUI::Listen(const engine::Ref<engine::Button>& button, void (TestButtonsUI::*handler)()) {
    if (!button) return;
    _listeners.push_back({button, button->onClick.AddListener([this, handler] { (this->*handler)(); })});
}

void TestButtonsUI::OnDestroy() {
    for (Listener& l : _listeners)
        if (l.button) l.button->onClick.RemoveListener(l.id);
    _listeners.clear();
}

// The group has no field of its own: it is whatever object is the parent of _buttonAddSubscribers.
// Moving that button in the hierarchy changes what is toggled here.
void TestButtonsUI::OnClickHideShow() {
    if (!_buttonAddSubscribers) return;
    if (engine::Transform* parent = _buttonAddSubscribers->transform()->parent()) {
        engine::GameObject* group = parent->gameObject();
        group->SetActive(!group->activeSelf());
    }
}

void TestButtonsUI::OnClickUnlock() {
    // The pop-up is another persistent overlay; without it there is nothing to show.
    if (LevelUnlockedUI* popup = LevelUnlockedUI::Instance())
        if (auto eggs = Eggs()) popup->Show(eggs.get(), true);
}

void TestButtonsUI::OnClickAddLikes() {
    // Accessors share one name: without an argument likes reads, with one it writes. AddSaturating
    // works out the new total from the old one and kAddCount.
    if (auto eggs = Eggs()) eggs->likes(ChannelCounters::AddSaturating(eggs->likes(), kAddCount));
}

void TestButtonsUI::OnClickViews() {
    if (auto eggs = Eggs()) eggs->views(ChannelCounters::AddSaturating(eggs->views(), kAddCount));
}

void TestButtonsUI::OnClickAddSubscribers() {
    auto data = DataController::Instance()->currentPlayerData();
    data->subscribers(ChannelCounters::AddSaturating(data->subscribers(), kAddCount));
}

void TestButtonsUI::OnClickClearPrefs() { DataController::Instance()->Load(false); }

void TestButtonsUI::OnClickShowHideBorders() {
    if (BlankBordersUI* borders = BlankBordersUI::Instance()) borders->SwitchActiveState();
}

// _listeners is left out because Init builds it again from these buttons.
void TestButtonsUI::VisitFields(engine::FieldVisitor& v) {
    Singletone::VisitFields(v);
    v.Field("_buttonHideShow", _buttonHideShow);
    v.Field("_buttonUnlockLevel", _buttonUnlockLevel);
    v.Field("_buttonAddLikes", _buttonAddLikes);
    v.Field("_buttonAddViews", _buttonAddViews);
    v.Field("_buttonAddSubscribers", _buttonAddSubscribers);
    v.Field("_buttonClear", _buttonClear);
    v.Field("_buttonShowHideBorders", _buttonShowHideBorders);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::TestButtonsUI);
