// The hidden menu's "Enable Music" row, kept apart so the audio front needs no UI.
#include "audio/AudioControllerBase.h"
#include "audio/StreamGroup.h"
#include "core/CanvasConstructor.h"
#include "core/HiddenMenuExtension.h"
#include "engine/ui/RectTransform.h"

namespace KIV::Audio {

// Runs when the hidden menu builds its rows; the toggle's starting state is read once here, and a
// missing MUSIC group shows as off.
void AudioControllerBase::AddMuteMusicToHiddenMenu(engine::RectTransform* parent) {
    AudioStreamContainer* music = GetGroup(static_cast<int>(StreamGroup::MUSIC));
    CanvasConstructor::AddToggle(parent, "Enable Music", music && !music->IsMuted(),
                                 Handler<void(CanvasConstructor::ChangeToggle*, bool)>(
                                     [](CanvasConstructor::ChangeToggle*, bool on) {
                                         // The group is looked up again on every switch, so no
                                         // pointer from the time the menu was built is kept.
                                         if (auto* g = GetGroup(static_cast<int>(StreamGroup::MUSIC)))
                                             g->Mute(!on, false);
                                     }));
}

}  // namespace KIV::Audio

KIV_HIDDEN_MENU_EXTENSION(Utility, 0, KIV::Audio::AudioControllerBase, AddMuteMusicToHiddenMenu);
