/*
 * Counts taps on an object, swaps the active scene for an empty menu scene, and puts up an access
 * gate and then the menu window there. Control runs from OnTap through ShowAccessWindow to
 * ShowWindow, which the editor calls directly and the gate receives as a callback. A coroutine
 * then fills the window over several frames, its content steps passing on the height used so far
 * so that the next part starts below. Contributed extensions are collected once per window and
 * attached kind by kind. The name of the scene left behind travels along the whole way, because
 * closing loads it again.
 */
#include "core/HiddenInformation.h"

#include <algorithm>
#include <sstream>

#include "core/CatchedException.h"
#include "core/ConstSettings.h"
#include "core/DelayedCallHandler.h"
#include "core/EditorBridge.h"
#include "core/InAppReview.h"
#include "core/KIVSettings.h"
#include "core/ServiceContainer.h"
#include "core/TestHelper.h"
#include "engine/audio/AudioListener.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace KIV {

using Utility::HiddenMenuExtension;

std::shared_ptr<HiddenInformation::AccessWindow> HiddenInformation::accessWindow;
std::shared_ptr<HiddenInformation::HiddenWindow> HiddenInformation::hiddenWindow;

// --- The opening gesture

void HiddenInformation::Click(engine::PointerEventData&) { OnTap(); }

// The time limit runs from the first tap and later taps do not extend it. With six needed, taps
// one to five only count; the sixth cancels the pending reset, zeroes the counter and opens the
// gate.
void HiddenInformation::OnTap() {
    if (!active) return;
    if (clicksInRow == 0) {
        // The delayed call may come after the component is gone, so it holds a Ref and tests it
        // instead of capturing this.
        engine::Ref<HiddenInformation> self(this);
        clearCall_ = DelayedCallHandler::DelayedCallScaled(Action([self] {
                                                               if (self) self->ClearCountClicks();
                                                           }),
                                                           kClearDelay, false);
    }
    ++clicksInRow;
    // The desktop game is no editor: it takes the full series, and the gate always applies.
    const int needed = EditorBridge::isEditor ? 4 : kTapsToOpen;
    if (clicksInRow >= needed) {
        // Without this stop the reset still pending from the first tap could fire during a later
        // series and wipe its count.
        DelayedCallHandler::StopDelayedCall(clearCall_);
        clicksInRow = 0;
        ShowAccessWindow();
    }
}

void HiddenInformation::ClearCountClicks() { clicksInRow = 0; }

void HiddenInformation::OnDestroy() { DelayedCallHandler::StopDelayedCall(clearCall_); }

void HiddenInformation::VisitFields(engine::FieldVisitor& v) {
    PointerClickBase::VisitFields(v);
    v.Field("active", active);
}

// Order matters here: the name is read while the old scene is still loaded, the new scene is made
// active, and only then is the old one unloaded.
void HiddenInformation::ShowAccessWindow() {
    engine::Scene previous = engine::SceneManager::GetActiveScene();
    std::string remembered = previous.name();
    // The menu scene becomes active first: what is made below joins it, not the scene being unloaded.
    engine::Scene menu = engine::SceneManager::CreateScene("HiddenMenu");
    engine::SceneManager::SetActiveScene(menu);
    if (previous.IsValid()) engine::SceneManager::UnloadSceneAsync(previous);

    // The new scene is empty, so it needs a camera and an audio listener of its own.
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->AddComponent<engine::AudioListener>();
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(engine::Color32{140, 57, 57, 255});

    // A gate still open from an earlier call goes now: its buttons point at the window replaced below.
    if (accessWindow) accessWindow->DestroyWindow();
    // The editor goes straight to the menu. Elsewhere the gate is given the remembered name and
    // ShowWindow as its callback.
    if (EditorBridge::isEditor) {
        ShowWindow(remembered);
        return;
    }
    accessWindow = std::make_shared<AccessWindow>(
        KIVSettings::settings().hidden_menu_access_code, [](const std::string& scene) { ShowWindow(scene); },
        remembered, true);
}

