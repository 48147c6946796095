#pragma once
// Calls of the kitchen into work that has not landed yet. Each hook is set by
// the layer that builds it; an unset hook does nothing.

#include <functional>

namespace engine {
class GameObject;
}

namespace KIV {

struct KitchenSeams {
    // YouTubeUI.EnableRecord: the video-player overlay's record frame on or off.
    static inline std::function<void(bool recording)> enableRecord;
    // SpriteOrderAndLayerController.minSpriteOrder of a sticker object: read, and set (which shifts
    // every sprite of the sticker by the same amount). Unset: 0, and nothing moves.
    static inline std::function<int(engine::GameObject* sticker)> getMinSpriteOrder;
    static inline std::function<void(engine::GameObject* sticker, int order)> setMinSpriteOrder;
};

}  // namespace KIV
