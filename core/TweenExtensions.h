#pragma once
// Tween helpers for text meshes and the safe kills of the input and utility
// libraries.

#include "core/Extensions.h"
#include "engine/object/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class TextMesh;
}

namespace AInput::Extensions {

class TweenExtensions {
  public:
    // To the colour the mesh had at the call with alpha endValue.
    static engine::Tween DOFade(engine::TextMesh* text, float endValue, float duration);
    static engine::Tween DOColor(engine::TextMesh* text, engine::Color endValue, float duration);
    static void KillIfPlaying(const engine::Tween& tween, bool complete = false) {
        ::Extensions::Extensions::KillIfPlaying(tween, complete);
    }
};

}  // namespace AInput::Extensions

namespace Utilities {

class TweenExtensions {
  public:
    // Kills an active tween, paused or not (first to its end with `complete`).
    static void KillAndClear(const engine::Tween& tween, bool complete = false) {
        if (!tween || !tween.IsActive()) return;
        engine::Tween handle = tween;
        handle.Kill(complete);
    }
};

}  // namespace Utilities
