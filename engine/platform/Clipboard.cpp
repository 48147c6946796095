/*
 * Serves clipboard text from memory, or through hooks when a backend has installed them. Both
 * directions copy the hook under the mutex and call it unlocked, so a hook may use Clipboard
 * itself.
 */
#include "engine/platform/Clipboard.h"

#include <mutex>

#include "engine/log/Log.h"
#include "engine/object/Engine.h"

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    std::string text;
    Clipboard::Hooks hooks;
};

State& state() {
    static State* s = new State();
    return *s;
}

}  // namespace

std::string Clipboard::Get() {
    std::function<std::string()> get;
    {
        std::lock_guard lock(state().mutex);
        if (!state().hooks.get) return state().text;
        get = state().hooks.get;
    }
    try {
        return get();
    } catch (const std::exception& e) {
        Log::Exception(e, "Clipboard.Get");
        // A failing hook yields an empty string, not the text held in memory.
        return {};
    }
}

void Clipboard::Set(const std::string& text) {
    std::function<void(const std::string&)> set;
    {
        std::lock_guard lock(state().mutex);
        // The memory copy is updated even when a hook exists, so Get without a get hook returns
        // the last text set here.
        state().text = text;
        set = state().hooks.set;
    }
    if (!set) return;
    try {
        set(text);
    } catch (const std::exception& e) {
        Log::Exception(e, "Clipboard.Set");
    }
}

void Clipboard::SetHooks(Hooks hooks) {
    std::lock_guard lock(state().mutex);
    state().hooks = std::move(hooks);
}

void Clipboard::Reset() {
    std::lock_guard lock(state().mutex);
    state().text.clear();
    state().hooks = {};
}

namespace {

// The hooks belong to the window backend and outlive a world; the text does not.
void ResetText() {
    std::lock_guard lock(state().mutex);
    state().text.clear();
}

}  // namespace

ENGINE_RESET_HOOK(Clipboard, &ResetText);

}  // namespace engine
