// The engine's software-rendered frame against the raw SDL calls for the same
// draw list: a full-screen background and N alpha-blended sprites of S pixels,
// 20 of them rotated, at 1280x720, for S = 16 and 128 and N = 150, 1,000 and
// 5,000. EngineVsRaw times both alternately in one loop, compares the two
// images once (diff_pixels) and reports the ratio (target: at most 1.05).
// EngineVsRaw_OneMoving moves one sprite a pixel every frame, so the engine
// works out its whole draw list again each frame (no target: the cost of that).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "BenchImages.h"

using namespace engine;

namespace {

constexpr int kW = 1280, kH = 720, kRotated = 20;
constexpr float kPixelsPerUnit = 72.0f;  // a size-5 camera at 720 px shows 72 px a unit: sprites blit 1:1

struct Item {
    float x, y;   // centre in screen pixels, origin bottom-left
    float angle;  // degrees counter-clockwise
};

std::shared_ptr<Texture2D> MakeBackground() {
    auto t = std::make_shared<Texture2D>(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            t->SetPixel32(
                x, y, Color32(static_cast<std::uint8_t>(x / 5), static_cast<std::uint8_t>(y / 3), 160, 255));
    return t;
}

std::shared_ptr<Texture2D> MakeBall(int kSize) {
    auto t = std::make_shared<Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
            float a = std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * 2.0f, 0.0f, 0.8f);
            t->SetPixel32(
                x, y,
                Color32(230, static_cast<std::uint8_t>(80 + x), 60, static_cast<std::uint8_t>(a * 255)));
        }
    return t;
}

std::vector<Item> MakeItems(int kSprites) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> ux(64, kW - 64), uy(64, kH - 64), ua(5, 355);
    std::vector<Item> items(kSprites);
    for (int i = 0; i < kSprites; ++i) items[i] = {ux(rng), uy(rng), i < kRotated ? ua(rng) : 0.0f};
    return items;
}

// The raw list: textures uploaded once, then one copy per sprite.
struct RawScene {
    OffscreenTarget target{kW, kH};
    float nudge = 0;  // added to the first sprite's x
    SDL_Texture* bg = nullptr;
    SDL_Texture* ball = nullptr;
    int kSize;
    std::vector<Item> items;

    static SDL_Texture* Upload(SDL_Renderer* r, const Texture2D& t) {
        SDL_Texture* tex =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
        std::vector<std::uint32_t> buf(static_cast<std::size_t>(t.width()) * t.height());
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                Color32 p = t.GetPixel32(x, t.height() - 1 - y);
                buf[static_cast<std::size_t>(y) * t.width() + x] =
                    (std::uint32_t(p.a) << 24) | (std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b;
            }
        SDL_UpdateTexture(tex, nullptr, buf.data(), t.width() * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        return tex;
    }
    RawScene(int size, int count) : kSize(size), items(MakeItems(count)) {
        bg = Upload(target.renderer(), *MakeBackground());
        ball = Upload(target.renderer(), *MakeBall(size));
    }
    ~RawScene() {
        SDL_DestroyTexture(bg);
        SDL_DestroyTexture(ball);
    }
    void Draw() {
        SDL_Renderer* r = target.renderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_FRect full{0, 0, float(kW), float(kH)};
        SDL_RenderCopyF(r, bg, nullptr, &full);
        for (const Item& it : items) {
            SDL_FRect d{it.x - kSize / 2.0f + (&it == &items[0] ? nudge : 0.0f), kH - it.y - kSize / 2.0f,
                        float(kSize), float(kSize)};
            if (it.angle != 0.0f)
                SDL_RenderCopyExF(r, ball, nullptr, &d, -it.angle, nullptr, SDL_FLIP_NONE);
            else
                SDL_RenderCopyF(r, ball, nullptr, &d);
        }
    }
};

// The same list as a scene: a camera, a background sprite and N sprite renderers.
struct EngineScene {
    TestWorld world;
    OffscreenTarget target{kW, kH};
    Transform* first = nullptr;
    EngineScene(int kSize, int count) {
        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->SetOrthographicSize(5);
        auto bg = Sprite::Create(MakeBackground(), Rect(0, 0, kW, kH), {0.5f, 0.5f}, kPixelsPerUnit);
        auto ball = Sprite::Create(MakeBall(kSize), Rect(0, 0, kSize, kSize), {0.5f, 0.5f}, kPixelsPerUnit);
        GameObject* b = GameObject::Create("Background");
        auto* bsr = b->AddComponent<SpriteRenderer>();
        bsr->SetSprite(bg);
        bsr->SetSortingOrder(-1);
        int i = 0;
        for (const Item& it : MakeItems(count)) {
            GameObject* go = GameObject::Create("Ball");
            go->transform()->SetPosition(
                {(it.x - kW / 2.0f) / kPixelsPerUnit, (it.y - kH / 2.0f) / kPixelsPerUnit, 0});
            go->transform()->SetRotation(Quaternion::Euler(0, 0, it.angle));
            auto* sr = go->AddComponent<SpriteRenderer>();
            sr->SetSprite(ball);
            sr->SetSortingOrder(i++);
            if (!first) first = go->transform();
        }
        Draw();  // uploads the textures once, as the raw scene does
    }
    void Draw() {
        Graphics::UpdateVisibility();
        RenderContext ctx(target.renderer(), kW, kH, target.deviceId());
        Graphics::DrawAll(ctx);  // the camera clears, as SDL_RenderClear does for the raw list
    }
};


// Both, alternately, so machine noise hits them alike. Args: sprite size, count.
// With moving, the first sprite steps a pixel right and back on alternate frames.
void EngineVsRaw(benchmark::State& state, bool moving) {
    int size = static_cast<int>(state.range(0)), count = static_cast<int>(state.range(1));
    RawScene raw(size, count);
    EngineScene scene(size, count);
    auto step = [&] {
        if (!moving) return;
        raw.nudge = raw.nudge == 0 ? 1.0f : 0.0f;
        Vector3 p = scene.first->position();
        scene.first->SetPosition({p.x + (raw.nudge == 0 ? -1.0f : 1.0f) / kPixelsPerUnit, p.y, p.z});
    };
    step();
    raw.Draw();
    scene.Draw();
    state.counters["diff_pixels"] = static_cast<double>(DiffPixels(raw.target, scene.target));
    double rawSeconds = 0, engineSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        step();
        auto t0 = Clock::now();
        raw.Draw();
        auto t1 = Clock::now();
        scene.Draw();
        auto t2 = Clock::now();
        rawSeconds += std::chrono::duration<double>(t1 - t0).count();
        engineSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["raw_ms"] = rawSeconds * 1e3 / state.iterations();
    state.counters["engine_ms"] = engineSeconds * 1e3 / state.iterations();
    state.counters["ratio"] = engineSeconds / rawSeconds;
}
void BM_EngineVsRaw(benchmark::State& state) { EngineVsRaw(state, false); }
BENCHMARK(BM_EngineVsRaw)
    ->ArgsProduct({{16, 128}, {150, 1000, 5000}})
    ->ArgNames({"px", "sprites"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
void BM_EngineVsRaw_OneMoving(benchmark::State& state) { EngineVsRaw(state, true); }
BENCHMARK(BM_EngineVsRaw_OneMoving)
    ->ArgsProduct({{16}, {1000, 5000}})
    ->ArgNames({"px", "sprites"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