// Replaces a window that is already open. Its canvas is the parent of baseTran, so destroying that
// parent removes the old menu whole; without a parent only the base object goes.
void HiddenInformation::ShowWindow(const std::string& backToSceneName) {
    if (hiddenWindow && hiddenWindow->baseTran) {
        engine::Transform* canvas = hiddenWindow->baseTran->parent();
        engine::Destroy(canvas ? canvas->gameObject() : hiddenWindow->baseObject.get());
    }
    // The assignment lets go of the old window. Once nobody else holds it, its token expires and a
    // build routine still under way ends at its next check.
    hiddenWindow = std::make_shared<HiddenWindow>(backToSceneName);
}

// Subscribers of onCreateGUI are dropped too, so they have to subscribe again after a reset.
void HiddenInformation::Reset() {
    accessWindow = nullptr;
    hiddenWindow = nullptr;
    onCreateGUI.clear();
}

ENGINE_RESET_HOOK(HiddenInformation, &HiddenInformation::Reset);
ENGINE_REGISTER_COMPONENT(HiddenInformation);

// --- The menu window

HiddenInformation::HiddenWindow::HiddenWindow(std::string backTo, engine::RectTransform* canvas)
    : CanvasConstructor("HiddenMenu", canvas ? canvas : CreateSimpleCanvas()), backToSceneName(std::move(backTo)) {
    // A canvas made just now may not have been laid out yet; the update makes the height read
    // below a real one.
    engine::Canvas::ForceUpdateCanvases();
    const float canvasHeight = baseTran->rect().height;
    const float screenHeight = static_cast<float>(std::max(1, engine::Screen::height()));
    // Turns the safe area's y from screen pixels into canvas units: 100 pixels on a 2000 pixel
    // screen become 50 on a canvas 1000 high. The screen height is at least 1, so the division is
    // always defined.
    safeAreaTopOffset = canvasHeight * (engine::Screen::safeArea().y / screenHeight);
    // The token and the root object are passed beside the window's address, since the routine can
    // outlive the window and must be able to find that out without touching it.
    CoroutineHandler::Start(Build(this, alive_, baseObject));
}

// After each wait both root and alive are checked before self is used, because the scene objects
// or the window may have gone in the meantime. A new step needs the same check after its own wait.
// buildStep goes up only when a step is complete.
engine::Routine HiddenInformation::HiddenWindow::Build(HiddenWindow* self, std::weak_ptr<int> alive,
                                                      engine::Ref<engine::GameObject> root) {
    // One step a frame, from the frame after the window was made; the window goes with its scene.
    co_await engine::NextFrame{};
    if (!root || alive.expired()) co_return;
    float h = self->safeAreaTopOffset + 5;
    // The container adds 0, so content starts at the offset plus 5: an offset of 50 gives 55, and
    // three lines of information then move the next part to 145.
    h = self->CreateMainContainer() + h;
    self->buildStep = 1;
    co_await engine::NextFrame{};
    if (!root || alive.expired()) co_return;
    self->FindExtensions();
    // Progress is shown by moving the bar's right anchor, to 0.4, 0.5 and 0.7 as the steps finish.
    if (self->loadProgressRect) self->loadProgressRect->SetAnchorMax({0.4f, 0.5f});
    self->buildStep = 2;
    co_await engine::NextFrame{};
    if (!root || alive.expired()) co_return;
    h = self->AddInfoText(h);
    // The content is resized after each part that adds height, so the scroll range covers what has
    // been built so far.
    if (self->mainContentTran) self->mainContentTran->SetSizeDelta({-rightScrollOffset, h});
    if (self->loadProgressRect) self->loadProgressRect->SetAnchorMax({0.5f, 0.5f});
    self->buildStep = 3;
    co_await engine::NextFrame{};
    if (!root || alive.expired()) co_return;
    h = self->AddControlRows(h);
    if (self->mainContentTran) self->mainContentTran->SetSizeDelta({-rightScrollOffset, h});
    if (self->loadProgressRect) self->loadProgressRect->SetAnchorMax({0.7f, 0.5f});
    self->buildStep = 4;
    co_await engine::NextFrame{};
    if (!root || alive.expired()) co_return;
    h = self->AddBlocks(h);
    if (self->mainContentTran) self->mainContentTran->SetSizeDelta({-rightScrollOffset, h});
    // The bar's parent is the loading overlay, so both disappear together.
    if (self->loadProgressRect) engine::Destroy(self->loadProgressRect->parent()->gameObject());
    self->buildStep = 5;
}

