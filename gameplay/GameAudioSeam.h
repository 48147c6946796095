#pragma once
// Where the gameplay framework reaches the game audio player and its phrase
// and effect tables, which the audio work builds later: the scene switch's
// speech fade and the scene controllers' speech and effect shortcuts go
// through these hooks, phrases and effects by their enum numbers. An unset
// hook does nothing: nothing is played, and a speech reports no clip (0 s).
// GameAudioWiring.cpp sets every hook to the game audio player; tests may
// replace them.

#include <functional>

namespace KIV {

struct GameAudioSeam {
    // AudioPlayer.PlaySpeech of the phrase's clip; answers the clip's length.
    static inline std::function<float(int phrase, float delayFade, bool loop)> playPhrase;
    static inline std::function<void(float delayFade)> stopSpeech;
    static inline std::function<void(float delayFade)> pauseSpeech;
    static inline std::function<void(float delayFade, bool loop)> unPauseSpeech;
    // AudioPlayer.Play / Stop / Pause / UnPause of an effect's clip.
    static inline std::function<void(int effect, float delayFade, bool loop)> playEffect;
    static inline std::function<void(int effect, float delayFade)> stopEffect;
    static inline std::function<void(int effect, float delayFade)> pauseEffect;
    static inline std::function<void(int effect, float delayFade, bool loop)> unPauseEffect;
    // The same for every effect.
    static inline std::function<void(float delayFade)> pauseEffects;
    static inline std::function<void(float delayFade, bool loop)> unPauseEffects;

    template <class F, class... A>
    static auto Call(const F& hook, A... args) {
        using R = decltype(hook(args...));
        if (!hook) return R();
        return hook(args...);
    }
};

}  // namespace KIV
