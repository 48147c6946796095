/*
 * Has the engine's reset hook empty the static store, which otherwise outlives it.
 */
#include "core/BufferManager.h"

#include "engine/object/Engine.h"

namespace KIV {
ENGINE_RESET_HOOK(BufferManager, &BufferManager::Reset);
}
