#pragma once

namespace KIV {

// Lets the core reach the audio library without depending on it: the audio library installs its
// setter when it starts; until then (or without it) the call does nothing.
class AudioCoreBridge {
  public:
    using Setter = void (*)(bool handle);

    // Sets HandleTimeScale on every audio stream group.
    static void ChangeHandleTimeScaleForAudio(bool handle);
    static void SetHandleTimeScaleSetter(Setter setter);
};

}  // namespace KIV
