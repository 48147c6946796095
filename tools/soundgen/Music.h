#pragma once
// The menu music: short cheerful loops, one per track number.

#include "tools/soundgen/Synth.h"

namespace soundgen {

constexpr int kMusicRate = 32000;
constexpr int kMusicTracks = 5;

// Track 1..5; each a seamless loop of four bars.
Buffer MakeMusic(int track);

}  // namespace soundgen
