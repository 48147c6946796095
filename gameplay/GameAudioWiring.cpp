// Connects the scene controllers' speech and effect shortcuts and the scene
// switch's speech fade (GameAudioSeam) to the game audio player and its phrase
// and effect tables. The player is made on first use, so nothing is created
// before a scene asks for a sound.

#include "audio/AudioPlayer.h"
#include "audio/FXName.h"
#include "audio/PName.h"
#include "audio/Phrazes.h"
#include "gameplay/GameAudioSeam.h"

namespace KIV {

namespace {

std::shared_ptr<engine::AudioClip> EffectClip(int effect) { return FXManager::GetClip(static_cast<FXName>(effect)); }

const bool kWired = [] {
    using S = GameAudioSeam;
    S::playPhrase = [](int phrase, float delayFade, bool loop) {
        return AudioPlayer::Instance()->PlaySpeech(Phrazes::GetClip(static_cast<PName>(phrase)), delayFade, loop);
    };
    S::stopSpeech = [](float delayFade) { AudioPlayer::Instance()->StopSpeech(delayFade); };
    S::pauseSpeech = [](float delayFade) { AudioPlayer::Instance()->PauseSpeech(delayFade); };
    S::unPauseSpeech = [](float delayFade, bool loop) { AudioPlayer::Instance()->UnPauseSpeech(delayFade, loop); };
    S::playEffect = [](int effect, float delayFade, bool loop) {
        AudioPlayer::Instance()->Play(EffectClip(effect), delayFade, loop);
    };
    S::stopEffect = [](int effect, float delayFade) { AudioPlayer::Instance()->Stop(EffectClip(effect), delayFade); };
    S::pauseEffect = [](int effect, float delayFade) { AudioPlayer::Instance()->Pause(EffectClip(effect), delayFade); };
    S::unPauseEffect = [](int effect, float delayFade, bool loop) {
        AudioPlayer::Instance()->UnPause(EffectClip(effect), delayFade, loop);
    };
    S::pauseEffects = [](float delayFade) { AudioPlayer::Instance()->Pause(delayFade); };
    S::unPauseEffects = [](float delayFade, bool loop) { AudioPlayer::Instance()->UnPause(delayFade, loop); };
    return true;
}();

}  // namespace

}  // namespace KIV
