/*
 * Moves every registered source forward, by one of two routes. Headless, a frame-start handler
 * calls Step, which advances positions by plain arithmetic. With a device, an end-of-frame handler
 * calls Pump, which has Render mix through the SoftwareMixer and queues the result in the device's
 * ring. In manual mode neither handler acts and the caller drives Render. All of it shares one
 * State, and every backend switch passes through UseHeadless, which discards the mixer voices but
 * keeps each source's position.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// A natural end within this much of the clip's length counts as reached, so a
// sum of float frame deltas ends a clip on the frame the arithmetic says.
constexpr double kEndToleranceSeconds = 1e-5;

// The source pointers are not owned: Step and Render dereference every entry, so a source must be
// unregistered before it is destroyed.
struct State {
    AudioBackend backend = AudioBackend::Headless;
    std::vector<AudioSource*> sources;
    SoftwareMixer mixer{AudioSystem::kOutputRate};
    std::unique_ptr<SdlAudioDevice> device;
    std::vector<float> scratch;
};

// Never freed, so it stays valid for code that runs during static destruction.
State& state() {
    static State* s = new State();
    return *s;
}

void Pump() {
    State& s = state();
    if (!s.device) return;
    // Keep a little more than two frames queued; the callback drains 512 frames at a time.
    double queue = std::clamp(2.5 * double(Time::unscaledDeltaTime()), 0.05, 0.25);
    // At 60 fps 2.5 frames is 0.042 s, raised to 0.05 s or 2400 frames at 48 kHz. The request is
    // already reduced by what is queued, so the Write below fits the ring.
    std::size_t frames = s.device->FramesWanted(queue);
    if (frames == 0) return;
    s.scratch.resize(frames * 2);
    AudioSystem::Render(s.scratch.data(), int(frames));
    s.device->ring().Write(s.scratch.data(), frames);
}

// Both handlers stay installed and test the backend on each call, so switching needs no new
// registration.
void InitAudio() {
    Engine::AddPhaseHandler(
        FramePhase::FrameStart,
        [] {
            if (state().backend == AudioBackend::Headless) AudioSystem::Step(Time::unscaledDeltaTime());
        },
        100, "Audio");
    Engine::AddPhaseHandler(
        FramePhase::EndOfFrame,
        [] {
            if (state().backend == AudioBackend::Device) Pump();
        },
        100, "AudioDevice");
}

}  // namespace

AudioBackend AudioSystem::backend() { return state().backend; }

void AudioSystem::UseHeadless() {
    State& s = state();
    s.device.reset();
    s.mixer.Clear();
    // The ids died with Clear. A stale one would make Render take the missing voice for a natural
    // end.
    for (AudioSource* src : s.sources) src->voice_ = 0;
    s.backend = AudioBackend::Headless;
}

void AudioSystem::UseManual() {
    UseHeadless();
    state().backend = AudioBackend::Manual;
}

bool AudioSystem::UseDevice() {
    State& s = state();
    if (s.backend == AudioBackend::Device && s.device) return true;
    std::string error;
    auto dev = SdlAudioDevice::Open(kOutputRate, &error);
    if (!dev) {
        Log::Warning("Audio device could not be opened (" + error + "); sound stays off");
        UseHeadless();
        return false;
    }
    // Must come before the new device is stored, because it resets s.device.
    UseHeadless();
    s.device = std::move(dev);
    s.backend = AudioBackend::Device;
    return true;
}

void AudioSystem::Step(double seconds) {
    if (seconds <= 0) return;
    const bool listenerPaused = AudioListener::pause();
    for (AudioSource* src : state().sources) {
        if (!src->playing_ || src->paused_) continue;
        if (listenerPaused && !src->ignoreListenerPause_) continue;
        const AudioClip* clip = src->clip_.get();
        if (!clip) {
            src->EndNaturally();
            continue;
        }
        const double S = clip->samples();
        // At 48000 Hz the tolerance is 0.48 of a clip frame.
        const double tol = kEndToleranceSeconds * clip->frequency();
        if (S <= 0) {
            // Nothing to play, looped or not: over at once, as on the device.
            src->EndNaturally();
            continue;
        }
        double pos = src->position_ + seconds * double(src->pitch_) * clip->frequency();
        if (pos >= S - tol) {
            if (!src->loop_) {
                src->EndNaturally();
                continue;
            }
            pos = std::fmod(pos, S);
            // With 1000 samples at 48000 Hz, 999.6 counts as the end but fmod leaves it unchanged,
            // so it is set to the start here.
            if (pos >= S - tol) pos = 0;
        } else if (pos < 0) {
            if (!src->loop_) {
                src->EndNaturally();
                continue;
            }
            pos = std::fmod(pos, S);
            // fmod keeps the sign: -300 in a 1000-sample clip becomes 700.
            if (pos < 0) pos += S;
        }
        src->position_ = pos;
    }
}

void AudioSystem::Render(float* outStereo, int frames) {
    State& s = state();
    if (frames <= 0) return;
    SoftwareMixer& m = s.mixer;
    const double rate = m.outputRate();
    for (AudioSource* src : s.sources) {
        const bool heard = src->sounding();
        if (!heard) {
            src->DropVoice();
            continue;
        }
        MixVoiceParams p;
        p.gain = src->effectiveGain();
        // A 44100 Hz clip at pitch 2 steps 1.8375 clip frames per 48000 Hz output frame. The clip
        // is dereferenced here, so sounding() must be false without one.
        p.step = double(src->pitch_) * src->clip_->frequency() / rate;
        p.loop = src->loop_;
        // Only Start takes a position. A seek reaches a live voice only once voice_ is back at 0.
        if (src->voice_ == 0)
            src->voice_ = m.Start(src->clip_, src->position_, p);
        else
            m.Update(src->voice_, p);
    }
    m.Mix(outStereo, frames);
    for (AudioSource* src : s.sources) {
        if (src->voice_ == 0) continue;
        // The voice existed before Mix, so its absence now means it played out.
        if (!m.Has(src->voice_))
            src->EndNaturally();
        else
            src->position_ = m.Position(src->voice_);
    }
}

const std::vector<AudioSource*>& AudioSystem::sources() { return state().sources; }

SoftwareMixer& AudioSystem::mixer() { return state().mixer; }

void AudioSystem::Register(AudioSource* source) {
    State& s = state();
    if (source->registered_) return;
    s.sources.push_back(source);
    source->registered_ = true;
}

// Alters the vector that Step and Render iterate, so it must not run inside their loops.
void AudioSystem::Unregister(AudioSource* source) {
    State& s = state();
    if (!source->registered_) return;
    s.sources.erase(std::remove(s.sources.begin(), s.sources.end(), source), s.sources.end());
    source->registered_ = false;
}

void AudioSystem::Reset() {
    State& s = state();
    for (AudioSource* src : s.sources) {
        src->voice_ = 0;
        // Lets a surviving source register again, and makes a late Unregister do nothing.
        src->registered_ = false;
    }
    s.sources.clear();
    UseHeadless();
    AudioListener::ResetState();
    AudioMixerGroup::ResetAll();
}

namespace {
ENGINE_SUBSYSTEM(Audio, &InitAudio, &AudioSystem::Reset);
}  // namespace

}  // namespace engine
