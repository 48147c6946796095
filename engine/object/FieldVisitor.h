/*
 * Turns each typed Field call into one of a fixed set of virtual calls, so a visitor needs no
 * templates of its own. Scalars, strings, math types and Ref<GameObject> go straight to a virtual
 * overload; enums, component refs, resources, structs and vectors are wrapped in a slot that holds
 * a void pointer to the live field and what is needed to cast it back. Struct and list slots call
 * back into a visitor, which gives the recursion. Slots own nothing and are good only while the
 * field stays at its address.
 */
#pragma once
// FieldVisitor: how a component declares its data once, for scene files,
// object templates and Instantiate.
//
//   void VisitFields(engine::FieldVisitor& v) override {
//       Behaviour::VisitFields(v);            // the base class's fields first
//       v.Field("speed", speed);
//       v.Field("target", target);            // Ref<GameObject> / Ref<SomeComponent>
//       v.Field("waypoints", waypoints);      // std::vector of any field kind
//       v.Field("sprite", sprite);            // std::shared_ptr<Resource>: its asset path
//   }
//
// Field kinds: bool, int, float, double, std::string, enums (as their number),
// Vector2/3/4, Color, Quaternion, Ref<GameObject>, Ref<ComponentType>,
// std::shared_ptr<R> of any resource type Resources can load (written as the
// resource path), structs with their own `void VisitFields(FieldVisitor&)`
// member, and std::vector of all of these. Names are matched exactly.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/object/Math.h"
#include "engine/object/Ref.h"

namespace engine {

class Object;
class GameObject;
class Component;
class FieldVisitor;

// --- Type-erased access to the non-scalar field kinds.
struct EnumSlot {
    void* ptr;
    int size;
    bool isSigned;
    const std::type_info* type;
    long long get() const {
        switch (size) {
            // Both arms widen to int here, so the byte 0xFF reads as -1 when isSigned is set and
            // as 255 when it is not.
            case 1:
                return isSigned ? *static_cast<std::int8_t*>(ptr) : *static_cast<std::uint8_t*>(ptr);
            case 2:
                return isSigned ? *static_cast<std::int16_t*>(ptr) : *static_cast<std::uint16_t*>(ptr);
            case 4:
                return isSigned ? *static_cast<std::int32_t*>(ptr) : *static_cast<std::uint32_t*>(ptr);
            default:
                return *static_cast<long long*>(ptr);
        }
    }
    // Keeps only the low bytes that fit, with no range check: 300 stored in a one-byte enum
    // becomes 44. Writing through the unsigned type serves signed enums too, since -1 leaves the
    // same bits, 0xFF, either way.
    void set(long long v) const {
        switch (size) {
            case 1:
                *static_cast<std::uint8_t*>(ptr) = static_cast<std::uint8_t>(v);
                break;
            case 2:
                *static_cast<std::uint16_t*>(ptr) = static_cast<std::uint16_t>(v);
                break;
            case 4:
                *static_cast<std::uint32_t*>(ptr) = static_cast<std::uint32_t>(v);
                break;
            default:
                *static_cast<long long*>(ptr) = v;
                break;
        }
    }
};

// The function pointers are made for one particular T, so a visitor can handle any Ref<T> without
// naming T. They cast ref back unchecked, so pass them the ref of this same slot.
struct ComponentRefSlot {
    void* ref;                                  // the Ref<T>
    const std::type_info* type;                 // T
    Component* (*get)(void* ref);               // current target
    bool (*set)(void* ref, Component* target);  // false when target is not a T (ref left null)
    // Differs from set on null: set(nullptr) clears the ref and answers true, accepts(nullptr)
    // answers false.
    bool (*accepts)(Component* target);
};

// set casts value back to shared_ptr<R> without a check, so value must have been a shared_ptr<R>
// before it became void. Compare type before handing one over.
struct ResourceSlot {
    void* ptr;  // the std::shared_ptr<R>
    std::type_index type;
    std::shared_ptr<void> (*get)(void* ptr);
    void (*set)(void* ptr, std::shared_ptr<void> value);
};

struct ListSlot {
    void* vec;
    std::size_t (*size)(void* vec);
    // Growing keeps the old elements and value-initialises the new ones; shrinking drops the tail.
    // Growing may also move the elements, so slots taken to them earlier must not be used
    // afterwards.
    void (*resize)(void* vec, std::size_t n);
    // Visits element i as a field with an empty name.
    void (*visitElement)(void* vec, std::size_t i, FieldVisitor& v);
    // Whole-list copy for element types that hold no refs (null otherwise).
    void (*assign)(void* dst, const void* src);
};

struct StructSlot {
    void* ptr;
    void (*visit)(void* ptr, FieldVisitor& v);
};

// Decides whether ListSlot::assign is offered. Structs and nested vectors count as not plain even
// when they hold no refs, so a vector<vector<int>> has a null assign and has to be copied through
// resize and visitElement.
template <class T>
inline constexpr bool kPlainFieldValue =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
    std::is_same_v<T, Color> || std::is_same_v<T, Quaternion>;
template <class T>
inline constexpr bool kPlainFieldValue<std::shared_ptr<T>> = true;

template <class T>
concept VisitableStruct = !std::is_base_of_v<Component, T> && requires(T & t, FieldVisitor& v) {
    t.VisitFields(v);
};

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    // These take non-const references, so no numeric conversion applies and a long or unsigned
    // field does not compile. A class that overrides Field hides the other overloads, templates
    // included, for calls made through that class; calls through FieldVisitor& still see them all.
    virtual void Field(std::string_view name, bool& v) = 0;
    virtual void Field(std::string_view name, int& v) = 0;
    virtual void Field(std::string_view name, float& v) = 0;
    virtual void Field(std::string_view name, double& v) = 0;
    virtual void Field(std::string_view name, std::string& v) = 0;
    virtual void Field(std::string_view name, Vector2& v) = 0;
    virtual void Field(std::string_view name, Vector3& v) = 0;
    virtual void Field(std::string_view name, Vector4& v) = 0;
    virtual void Field(std::string_view name, Color& v) = 0;
    virtual void Field(std::string_view name, Quaternion& v) = 0;
    virtual void Field(std::string_view name, Ref<GameObject>& v) = 0;
    virtual void EnumField(std::string_view name, const EnumSlot& slot) = 0;
    virtual void ComponentRefField(std::string_view name, const ComponentRefSlot& slot) = 0;
    virtual void ResourceField(std::string_view name, const ResourceSlot& slot) = 0;
    virtual void ListField(std::string_view name, const ListSlot& slot) = 0;
    virtual void StructField(std::string_view name, const StructSlot& slot) = 0;