// Builds the frame the later steps fill: background, scroll view, scrollbar and loading overlay.
// It sets mainContentTran, which the later steps use as their parent, and returns 0 because none
// of this takes up content height.
float HiddenInformation::HiddenWindow::CreateMainContainer() {
    baseObject->AddComponent<engine::Image>()->SetColor(engine::Color{0.0f, 0.208f, 0.208f, 1.0f});
    engine::RectTransform* view = nullptr;
    engine::RectTransform* content = AddRectView(baseTran, 1000, view);
    const engine::Rect safe = engine::Screen::safeArea();
    const float width = static_cast<float>(std::max(1, engine::Screen::width()));
    // Anchors are fractions of the screen width: a safe area from 100 to 1900 on a 2000 pixel
    // screen gives 0.05 and 0.95. Only the sides are inset here; the vertical offset comes in
    // through the starting height in Build.
    view->SetAnchorMin({safe.x / width, 0.0f});
    view->SetAnchorMax({(safe.x + safe.width) / width, 1.0f});
    view->SetSizeDelta({0, 0});
    view->SetAnchoredPosition({0, 0});
    // The shift is half of rightScrollOffset, the width Build takes off the content to make room
    // for the scrollbar.
    content->SetAnchoredPosition({-12.5f, 0});
    mainContentTran = content;
    mainScrollRect = view->GetComponent<engine::ScrollRect>();

    engine::RectTransform* scrollTran = nullptr;
    AddObject("Scroll", view, scrollTran, engine::Vector4{1, 0, 1, 1}, engine::Rect{0, 0, rightScrollOffset, 0}, 1.0f, 0.5f);
    scrollTran->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color{1, 1, 1, 0.7f});
    auto* bar = scrollTran->gameObject()->AddComponent<engine::Scrollbar>();
    bar->direction = engine::Scrollbar::Direction::BottomToTop;
    engine::RectTransform* handle = nullptr;
    AddObject("Handle", scrollTran, handle, engine::Vector4{0, 0, 0, 0}, engine::Rect{0, 0, 0, 0}, 0.5f, 0.5f);
    auto* handleImage = handle->gameObject()->AddComponent<engine::Image>();
    handleImage->SetColor(engine::Color{0.63f, 1, 0.63f, 1});
    bar->handleRect = handle;
    bar->targetGraphic = handleImage;
    if (mainScrollRect) {
        mainScrollRect->SetVerticalScrollbar(bar);
        mainScrollRect->verticalScrollbarVisibility = engine::ScrollRect::ScrollbarVisibility::AutoHide;
    }

    engine::RectTransform* loading = nullptr;
    AddObject("Loading", view, loading, engine::Vector4{0, 0, 1, 1}, engine::Rect{0, 0, 0, 0}, 0.5f, 0.5f);
    loading->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color{0.6f, 0.6f, 0.6f, 0.7f});
    engine::RectTransform* progress = nullptr;
    AddObject("Progress", loading, progress, engine::Vector4{0.1f, 0.5f, 0.2f, 0.5f},
              engine::Rect{0, 0, 0, singleControllLineHeight}, 0.5f, 0.5f);
    progress->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color{0.3f, 1, 0.3f, 1});
    loadProgressRect = progress;
    return 0;
}

// Takes a snapshot in the order Collect returns, and that order is the order of attaching. The
// priority is stored but not sorted by here.
void HiddenInformation::HiddenWindow::FindExtensions() {
    extensions.clear();
    for (auto& e : Utility::HiddenMenuExtensions::Collect()) extensions.push_back(Extension{e.type, e.priority, e});
}

