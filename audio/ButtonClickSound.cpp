/*
 * Reads the click clip's name from the settings on each call and plays it in group 0; Play() needs
 * no event data, so other code can call it directly.
 */
#include "audio/ButtonClickSound.h"

#include "audio/AudioControllerBase.h"
#include "audio/Vibration.h"
#include "core/KIVSettings.h"
#include "engine/object/ComponentRegistry.h"

namespace KIV {

void ButtonClickSound::Click(engine::PointerEventData&) { Play(); }

void ButtonClickSound::Play() {
    Audio::AudioControllerBase::Play(std::vector<std::string>{KIVSettings::settings().click_btn_sound})
        .Group(0)
        .IgnorePause(true)
        .Start();
    Vibration::Vibrate(20);
}

ENGINE_REGISTER_COMPONENT(KIV::ButtonClickSound);

}  // namespace KIV
