// UI costs: layout + raycast of a 1280x720 canvas with 300 widgets and 100
// texts; drawing it with the software renderer next to raw SDL calls for the
// same quads and glyph runs (half the panels use grid layout); changing a 50-character label and laying it
// out.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderContext.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

struct Scene {
    std::unique_ptr<TestWorld> world;
    Canvas* canvas = nullptr;
    EventSystem* es = nullptr;

    Scene() {
        world = std::make_unique<TestWorld>();
        es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        auto* go = GameObject::Create("Canvas");
        canvas = go->AddComponent<Canvas>();
        go->AddComponent<GraphicRaycaster>();
        // 20 panels of 15 widgets (300 images, a third of them buttons) and 100 texts.
        int made = 0, texts = 0;
        for (int p = 0; p < 20; ++p) {
            auto* panel = GameObject::Create("Panel");
            auto* prt = EnsureRectTransform(panel);
            prt->SetParent(canvas->transform(), false);
            prt->SetAnchors({(p % 5) / 5.0f, (p / 5) / 4.0f}, {(p % 5 + 1) / 5.0f, (p / 5 + 1) / 4.0f});
            prt->SetSizeDelta({-8, -8});
            // Half the panels lay their widgets out with a grid group.
            if (p % 2 == 0) {
                auto* grid = panel->AddComponent<GridLayoutGroup>();
                grid->cellSize = {44, 52};
                grid->spacing = {4, 4};
                grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
                grid->constraintCount = 5;
            }
            for (int i = 0; i < 15 && made < 300; ++i, ++made) {
                auto* w = GameObject::Create("Widget");
                auto* rt = EnsureRectTransform(w);
                rt->SetParent(prt, false);
                rt->SetAnchors({(i % 5) / 5.0f, (i / 5) / 3.0f}, {(i % 5 + 1) / 5.0f, (i / 5 + 1) / 3.0f});
                rt->SetSizeDelta({-4, -4});
                auto* img = w->AddComponent<Image>();
                img->SetColor({0.2f + 0.01f * i, 0.3f, 0.5f, 1});
                if (i % 3 == 0) w->AddComponent<Button>();
                if (texts < 100 && i % 3 == 1) {
                    auto* t = GameObject::Create("Label");
                    auto* trt = EnsureRectTransform(t);
                    trt->SetParent(rt, false);
                    trt->SetAnchors({0, 0}, {1, 1});
                    trt->SetSizeDelta({0, 0});
                    auto* text = t->AddComponent<Text>();
                    text->SetText("Item " + std::to_string(texts));
                    text->fontSize = 14;
                    text->alignment = TextAnchor::MiddleCenter;
                    text->SetColor({1, 1, 1, 1});
                    ++texts;
                }
            }
        }
        world->Step();
    }
};

Scene& GetScene() {
    static Scene s;
    return s;
}

void BM_LayoutAndRaycast(benchmark::State& state) {
    Scene& s = GetScene();
    PointerEventData data;
    std::vector<RaycastResult> hits;
    float x = 0;
    for (auto _ : state) {
        Canvas::ForceUpdateCanvases();
        data.position = {std::fmod(x += 37.0f, 1280.0f), 300};
        s.es->RaycastAll(data, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["items"] = static_cast<double>(s.canvas->items().size());
}
BENCHMARK(BM_LayoutAndRaycast)->Unit(benchmark::kMicrosecond);

void BM_DrawCanvas_UI(benchmark::State& state) {
    Scene& s = GetScene();
    OffscreenTarget target(1280, 720);
    RenderContext ctx(target.renderer(), 1280, 720, target.deviceId());
    Canvas::ForceUpdateCanvases();
    for (auto _ : state) {
        ctx.Clear({0, 0, 0, 1});
        s.canvas->Draw(ctx);
    }
}
BENCHMARK(BM_DrawCanvas_UI)->Unit(benchmark::kMicrosecond);

// The same rectangles and glyph runs, straight through SDL.
void BM_DrawCanvas_RawSDL(benchmark::State& state) {
    Scene& s = GetScene();
    OffscreenTarget target(1280, 720);
    RenderContext ctx(target.renderer(), 1280, 720, target.deviceId());
    SDL_Renderer* r = target.renderer();
    Canvas::ForceUpdateCanvases();
    struct Quad {
        SDL_Texture* tex;
        SDL_FRect dst;
        SDL_Color color;
    };
    std::vector<Quad> quads;
    std::vector<std::shared_ptr<Texture2D>> keep;
    auto toColor = [](Color c) {
        return SDL_Color{static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                         static_cast<Uint8>(c.b * 255), static_cast<Uint8>(c.a * 255)};
    };
    for (const CanvasItem& item : s.canvas->items()) {
        Rect lr = item.graphic->rectTransform()->rect();
        Vector2 a = item.matrix.Apply({lr.xMin(), lr.yMin()}), b = item.matrix.Apply({lr.xMax(), lr.yMax()});
        if (auto* text = dynamic_cast<Text*>(item.graphic)) {
            Font* f = text->EffectiveFont();
            for (const LaidRun& run : text->layout().runs) {
                auto tex = f->RenderRun(run.utf8, run.pixelSize, FontStyle::Normal);
                if (!tex) continue;
                keep.push_back(tex);
                float x0 = a.x + std::round(run.x),
                      top = b.y - std::round(run.baseline - f->ascent(run.pixelSize));
                quads.push_back(
                    {ctx.DeviceTexture(*tex),
                     {x0, 720 - top, static_cast<float>(tex->width()), static_cast<float>(tex->height())},
                     toColor(run.color)});
            }
        } else {
            quads.push_back(
                {nullptr, {a.x, 720 - b.y, b.x - a.x, b.y - a.y}, toColor(item.graphic->color())});
        }
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Quad& q : quads) {
            if (q.tex) {
                SDL_SetTextureColorMod(q.tex, q.color.r, q.color.g, q.color.b);
                SDL_SetTextureAlphaMod(q.tex, q.color.a);
                SDL_SetTextureBlendMode(q.tex, SDL_BLENDMODE_BLEND);
                SDL_RenderCopyF(r, q.tex, nullptr, &q.dst);
            } else {
                SDL_SetRenderDrawColor(r, q.color.r, q.color.g, q.color.b, q.color.a);
                SDL_RenderFillRectF(r, &q.dst);
            }
        }
        SDL_RenderFlush(r);
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_DrawCanvas_RawSDL)->Unit(benchmark::kMicrosecond);

void BM_LabelChangeAndLayout(benchmark::State& state) {
    Scene& s = GetScene();
    auto* go = GameObject::Create("Label50");
    auto* rt = EnsureRectTransform(go);
    rt->SetParent(s.canvas->transform(), false);
    rt->SetSizeDelta({600, 60});
    auto* text = go->AddComponent<Text>();
    text->fontSize = 18;
    const std::string a = "The quick brown fox jumps over the lazy dog 012345";
    const std::string b = "Pack my box with five dozen liquor jugs, 98765 ok!";
    Canvas::ForceUpdateCanvases();
    bool flip = false;
    for (auto _ : state) {
        text->SetText((flip = !flip) ? a : b);
        benchmark::DoNotOptimize(text->layout().runs.data());
    }
}
BENCHMARK(BM_LabelChangeAndLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