// Each extension runs in its own try block, so a failing one is logged and left out of the count
// while the rest still attach. An entry whose method does not match its kind ends up here as well,
// since std::get throws std::bad_variant_access. GUI lines use the count to reserve height.
int HiddenInformation::HiddenWindow::AttachExtensions(HiddenMenuExtension kind,
                                                      const std::function<void(const Extension&)>& call) {
    int attached = 0;
    for (const Extension& e : extensions) {
        if (e.type != kind) continue;
        try {
            call(e);
            ++attached;
        } catch (const std::exception& ex) {
            CatchedException::Log(std::string("Hidden menu attach ") + Utility::HiddenMenuExtensionName(kind) +
                                      " extension failed. Target: " + e.entry.Target(),
                                  ex);
        } catch (...) {
            engine::Log::Exception(std::string("Hidden menu attach ") + Utility::HiddenMenuExtensionName(kind) +
                                       " extension failed. Target: " + e.entry.Target(),
                                   "");
        }
    }
    return attached;
}

float HiddenInformation::HiddenWindow::AddInfoText(float h) {
    engine::Text* text = AddText(mainContentTran.get(), engine::Vector2{0, 1}, engine::Vector2{1, 1}, 0);
    text->alignment = engine::TextAnchor::UpperCenter;
    text->SetColor(engine::Color{1, 1, 1, 1});
    text->resizeTextForBestFit = true;
    text->resizeTextMaxSize = 30;
    auto* rt = static_cast<engine::RectTransform*>(text->transform());
    rt->SetPivot({0.5f, 1.0f});
    rt->SetAnchoredPosition({0, -h});
    text->gameObject()->AddComponent<engine::Outline>();

    std::ostringstream s;
    s << engine::Application::identifier() << ": <b>" << engine::Application::version() << "</b>\n"
      << engine::Application::engineName << ": <b>" << engine::Application::engineVersion << "</b> Prototype: <b>"
      << ConstSettings::version << "</b>\nCore: " << engine::SystemInfo::processorCount() << "x"
      << engine::SystemInfo::processorFrequency() << "hz " << engine::SystemInfo::operatingSystem()
      << " RAM: " << engine::SystemInfo::systemMemorySize() << " GPU: " << engine::SystemInfo::graphicsMemorySize()
      << "\n";
    std::string info = s.str();
    // Extensions get the text before it is measured, so lines they add are included in the height.
    AttachExtensions(HiddenMenuExtension::BuildInfo, [&](const Extension& e) {
        std::get<Utility::BuildInfoMethod>(e.entry.method)(info);
    });
    // A newline at the end would be counted as one more, empty line.
    if (!info.empty() && info.back() == '\n') info.pop_back();
    text->SetText(info);
    // Allows 30 units per line, and there is one line more than there are newlines: two newlines
    // give 90. Wrapped lines are not counted; best fit shrinks the text to the box instead.
    const float height = 30.0f * static_cast<float>(1 + std::count(info.begin(), info.end(), '\n'));
    rt->SetSizeDelta({0, height});
    return h + height;
}

