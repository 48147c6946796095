#pragma once

#include <memory>
#include <string_view>

#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"

namespace engine {
class Prefab;
class RectTransform;
class EventSystem;
}  // namespace engine

namespace KIV {

// The persistent object "ServiceContainer" that carries the singleton agents, with the overlay canvas
// "ServiceCanvas" (sorting order 32766) for the fade, the service message and the warning panel. Both
// are created by the first caller that needs them and live for the rest of the run.
class ServiceContainer {
  public:
    static constexpr const char* kContainerName = "ServiceContainer";
    static constexpr const char* kCanvasName = "ServiceCanvas";
    static constexpr int kCanvasSortingOrder = 32766;

    static engine::GameObject* gameObject();
    static engine::RectTransform* canvas();
    // The persistent event system "EventSystem" under the container, made with the canvas: service
    // panels and code-built screens get input in every scene, also between scenes.
    static engine::EventSystem* eventSystem();
    // The objects if they exist, without creating them.
    static engine::GameObject* existingGameObject();
    static engine::RectTransform* existingCanvas();

    template <class T>
    static T* AddComponent() {
        return gameObject()->AddComponent<T>();
    }
    template <class T>
    static T* AddComponentUI();

    // An instance of the template under the container, in local coordinates.
    static engine::GameObject* Instantiate(const engine::Prefab* prefab);
    // An instance under the canvas keeping the template's anchored position; put first, it draws
    // beneath the other service elements.
    static engine::GameObject* InstantiateUI(const engine::Prefab* prefab, bool putFirst = false);

    // Destroys anything but the container itself.
    static void Destroy(engine::Object* object, float delay = 0.0f);
};

}  // namespace KIV

#include "engine/ui/RectTransform.h"

template <class T>
T* KIV::ServiceContainer::AddComponentUI() {
    return canvas()->gameObject()->template AddComponent<T>();
}
