/*
 * Lets callers name scenes by Scenes values: the switch overloads turn the value into its name and
 * hand it to the base loader. A static state holds the scene-change handlers and the id of a
 * single engine listener, attached with the first handler and detached with the last. An engine
 * change reaches ActiveSceneChanged, which maps both names back through ToScene and calls the
 * handlers.
 */
#include "gameplay/SceneLoader.h"

#include <cctype>
#include <vector>

#include "core/AdsBridge.h"
#include "core/Utils.h"
#include "engine/object/Engine.h"
#include "engine/scene/SceneManager.h"

namespace KIV {

namespace {

struct State {
    // A plain multicast list: a handler added twice runs twice.
    std::vector<Handler<void(Scenes, Scenes)>> onSceneLoaded;
    // Negative while no engine listener is attached.
    int engineListener = -1;
};

State& state() {
    static State s;
    return s;
}

void ActiveSceneChanged(engine::Scene from, engine::Scene to) {
    Scenes a = SceneLoader::ToScene(from.name()), b = SceneLoader::ToScene(to.name());
    // Because of the copy, a handler removed during this round still runs in it, and one added
    // waits for the next change.
    auto handlers = state().onSceneLoaded;  // a handler may add or remove handlers
    for (auto& h : handlers) h(a, b);
}

}  // namespace

Scenes SceneLoader::ToScene(std::string_view sceneName) {
    Scenes scene = Utils::ToEnum(sceneName, Scenes::None);
    // The parse takes numbers too, but a scene is named only by a value's name.
    const std::string name = Enum::Name(scene);
    // Equal lengths also keep the loop inside both strings. The text "15" parses as
    // CookingOmelette, but 2 characters against 15 give None.
    if (name.size() != sceneName.size()) return Scenes::None;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(sceneName[i])))
            return Scenes::None;
    return scene;
}

Scenes SceneLoader::GetCurrentScene() { return ToScene(engine::SceneManager::GetActiveScene().name()); }

SceneLoader::Transition SceneLoader::SwitchToScene(Scenes scene, float fade_duration) {
    return SceneLoaderBase::SwitchToScene(SceneName(scene), fade_duration);
}

SceneLoader::Transition SceneLoader::SwitchToScene(Scenes scene, float fade_duration, engine::LoadSceneMode mode) {
    return SceneLoaderBase::SwitchToScene(SceneName(scene), fade_duration, mode);
}

SceneLoader::Transition SceneLoader::SwitchToScene(Scenes scene, SceneManagement::TransitionMethod method,
                                                   float fade_duration, engine::LoadSceneMode mode) {
    return SceneLoaderBase::SwitchToScene(SceneName(scene), method, fade_duration, mode);
}

SceneLoader::Transition SceneLoader::SimulateTransition(Action on_screen_obscured, bool showAdvert, float duration) {
    Action showAds = showAdvert ? Action(&ADS::AdsBridge::ShowInterstitial) : Action();
    return SceneLoaderBase::SimulateTransition(std::move(on_screen_obscured), std::move(showAds), duration);
}

void SceneLoader::OverrideBannerSettings(std::optional<bool> visibility, ADS::BannerPosition position) {
    ADS::AdsBridge::SetBannerPosition(position);
    if (!visibility) return;
    if (*visibility)
        ADS::AdsBridge::ShowSmallBanner();
    else
        ADS::AdsBridge::HideSmallBanner();
}

void SceneLoader::AddSceneLoaded(Handler<void(Scenes, Scenes)> handler) {
    if (!handler) return;
    State& s = state();
    s.onSceneLoaded.push_back(std::move(handler));
    // Attached once for all handlers; a second listener would run the whole list twice per change.
    if (s.engineListener < 0) s.engineListener = engine::SceneManager::activeSceneChanged().Add(&ActiveSceneChanged);
}

void SceneLoader::RemoveSceneLoaded(const Handler<void(Scenes, Scenes)>& handler) {
    State& s = state();
    // Searching from the back removes the latest equal handler, one per call.
    for (auto it = s.onSceneLoaded.rbegin(); it != s.onSceneLoaded.rend(); ++it) {
        if (!(*it == handler)) continue;
        // The base of a reverse iterator lies one past its element, so the next one's base is the
        // element itself. The erase invalidates the iterators, hence the break.
        s.onSceneLoaded.erase(std::next(it).base());
        break;
    }
    if (s.onSceneLoaded.empty() && s.engineListener >= 0) {
        engine::SceneManager::activeSceneChanged().Remove(s.engineListener);
        s.engineListener = -1;
    }
}

bool SceneLoader::listening() { return state().engineListener >= 0; }

void SceneLoader::ResetState() {
    // The engine drops its own handlers with the world.
    state().onSceneLoaded.clear();
    // Forgetting the id lets the next AddSceneLoaded attach a new listener.
    state().engineListener = -1;
}

ENGINE_RESET_HOOK(KivGameSceneLoader, &SceneLoader::ResetState);

}  // namespace KIV
