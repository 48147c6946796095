/*
 * Keeps a UI toggle and one sound switch in step. Enabling the object reads the switch's state
 * into the toggle, and a changed toggle goes back to the audio controller, the vibration setting
 * or one group. The active flag stands between the two directions: SetValues lowers it while it
 * writes the toggle and raises it when done.
 */
#include "audio/AudioToggle.h"

#include "audio/AudioControllerBase.h"
#include "audio/Vibration.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Toggle.h"

namespace KIV::Audio {

namespace {
// FX, Music and Voice toggles stand for groups 0, 2 and 1.
int GroupOf(AudioToggle::Toggles t) {
    switch (t) {
        case AudioToggle::Toggles::FX: return 0;
        case AudioToggle::Toggles::Music: return 2;
        case AudioToggle::Toggles::Voice: return 1;
        default: return -1;
    }
}
}  // namespace

void AudioToggle::Awake() {
    // The object is switched off before the base Awake, which is then skipped.
    if (ToggleType == Toggles::MusicDeprecated ||
        (ToggleType == Toggles::Vibro && !Vibration::IsAllowPlatform(engine::Application::platform()))) {
        gameObject()->SetActive(false);
        return;
    }
    ToggleButton::Awake();
}

void AudioToggle::OnEnable() { SetValues(); }

void AudioToggle::SetValues() {
    // A value change raised while the toggle is being set is dropped by OnValueChanged.
    active = false;
    bool on = false;
    switch (ToggleType) {
        case Toggles::Sounds: on = AudioControllerBase::GetVolume() == 0.0f; break;
        case Toggles::Vibro: on = !Vibration::IsEnabled(); break;
        case Toggles::FX:
        case Toggles::Music:
        case Toggles::Voice: {
            auto* g = AudioControllerBase::GetGroup(GroupOf(ToggleType));
            // A missing group shows as not muted.
            on = g && g->IsMuted();
            break;
        }
        default: break;
    }
    if (toggle) toggle->SetIsOnWithoutNotify(on);
    active = true;
}

void AudioToggle::OnValueChanged(bool v) {
    if (!active) return;
    switch (ToggleType) {
        case Toggles::Sounds: AudioControllerBase::Mute(v, true); break;
        // An "on" toggle means vibration is disabled, so v is inverted here, while the Mute calls
        // take it as it is.
        case Toggles::Vibro: Vibration::SetEnabled(!v, true); break;
        case Toggles::FX:
        case Toggles::Music:
        case Toggles::Voice:
            if (auto* g = AudioControllerBase::GetGroup(GroupOf(ToggleType))) g->Mute(v, false);
            break;
        default: break;
    }
}

void AudioToggle::VisitFields(engine::FieldVisitor& v) {
    ToggleButton::VisitFields(v);
    v.Field("ToggleType", ToggleType);
    v.Field("active", active);
}

ENGINE_REGISTER_COMPONENT(KIV::Audio::AudioToggle);

}  // namespace KIV::Audio
