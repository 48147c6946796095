#pragma once
// AudioListener: the component that stands for the ears (usually on the main
// camera), and the process-wide listener state: a master volume over every
// source and a pause that holds every source except those that ignore it.
// The static state applies whether or not a listener component exists.

#include "engine/object/Behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
  public:
    static float volume();
    static void SetVolume(float v);  // negative becomes 0
    static bool pause();
    static void SetPause(bool paused);
    static void ResetState();  // volume 1, not paused
};

}  // namespace engine
