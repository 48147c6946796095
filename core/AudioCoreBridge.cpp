#include "core/AudioCoreBridge.h"

namespace KIV {

namespace {
AudioCoreBridge::Setter& Current() {
    static AudioCoreBridge::Setter setter = nullptr;
    return setter;
}
}  // namespace

void AudioCoreBridge::ChangeHandleTimeScaleForAudio(bool handle) {
    if (Setter s = Current()) {
        try {
            s(handle);
        } catch (...) {
            // Any failure of the audio side ends the operation silently.
        }
    }
}

void AudioCoreBridge::SetHandleTimeScaleSetter(Setter setter) { Current() = setter; }

}  // namespace KIV
