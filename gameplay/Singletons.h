#pragma once
// One-instance components placed in scene data. The first instance of a type
// to wake wins; a later one destroys its whole object (with an error line for
// scene-bound singletons, a warning for persistent ones) and never runs Init.
// A slot whose object has been destroyed reads as empty, so the next scene's
// scene-bound singleton of the same type takes it.

#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace KIV {

namespace detail {
// "KIV.Name" for a C++ type, the form the duplicate lines print.
std::string SingletonTypeName(const std::type_info& type);
// The duplicate line on the engine's log, then the newcomer's object destroyed.
void RefuseDuplicateSingleton(engine::Component* duplicate, std::string_view kind, bool asError,
                              const std::type_info& type);
// Stores `self` in an empty slot (true), or refuses it as a duplicate (false).
bool InReplacedScene(const engine::Component* c);
template <class T>
bool TakeSlot(engine::Ref<T>& slot, T* self, std::string_view kind, bool asError) {
    // A holder whose scene is being replaced by this load (its own scene loaded
    // again, as a replay does) is on its way out: the newcomer takes over.
    if (T* current = slot.get(); current && current != self && !InReplacedScene(current)) {
        RefuseDuplicateSingleton(self, kind, asError, typeid(T));
        return false;
    }
    slot = self;
    return true;
}
}  // namespace detail

// Keeps its object (and the object's children) across scene loads.
class DontDestroyableOnLoad : public engine::Behaviour {
  public:
    void Awake() override;
};

template <class T>
class DestroyableSingletone : public engine::Behaviour {
  public:
    static T* Instance() { return _instance.get(); }

    void Awake() override {
        if (detail::TakeSlot(_instance, static_cast<T*>(this), "DestroyableSingletone", true)) Init();
    }

  protected:
    // Runs once, on the registered instance only.
    virtual void Init() {}

    static inline engine::Ref<T> _instance;
};

template <class T>
class Singletone : public DontDestroyableOnLoad {
  public:
    static T* Instance() { return _instance.get(); }

    void Awake() override {
        DontDestroyableOnLoad::Awake();
        if (detail::TakeSlot(_instance, static_cast<T*>(this), "Singletone", false)) Init();
    }

  protected:
    virtual void Init() {}

    static inline engine::Ref<T> _instance;
};

}  // namespace KIV
