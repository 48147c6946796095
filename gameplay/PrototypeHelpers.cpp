/*
 * Starts the speech fade together with the scene switch, and passes the question of the current
 * scene on to SceneLoader.
 */
#include "gameplay/PrototypeHelpers.h"

#include "gameplay/GameAudioSeam.h"

namespace KIV {

SceneLoader::Transition PrototypeHelpers::ChangeLevel(Scenes scene) {
    GameAudioSeam::Call(GameAudioSeam::stopSpeech, SceneLoader::transition_duration() * 0.5f);
    return SceneLoader::SwitchToScene(scene, -1.0f);
}

Scenes PrototypeHelpers::GetCurrentScene() { return SceneLoader::GetCurrentScene(); }

}  // namespace KIV
