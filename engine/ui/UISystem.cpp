// The UI subsystem's frame hooks: canvases are laid out and the pointer is
// turned into UI events right after the input state is updated; the debug
// layer's drawers run after LateUpdate; canvases and then the debug layer draw
// as overlay passes above every camera.

#include "engine/object/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DebugGUI.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

constexpr int kCanvasOverlayOrder = 100;
constexpr int kDebugOverlayOrder = 1000;

void InitUI() {
    Engine::AddPhaseHandler(
        FramePhase::Input,
        [] {
            Canvas::ForceUpdateCanvases();
            EventSystem::ProcessCurrent();
        },
        100, "UI events");
    Engine::AddPhaseHandler(
        FramePhase::LateUpdate, [] { DebugGUI::RunDrawers(); }, 1000, "Debug GUI");
    Graphics::AddOverlayPass(
        kCanvasOverlayOrder,
        [](RenderContext& ctx) {
            Canvas::ForceUpdateCanvases();
            for (Canvas* c : Canvas::SortedCanvases()) c->Draw(ctx);
        },
        true);
    Graphics::AddOverlayPass(kDebugOverlayOrder, [](RenderContext& ctx) { DebugGUI::Render(ctx); });
}

void ResetUI() { DebugGUI::Reset(); }

}  // namespace

ENGINE_SUBSYSTEM(UI, &InitUI, &ResetUI, 50);

}  // namespace engine
