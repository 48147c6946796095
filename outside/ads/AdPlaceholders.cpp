// The stand-in SDK draws its ads as plain placeholders in an overlay pass above
// everything the game draws: a banner strip at each visible banner's place, and
// a full page with a countdown bar, the seconds left and a close button while an
// interstitial or rewarded ad is up.

#include <cmath>

#include "engine/render/Graphics.h"
#include "outside/ads/MediationSdk.h"
#include "outside/common/Dispatch.h"

namespace outside::ads {
namespace {

using engine::Color;
using engine::RenderContext;

// Seven-segment digit: segments a..g as bits 0..6.
constexpr int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void DrawDigit(RenderContext& ctx, int digit, float x, float y, float h, Color c) {
    float w = h * 0.55f, t = std::max(2.0f, h * 0.12f);
    int bits = kSegments[digit % 10];
    auto seg = [&](int i, Rect r) {
        if (bits & (1 << i)) ctx.DrawRect(r, c);
    };
    seg(0, Rect(x, y + h - t, w, t));              // a (top)
    seg(1, Rect(x + w - t, y + h / 2, t, h / 2));  // b
    seg(2, Rect(x + w - t, y, t, h / 2));          // c
    seg(3, Rect(x, y, w, t));                      // d (bottom)
    seg(4, Rect(x, y, t, h / 2));                  // e
    seg(5, Rect(x, y + h / 2, t, h / 2));          // f
    seg(6, Rect(x, y + h / 2 - t / 2, w, t));      // g (middle)
}

void DrawNumber(RenderContext& ctx, int value, float cx, float y, float h, Color c) {
    std::string text = std::to_string(std::max(0, value));
    float w = h * 0.55f, gap = h * 0.2f;
    float total = text.size() * w + (text.size() - 1) * gap;
    float x = cx - total / 2;
    for (char ch : text) {
        DrawDigit(ctx, ch - '0', x, y, h, c);
        x += w + gap;
    }
}

void Draw(RenderContext& ctx) {
    for (const Rect& r : MediationSdk::VisibleBannerRects()) {
        ctx.DrawRect(r, Color(0.93f, 0.93f, 0.86f, 1));
        ctx.DrawRectOutline(r, Color(0.35f, 0.35f, 0.35f, 1), 2);
        ctx.DrawLine({r.x, r.y}, {r.x + r.width, r.y + r.height}, Color(0.7f, 0.7f, 0.7f, 1));
        ctx.DrawLine({r.x, r.y + r.height}, {r.x + r.width, r.y}, Color(0.7f, 0.7f, 0.7f, 1));
    }
    if (!MediationSdk::fullscreenVisible()) return;
    float w = static_cast<float>(ctx.width()), h = static_cast<float>(ctx.height());
    bool rewarded = MediationSdk::fullscreenType() == AdType::Rewarded;
    ctx.DrawRect(Rect(0, 0, w, h), rewarded ? Color(0.16f, 0.2f, 0.3f, 1) : Color(0.2f, 0.2f, 0.22f, 1),
                 engine::BlendMode::Opaque);
    // A framed "creative" in the middle.
    Rect card(w * 0.2f, h * 0.25f, w * 0.6f, h * 0.5f);
    ctx.DrawRect(card, Color(0.85f, 0.85f, 0.8f, 1));
    ctx.DrawRectOutline(card, Color(1, 1, 1, 1), 3);
    // Countdown: a bar along the top and the seconds left.
    double left = MediationSdk::fullscreenRemaining();
    ctx.DrawRect(Rect(0, h - 8, w * static_cast<float>(std::min(1.0, left / 30.0 + 0.0)), 8),
                 Color(1, 0.8f, 0.2f, 1));
    DrawNumber(ctx, static_cast<int>(std::ceil(left)), w / 2, card.y + card.height * 0.3f, card.height * 0.4f,
               Color(0.2f, 0.2f, 0.2f, 1));
    if (MediationSdk::closeButtonVisible()) {
        Rect b = MediationSdk::closeButtonRect();
        ctx.DrawRect(b, Color(0.1f, 0.1f, 0.1f, 0.85f));
        ctx.DrawRectOutline(b, Color(1, 1, 1, 1), 2);
        float m = b.width * 0.25f;
        ctx.DrawLine({b.x + m, b.y + m}, {b.x + b.width - m, b.y + b.height - m}, Color(1, 1, 1, 1), 3);
        ctx.DrawLine({b.x + m, b.y + b.height - m}, {b.x + b.width - m, b.y + m}, Color(1, 1, 1, 1), 3);
    }
}

const bool g_hooks = [] {
    RegisterInit([] { engine::Graphics::AddOverlayPass(30000, &Draw); });
    return true;
}();

}  // namespace
}  // namespace outside::ads
