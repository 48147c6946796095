// UI costs: layout + raycast of a 1280x720 canvas with 300 widgets and 100
// texts (half the panels use grid layout), and of 400 items in vertical and
// horizontal layout groups with text children (static, and with a label
// changing before every pass); drawing the first canvas with the
// software renderer next to raw SDL calls for the same quads and glyph runs, in
// one loop; the same screen as a static frame from the canvas cache against
// drawing it widget by widget; changing a 50-character label and laying it out.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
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
#include "BenchImages.h"

using namespace engine;

namespace {

// One world for every screen here (a world resets the engine's statics); the
// screen a benchmark measures is the only active one.
TestWorld& World() {
    static TestWorld w;
    return w;
}
std::vector<Canvas*>& Screens() {
    static std::vector<Canvas*> s;
    return s;
}
void Show(Canvas* c) {
    for (Canvas* o : Screens()) o->gameObject()->SetActive(o == c);
    World().Step();
}

// A screen: an event system and a canvas with a raycaster in the shared world.
struct BenchScreen {
    Canvas* canvas = nullptr;
    EventSystem* es = nullptr;
    BenchScreen() {
        World();
        es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        auto* go = GameObject::Create("Canvas");
        canvas = go->AddComponent<Canvas>();
        go->AddComponent<GraphicRaycaster>();
        Screens().push_back(canvas);
    }
};

struct Scene : BenchScreen {
    Scene() {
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
    }
};

Scene& GetScene() {
    static Scene s;
    Show(s.canvas);
    return s;
}

// 10 columns (vertical groups) of 20 rows; each row an image laying out its
// label with a horizontal group: 400 items, every text measured by its group.
struct GroupScene : BenchScreen {
    Text* firstLabel = nullptr;
    GroupScene() {
        int n = 0;
        for (int c = 0; c < 10; ++c) {
            auto* col = GameObject::Create("Column");
            auto* crt = EnsureRectTransform(col);
            crt->SetParent(canvas->transform(), false);
            crt->SetAnchors({c / 10.0f, 0}, {(c + 1) / 10.0f, 1});
            crt->SetSizeDelta({-6, -6});
            auto* v = col->AddComponent<VerticalLayoutGroup>();
            v->spacing = 3;
            v->childForceExpandHeight = false;
            for (int r = 0; r < 20; ++r, ++n) {
                auto* row = GameObject::Create("Row");
                auto* rrt = EnsureRectTransform(row);
                rrt->SetParent(crt, false);
                auto* img = row->AddComponent<Image>();
                img->SetColor({0.2f, 0.3f + 0.02f * r, 0.5f, 1});
                if (r % 2 == 0) row->AddComponent<Button>();
                auto* h = row->AddComponent<HorizontalLayoutGroup>();
                h->padding.left = h->padding.right = 4;
                auto* label = GameObject::Create("Label");
                EnsureRectTransform(label)->SetParent(rrt, false);
                auto* text = label->AddComponent<Text>();
                text->SetText("Recipe " + std::to_string(n));
                if (!firstLabel) firstLabel = text;
                text->fontSize = 14;
                text->alignment = TextAnchor::MiddleCenter;
                text->SetColor({1, 1, 1, 1});
            }
        }
    }
};

GroupScene& GetGroupScene() {
    static GroupScene s;
    Show(s.canvas);
    return s;
}

// changing: a label under the groups changes before every pass, so the canvas
// is laid out every time (with its inputs read before and after).
void LayoutAndRaycast(benchmark::State& state, const BenchScreen& s, Text* changing = nullptr) {
    PointerEventData data;
    std::vector<RaycastResult> hits;
    float x = 0;
    int runs = s.canvas->layoutRuns();
    bool flip = false;
    for (auto _ : state) {
        if (changing) changing->SetText((flip = !flip) ? "Recipe 0" : "Recipe 00");
        Canvas::ForceUpdateCanvases();
        data.position = {std::fmod(x += 37.0f, 1280.0f), 300};
        s.es->RaycastAll(data, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["items"] = static_cast<double>(s.canvas->items().size());
    // Unless a label changes, the layout is skipped after the first pass.
    state.counters["layouts"] = static_cast<double>(s.canvas->layoutRuns() - runs);
}

// Arg: the layout skip on (1) or off (0, laid out every pass).
void BM_LayoutAndRaycast(benchmark::State& state) {
    Canvas::SetLayoutSkipEnabled(state.range(0) != 0);
    LayoutAndRaycast(state, GetScene());
    Canvas::SetLayoutSkipEnabled(true);
}
BENCHMARK(BM_LayoutAndRaycast)->Arg(1)->Arg(0)->ArgName("skip")->Unit(benchmark::kMicrosecond);

void BM_LayoutAndRaycast_Groups(benchmark::State& state) {
    Canvas::SetLayoutSkipEnabled(state.range(0) != 0);
    LayoutAndRaycast(state, GetGroupScene());
    Canvas::SetLayoutSkipEnabled(true);
}
BENCHMARK(BM_LayoutAndRaycast_Groups)->Arg(1)->Arg(0)->ArgName("skip")->Unit(benchmark::kMicrosecond);

void BM_LayoutAndRaycast_GroupsChanging(benchmark::State& state) {
    GroupScene& s = GetGroupScene();
    Canvas::SetLayoutSkipEnabled(state.range(0) != 0);
    LayoutAndRaycast(state, s, s.firstLabel);
    Canvas::SetLayoutSkipEnabled(true);
    s.firstLabel->SetText("Recipe 0");
}
BENCHMARK(BM_LayoutAndRaycast_GroupsChanging)->Arg(1)->Arg(0)->ArgName("skip")->Unit(benchmark::kMicrosecond);

// The engine's canvas and the same rectangles and glyph runs straight through
// SDL, alternately in one loop; the images are compared once.
void BM_DrawCanvas_EngineVsRaw(benchmark::State& state) {
    Scene& s = GetScene();
    OffscreenTarget etarget(1280, 720);
    RenderContext ectx(etarget.renderer(), 1280, 720, etarget.deviceId());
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
        return SDL_Color{static_cast<Uint8>(c.r * 255 + 0.5f), static_cast<Uint8>(c.g * 255 + 0.5f),
                         static_cast<Uint8>(c.b * 255 + 0.5f), static_cast<Uint8>(c.a * 255 + 0.5f)};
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
    auto rawDraw = [&] {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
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
    };
    auto engineDraw = [&] {
        ectx.Clear({0, 0, 0, 1});
        s.canvas->Draw(ectx);
        SDL_RenderFlush(etarget.renderer());
    };
    // Drawn outside a frame: nothing before the canvas is described, so it is never cached here.
    Graphics::frameState().Reset();
    Graphics::frameState().MarkUnknown();
    rawDraw();
    engineDraw();
    state.counters["diff_pixels"] = static_cast<double>(DiffPixels(target, etarget));
    if (const char* dir = std::getenv("KIV_BENCH_PNG_DIR")) {
        FrameImage a{1280, 720, target.Pixels()}, b{1280, 720, etarget.Pixels()};
        a.SavePNG(std::string(dir) + "/ui_raw.png");
        b.SavePNG(std::string(dir) + "/ui_engine.png");
    }
    double rawSeconds = 0, engineSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        rawDraw();
        auto t1 = Clock::now();
        engineDraw();
        auto t2 = Clock::now();
        rawSeconds += std::chrono::duration<double>(t1 - t0).count();
        engineSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["quads"] = static_cast<double>(quads.size());
    state.counters["raw_ms"] = rawSeconds * 1e3 / state.iterations();
    state.counters["engine_ms"] = engineSeconds * 1e3 / state.iterations();
    state.counters["ratio"] = engineSeconds / rawSeconds;
}
BENCHMARK(BM_DrawCanvas_EngineVsRaw)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same full-screen canvas as whole frames (Graphics::DrawAll on one
// device). Each iteration: the frame after the cache was off (nothing asked
// for the frame's description yet), the frame after a change (described, drawn
// widget by widget), the next one (drawn and its picture taken), a static
// frame from the cache, and the frame with the cache off.
void BM_StaticScreen_CachedVsUncached(benchmark::State& state) {
    Scene& screen = GetScene();
    OffscreenTarget target(1280, 720);
    RenderContext ctx(target.renderer(), 1280, 720, target.deviceId());
    auto frame = [&] {
        Graphics::UpdateVisibility();
        Graphics::DrawAll(ctx);
        SDL_RenderFlush(target.renderer());
    };
    using Clock = std::chrono::steady_clock;
    double t[5] = {0, 0, 0, 0, 0};
    bool allCached = true;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            Canvas::SetDrawCacheEnabled(i != 4);
            auto t0 = Clock::now();
            frame();
            t[i] += std::chrono::duration<double>(Clock::now() - t0).count();
            if (i == 3) allCached = allCached && screen.canvas->drewFromCache();
        }
    }
    Canvas::SetDrawCacheEnabled(true);
    double n = static_cast<double>(state.iterations());
    state.counters["changed_ms"] = t[1] * 1e3 / n;
    state.counters["rebuild_ms"] = t[2] * 1e3 / n;
    state.counters["cached_ms"] = t[3] * 1e3 / n;
    state.counters["uncached_ms"] = t[4] * 1e3 / n;
    state.counters["changed_ratio"] = t[1] / t[4];
    state.counters["rebuild_ratio"] = t[2] / t[4];
    state.counters["from_cache"] = allCached ? 1 : 0;
}
BENCHMARK(BM_StaticScreen_CachedVsUncached)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