// Stacks the fixed buttons, the utility rows, the subscribers' rows and the GUI lines in one
// column, and adds up the height alongside. The sum has to follow what is really added, because
// AddBlocks starts at the value returned.
float HiddenInformation::HiddenWindow::AddControlRows(float h) {
    engine::VerticalLayoutGroup* column = AddVertical(mainContentTran.get());
    auto* columnTran = static_cast<engine::RectTransform*>(column->transform());
    columnTran->SetAnchoredPosition({0, -h});
    column->spacing = 0;

    auto* first = AddHorizontal(columnTran);
    auto* firstTran = static_cast<engine::RectTransform*>(first->transform());
    AddButton(firstTran, "Rate app", Action([this] { OpenRateAppURL(); }));
    AddToggle(firstTran, "Test Helper", TestHelper::Exists(),
              Handler<void(ChangeToggle*, bool)>([this](ChangeToggle*, bool on) { ToggleTestHelper(on); }));
    AddButton(firstTran, "Clear data", Action([this] { ClearData(); }));
    AddButton(firstTran, "Close", Action([this] { CloseWindow(); }));
    float height = singleControllLineHeight;

    // A landscape screen fits seven utility items in a row, any other four.
    const int perRow = engine::Screen::width() > engine::Screen::height() ? 7 : 4;
    int attached = 0;
    engine::RectTransform* row = firstTran;
    for (const Extension& e : extensions) {
        if (e.type != HiddenMenuExtension::Utility) continue;
        // A row is made only when an item needs it, so no utilities means no extra row. In
        // portrait, nine that attach open rows at 0, 4 and 8, which adds 210 to the height.
        if (attached % perRow == 0) {
            row = static_cast<engine::RectTransform*>(AddHorizontal(columnTran)->transform());
            height += singleControllLineHeight;
        }
        try {
            std::get<Utility::RowMethod>(e.entry.method)(row);
            ++attached;
        } catch (const std::exception& ex) {
            CatchedException::Log("Hidden menu attach Utility extension failed. Target: " + e.entry.Target(), ex);
        }
    }
    if (!onCreateGUI.empty()) {
        try {
            // Runs over a copy, so a subscriber may change the list while it is being called. One
            // try block covers the whole round: a throw skips the subscribers after it.
            for (auto& handler : std::vector(onCreateGUI))
                if (handler) handler(columnTran);
            height += singleControllLineHeight * static_cast<float>(onCreateGUI.size());
        } catch (const std::exception& ex) {
            CatchedException::Log("HiddenInformation onCreateGUI", ex);
        }
    }
    int lines = AttachExtensions(HiddenMenuExtension::GUILine, [&](const Extension& e) {
        std::get<Utility::RowMethod>(e.entry.method)(columnTran);
    });
    height += singleControllLineHeight * static_cast<float>(lines);

    // The size can be set only now that all rows are counted. With the anchors and pivot at the
    // top, the column spans the content's width and hangs down from -h.
    columnTran->SetAnchorMin({0, 1});
    columnTran->SetAnchorMax({1, 1});
    columnTran->SetPivot({0, 1});
    columnTran->SetSizeDelta({0, height});
    columnTran->SetAnchoredPosition({0, -h});
    return h + height;
}

// Blocks choose their own height: each gets the current bottom and returns the new one. If a block
// throws, h is not assigned and the next block starts at the same place.
float HiddenInformation::HiddenWindow::AddBlocks(float h) {
    AttachExtensions(HiddenMenuExtension::GUIBlock, [&](const Extension& e) {
        h = std::get<Utility::BlockMethod>(e.entry.method)(mainContentTran.get(), h);
    });
    return h;
}

void HiddenInformation::HiddenWindow::OpenRateAppURL() { Services::InAppReview::Launch(); }

// Safe to repeat: switching on adds no second helper, and switching off without one does nothing.
void HiddenInformation::HiddenWindow::ToggleTestHelper(bool on) {
    if (on) {
        if (!TestHelper::Exists()) ServiceContainer::AddComponent<TestHelper>();
    } else if (TestHelper* helper = TestHelper::Find()) {
        engine::Destroy(helper);
    }
}

// Deletes all stored preferences of the game, not just values that belong to the menu.
void HiddenInformation::HiddenWindow::ClearData() { engine::PlayerPrefs::DeleteAll(); }

// The OnClosed extensions run before the load is requested, while the menu is still there. Their
// exceptions are caught in AttachExtensions, so a failing one does not block the way back.
void HiddenInformation::HiddenWindow::CloseWindow() {
    AttachExtensions(HiddenMenuExtension::OnClosed, [](const Extension& e) {
        std::get<Utility::ClosedMethod>(e.entry.method)();
    });
    auto op = engine::SceneManager::LoadSceneAsync(backToSceneName);
    // The event system is checked only once the scene has loaded, as that scene may bring its own.
    // Without an operation there is nothing to wait for.
    if (op) op->completed.Add([](engine::AsyncOperation&) { CreateEventSystemIfNotExist(); });
}

}  // namespace KIV
