#pragma once
// Enum sizes and safe tween kills used all over the scenes.

#include "core/Enum.h"
#include "engine/tween/Tween.h"

namespace Extensions {

class Extensions {
  public:
    template <KIV::NamedEnum E>
    static int GetEnumSize() {
        return KIV::Enum::Count<E>();
    }
    template <KIV::NamedEnum E>
    static int GetEnumSize(E) {
        return KIV::Enum::Count<E>();
    }
    // Kills a playing tween (first bringing it to its end with `complete`).
    // A paused tween is left alive; none does nothing.
    static void KillIfPlaying(const engine::Tween& tween, bool complete = false) {
        if (!tween || !tween.IsPlaying()) return;
        engine::Tween handle = tween;  // a handle: the copy kills the same tween
        handle.Kill(complete);
    }
};

}  // namespace Extensions
