/*
 * Plays a clip as a timed cover over the screen, using one state shared by the static calls and
 * the frame hooks. Play fills that state, the ticker adds up elapsed time and calls Finish when
 * the duration is reached or a stop was asked for, and the overlay pass draws while a clip is
 * playing. Finish is the one place that runs a completion, so natural ends, skips and replacements
 * all go through it.
 */
#include "outside/video/VideoPlayer.h"

#include <algorithm>
#include <memory>

#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "outside/common/Dispatch.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"

namespace outside::video {
namespace {

struct State {
    bool playing = false;
    std::string clip;
    double elapsed = 0;
    double duration = 0;
    bool stopRequested = false;
    std::function<void()> done;
    std::shared_ptr<engine::Texture2D> still;
    PlayOptions options;
};

// Created on first use and never deleted, so the hooks can reach it whatever the order of static
// setup and teardown.
State& st() {
    static State* s = new State;
    return *s;
}

void Finish(bool skipped) {
    State& s = st();
    if (!s.playing) return;
    s.playing = false;
    // The completion is taken out and playing is cleared before it runs, so it may call Play
    // itself without its new clip being wiped here.
    auto done = std::move(s.done);
    s.done = nullptr;
    s.still.reset();
    Recorder::Record("video", "Completed", {{"clip", s.clip}, {"skipped", skipped}});
    if (done) {
        try {
            done();
        } catch (...) {
            engine::Log::CurrentException("video completion");
        }
    }
}

// Where the still image goes on the screen for the clip's scale mode.
engine::Rect PictureRect(const State& s, const engine::Rect& screen) {
    // Needs a loaded still. A 1000x1000 still on a 1920x1080 screen gives sx 1.92 and sy 1.08:
    // AspectFit draws 1080x1080 at x 420, AspectFill 1920x1920 at y -420.
    const float w = static_cast<float>(s.still->width()), h = static_cast<float>(s.still->height());
    if (s.options.scale == ScaleMode::StretchToFill || w <= 0 || h <= 0) return screen;
    const float sx = screen.width / w, sy = screen.height / h;
    const float k = s.options.scale == ScaleMode::AspectFill ? std::max(sx, sy) : std::min(sx, sy);
    const float pw = w * k, ph = h * k;
    return engine::Rect(screen.x + (screen.width - pw) / 2, screen.y + (screen.height - ph) / 2, pw, ph);
}

// The initialiser runs for its side effects during static setup; the overlay pass is added later,
// from the init callback.
const bool g_hooks = [] {
    RegisterReset([] { VideoPlayer::Reset(); });
    Frame::AddTicker([](double dt) {
        State& s = st();
        if (!s.playing) return;
        s.elapsed += dt;
        if (s.stopRequested || s.elapsed >= s.duration) Finish(s.stopRequested);
    });
    RegisterInit([] {
        engine::Graphics::AddOverlayPass(31000, [](engine::RenderContext& ctx) {
            State& s = st();
            if (!s.playing) return;
            engine::Rect screen(0, 0, static_cast<float>(ctx.width()), static_cast<float>(ctx.height()));
            ctx.DrawRect(screen, s.options.background, engine::BlendMode::Opaque);
            if (s.still) ctx.DrawTexture(s.still.get(), engine::Rect(0, 0, 1, 1), PictureRect(s, screen), engine::Color(1, 1, 1, 1));
        });
    });
    return true;
}();

}  // namespace

double VideoPlayer::DurationOf(const std::string& path) {
    nlohmann::json sec = Settings::Section("video");
    double def = GetSeconds(sec, "video", "default_duration_s", 2.0);
    auto clips = sec.find("clips");
    if (clips != sec.end() && clips->is_object()) {
        auto it = clips->find(path);
        // An entry that is not a number counts as absent and falls through to the default.
        if (it != clips->end() && it->is_number()) return GetSeconds(*clips, "video.clips", path.c_str(), def);
    }
    return std::max(0.0, def);
}

void VideoPlayer::Play(const std::string& path, std::function<void()> onComplete) {
    Play(path, std::move(onComplete), PlayOptions{});
}

void VideoPlayer::Play(const std::string& path, std::function<void()> onComplete, const PlayOptions& options) {
    const engine::Color& bg = options.background;
    Recorder::Record("video", "Play",
                     {{"clip", path},
                      {"background", {bg.r, bg.g, bg.b, bg.a}},
                      {"controls_hidden", options.controlsHidden},
                      {"scale", static_cast<int>(options.scale)}});
    // Must come before the state is refilled: it records the old clip's name and runs the old
    // completion. It does nothing when idle.
    Finish(true);
    State& s = st();
    s.playing = true;
    s.clip = path;
    s.elapsed = 0;
    s.stopRequested = false;
    s.duration = DurationOf(path);
    s.done = std::move(onComplete);
    s.options = options;
    nlohmann::json sec = Settings::Section("video");
    std::string still = GetString(sec, "video", "still_image", "");
    if (!still.empty()) s.still = engine::Resources::Load<engine::Texture2D>(still);
}

void VideoPlayer::Stop() {
    Recorder::Record("video", "Stop");
    // Ignored when idle, so a late Stop cannot cut short the next clip.
    if (st().playing) st().stopRequested = true;
}

PlayOptions VideoPlayer::currentOptions() { return st().playing ? st().options : PlayOptions{}; }

bool VideoPlayer::isPlaying() { return st().playing; }
std::string VideoPlayer::currentClip() { return st().playing ? st().clip : std::string(); }
double VideoPlayer::remaining() { return st().playing ? std::max(0.0, st().duration - st().elapsed) : 0.0; }

// Drops a pending completion without running it.
void VideoPlayer::Reset() { st() = State{}; }

}  // namespace outside::video