    template <class E>
    requires std::is_enum_v<E>
    void Field(std::string_view name, E& v) {
        EnumField(name, EnumSlot{&v, static_cast<int>(sizeof(E)), std::is_signed_v<std::underlying_type_t<E>>,
                                 &typeid(E)});
    }

    // The type checks and casts need T and Component to be complete types where this is called; a
    // forward declaration is not enough.
    template <class T>
    requires(std::is_base_of_v<Component, T>) void Field(std::string_view name, Ref<T>& v) {
        ComponentRefField(
            name, ComponentRefSlot{&v, &typeid(T),
                                   [](void* r) -> Component* { return static_cast<Ref<T>*>(r)->get(); },
                                   [](void* r, Component* c) {
                                       T* t = c ? dynamic_cast<T*>(c) : nullptr;
                                       *static_cast<Ref<T>*>(r) = Ref<T>(t);
                                       return c == nullptr || t != nullptr;
                                   },
                                   [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }});
    }

    template <class R>
    void Field(std::string_view name, std::shared_ptr<R>& v) {
        ResourceField(name, ResourceSlot{&v, std::type_index(typeid(R)),
                                         [](void* p) -> std::shared_ptr<void> {
                                             return std::static_pointer_cast<void>(
                                                 *static_cast<std::shared_ptr<R>*>(p));
                                         },
                                         [](void* p, std::shared_ptr<void> value) {
                                             *static_cast<std::shared_ptr<R>*>(p) =
                                                 std::static_pointer_cast<R>(value);
                                         }});
    }

    template <VisitableStruct S>
    void Field(std::string_view name, S& v) {
        // VisitFields runs only when the visitor calls visit, so the visitor can open a nested
        // scope first or skip the struct.
        StructField(name,
                    StructSlot{&v, [](void* p, FieldVisitor& fv) { static_cast<S*>(p)->VisitFields(fv); }});
    }

    template <class T>
    void Field(std::string_view name, std::vector<T>& v) {
        ListField(
            name,
            ListSlot{
                &v, [](void* p) { return static_cast<std::vector<T>*>(p)->size(); },
                [](void* p, std::size_t n) { static_cast<std::vector<T>*>(p)->resize(n); },
                [](void* p, std::size_t i, FieldVisitor& fv) {
                    auto& vec = *static_cast<std::vector<T>*>(p);
                    // vector<bool> packs its elements and vec[i] gives a proxy, which cannot bind
                    // to bool&. The value goes through a local and is written back, or a change
                    // made by the visitor would be lost.
                    if constexpr (std::is_same_v<T, bool>) {
                        bool b = vec[i];
                        fv.Field(std::string_view{}, b);
                        vec[i] = b;
                    } else {
                        fv.Field(std::string_view{}, vec[i]);
                    }
                },
                kPlainFieldValue<T>
                    ? [](void* d,
                         const void*
                             s) { *static_cast<std::vector<T>*>(d) = *static_cast<const std::vector<T>*>(s); }
                    : static_cast<void (*)(void*, const void*)>(nullptr)});
    }
};

}  // namespace engine
