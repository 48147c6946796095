// The stand-in SDK draws its ads in an overlay pass above everything the game draws, looking like the
// ads a children's game gets: a framed banner strip with an "Ad" badge, a label and a play button at
// each visible banner's place; while an interstitial or rewarded ad is up, a full-screen card with the
// advertised game's name, a countdown (bar and seconds left) and a big close button.
//
// The texts are settings "ads": "banner_label", "fullscreen_title", "fullscreen_text",
// "rewarded_text".

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Graphics.h"
#include "outside/ads/MediationSdk.h"
#include "outside/common/Dispatch.h"
#include "outside/common/Settings.h"

namespace outside::ads {
namespace {

using engine::Color;
using engine::RenderContext;

struct Texts {
    std::uint64_t generation = ~0ull;
    std::string banner, title, text, rewarded;
};

const Texts& texts() {
    static Texts t;
    if (t.generation == Settings::generation()) return t;
    nlohmann::json sec = Settings::Section("ads");
    t.generation = Settings::generation();
    t.banner = GetString(sec, "ads", "banner_label", "Bubble Zoo: fun for kids!");
    t.title = GetString(sec, "ads", "fullscreen_title", "Bubble Zoo");
    t.text = GetString(sec, "ads", "fullscreen_text", "Pop the bubbles and free the animals!");
    t.rewarded = GetString(sec, "ads", "rewarded_text", "Watch to the end for a star");
    return t;
}

// A line of text fitted into the box (shrunk to fit its width), centred.
void DrawLabel(RenderContext& ctx, const std::string& text, const Rect& box, Color color, bool bold = true) {
    auto font = engine::Font::GetBuiltin();
    if (!font || !font->valid() || text.empty() || box.height < 4) return;
    const engine::FontStyle style = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    int size = std::max(6, static_cast<int>(box.height * 0.7f));
    int width = font->MeasureWidth(text, size, style);
    if (width > box.width && width > 0) size = std::max(6, static_cast<int>(size * box.width / width));
    auto run = font->RenderRun(text, size, style);
    if (!run) return;
    const float w = static_cast<float>(run->width()), h = static_cast<float>(run->height());
    ctx.DrawTexture(run.get(), Rect(0, 0, 1, 1),
                    Rect(box.x + (box.width - w) / 2, box.y + (box.height - h) / 2, w, h), color);
}

void DrawBanner(RenderContext& ctx, const Rect& r) {
    const float frame = std::max(2.0f, r.height * 0.06f);
    ctx.DrawRect(r, Color(1.0f, 0.96f, 0.84f, 1));                      // warm cream
    ctx.DrawRectOutline(r, Color(1.0f, 0.54f, 0.24f, 1), frame);         // orange frame
    const float pad = frame * 2;
    // The "Ad" badge at the left.
    Rect badge(r.x + pad, r.y + r.height * 0.25f, r.height * 0.7f, r.height * 0.5f);
    ctx.DrawRect(badge, Color(1.0f, 0.79f, 0.24f, 1));
    DrawLabel(ctx, "Ad", badge, Color(0.25f, 0.2f, 0.1f, 1));
    // The play button at the right.
    Rect play(r.x + r.width - pad - r.height * 1.2f, r.y + r.height * 0.18f, r.height * 1.2f, r.height * 0.64f);
    ctx.DrawRect(play, Color(0.3f, 0.75f, 0.3f, 1));
    DrawLabel(ctx, "Play", play, Color(1, 1, 1, 1));
    // The label between them.
    float left = badge.x + badge.width + pad, right = play.x - pad;
    DrawLabel(ctx, texts().banner, Rect(left, r.y + r.height * 0.2f, right - left, r.height * 0.6f),
              Color(0.16f, 0.23f, 0.48f, 1));
}

void DrawFullscreen(RenderContext& ctx) {
    const float w = static_cast<float>(ctx.width()), h = static_cast<float>(ctx.height());
    const bool rewarded = MediationSdk::fullscreenType() == AdType::Rewarded;
    ctx.DrawRect(Rect(0, 0, w, h), rewarded ? Color(0.45f, 0.33f, 0.75f, 1) : Color(0.36f, 0.72f, 0.95f, 1),
                 engine::BlendMode::Opaque);
    // The card with the advertised game.
    Rect card(w * 0.15f, h * 0.14f, w * 0.7f, h * 0.68f);
    const float frame = std::max(4.0f, std::min(w, h) * 0.012f);
    ctx.DrawRect(card, Color(1.0f, 0.98f, 0.92f, 1));
    ctx.DrawRectOutline(card, Color(1.0f, 0.62f, 0.2f, 1), frame);
    const Texts& t = texts();
    DrawLabel(ctx, t.title, Rect(card.x, card.y + card.height * 0.72f, card.width, card.height * 0.2f),
              Color(0.9f, 0.35f, 0.2f, 1));
    DrawLabel(ctx, rewarded ? t.rewarded : t.text,
              Rect(card.x + card.width * 0.05f, card.y + card.height * 0.58f, card.width * 0.9f, card.height * 0.1f),
              Color(0.16f, 0.23f, 0.48f, 1), false);
    // Three bubbles as the game's picture.
    const Color bubble[3] = {Color(0.98f, 0.5f, 0.6f, 1), Color(0.5f, 0.85f, 0.45f, 1), Color(1.0f, 0.8f, 0.3f, 1)};
    for (int i = 0; i < 3; ++i) {
        float d = card.height * 0.2f;
        Rect b(card.x + card.width * (0.25f + 0.25f * i) - d / 2, card.y + card.height * 0.3f, d, d);
        ctx.DrawRect(b, bubble[i]);
        ctx.DrawRectOutline(b, Color(1, 1, 1, 1), frame * 0.6f);
    }
    // Countdown: a bar along the top and the seconds left on the card.
    const double left = MediationSdk::fullscreenRemaining();
    const double total = std::max(0.001, MediationSdk::fullscreenDuration());
    const float bar = std::max(8.0f, h * 0.015f);
    ctx.DrawRect(Rect(0, h - bar, w, bar), Color(1, 1, 1, 0.35f));
    ctx.DrawRect(Rect(0, h - bar, w * static_cast<float>(std::clamp(left / total, 0.0, 1.0)), bar),
                 Color(1.0f, 0.82f, 0.2f, 1));
    DrawLabel(ctx, std::to_string(static_cast<int>(std::ceil(left))),
              Rect(card.x, card.y + card.height * 0.06f, card.width, card.height * 0.18f), Color(0.3f, 0.3f, 0.3f, 1));
    // The big close button.
    if (MediationSdk::closeButtonVisible()) {
        Rect b = MediationSdk::closeButtonRect();
        ctx.DrawRect(b, Color(0.95f, 0.3f, 0.3f, 1));
        ctx.DrawRectOutline(b, Color(1, 1, 1, 1), std::max(3.0f, b.width * 0.06f));
        const float m = b.width * 0.28f, t2 = std::max(4.0f, b.width * 0.1f);
        ctx.DrawLine({b.x + m, b.y + m}, {b.x + b.width - m, b.y + b.height - m}, Color(1, 1, 1, 1), t2);
        ctx.DrawLine({b.x + m, b.y + b.height - m}, {b.x + b.width - m, b.y + m}, Color(1, 1, 1, 1), t2);
    }
}

void Draw(RenderContext& ctx) {
    for (const Rect& r : MediationSdk::VisibleBannerRects()) DrawBanner(ctx, r);
    if (MediationSdk::fullscreenVisible()) DrawFullscreen(ctx);
}

const bool g_hooks = [] {
    RegisterInit([] { engine::Graphics::AddOverlayPass(30000, &Draw); });
    return true;
}();

}  // namespace
}  // namespace outside::ads
