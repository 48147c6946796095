#pragma once
// The component registry: component types by name, so scene files and object
// templates can name them ({"type": "SpriteRenderer", ...}) and Instantiate can
// copy them. Register each type once, in its .cpp:
//
//   ENGINE_REGISTER_COMPONENT(SpriteRenderer);               // name "SpriteRenderer"
//   ENGINE_REGISTER_COMPONENT(KIV::FadeScreen);              // name "FadeScreen" (namespace dropped)
//   ENGINE_REGISTER_COMPONENT_AS(KIV::Audio::Player, "AudioPlayer");
//
// Its data is declared by VisitFields (engine/object/FieldVisitor.h).

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldVisitor.h"

namespace engine {

// Maps originals to copies during Instantiate; refs to objects outside the
// copied tree map to themselves.
class CloneContext {
  public:
    Object* Remap(Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? original : it->second;
    }
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    bool Contains(const Object* original) const { return map_.count(original) != 0; }

  private:
    std::unordered_map<const Object*, Object*> map_;
};

class ComponentRegistry {
  public:
    struct Entry {
        std::string name;
        std::type_index type;
        Component* (*factory)();
        bool isTransform;
    };

    template <class T>
    static void Register(std::string name) {
        RegisterErased(Entry{std::move(name), std::type_index(typeid(T)),
                             []() -> Component* { return new T(); }, std::is_base_of_v<Transform, T>});
    }
    static void RegisterErased(Entry entry);
    static const Entry* Find(std::string_view name);
    static const Entry* Find(std::type_index type);
    static std::vector<std::string> Names();
    // "KIV::Audio::Player" -> "Player".
    static std::string ShortName(std::string_view qualified);

    // A new component of the named type, not attached to any object (null when unknown).
    static Component* Create(std::string_view name);

    // Copies the declared fields of src into dst (same type), refs through ctx.
    static void CopyFields(Component& dst, const Component& src, CloneContext& ctx);
};

template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(std::string_view name) { ComponentRegistry::Register<T>(std::string(name)); }
};

}  // namespace engine

#define ENGINE_REGISTER_CAT2(a, b) a##b
#define ENGINE_REGISTER_CAT(a, b) ENGINE_REGISTER_CAT2(a, b)
#define ENGINE_REGISTER_COMPONENT(Type)                            \
    static ::engine::ComponentRegistrar<Type> ENGINE_REGISTER_CAT( \
        engine_component_reg_, __COUNTER__)(::engine::ComponentRegistry::ShortName(#Type))
#define ENGINE_REGISTER_COMPONENT_AS(Type, name) \
    static ::engine::ComponentRegistrar<Type> ENGINE_REGISTER_CAT(engine_component_reg_, __COUNTER__)(name)
