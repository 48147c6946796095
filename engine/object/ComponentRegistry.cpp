/*
 * Keeps the table of component types and copies declared fields from one component to another.
 * Registration fills two maps, name to entry and type to name, which the lookups and the factory
 * call read. For a copy, both components are visited by a Collector that flattens their fields
 * into typed slots, and the two lists are then walked in step, with object and component refs
 * passed through the CloneContext. The copy therefore relies on both sides declaring the same
 * fields in the same order.
 */
#include "engine/object/ComponentRegistry.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>

#include "engine/log/Log.h"
#include "engine/object/Transform.h"

namespace engine {

namespace {

// A lookup by type takes two steps, type to name and name to entry, so entries are stored once.
// std::less<> lets byName be searched with a string_view without building a string.
struct RegistryData {
    std::map<std::string, ComponentRegistry::Entry, std::less<>> byName;
    std::map<std::type_index, std::string> byType;
};

// Built on first use, because the registrars are static objects in other source files and may run
// before this file's own statics exist.
RegistryData& Reg() {
    static RegistryData r;
    return r;
}

// Collects every field of one visit as a flat list of typed slots.
struct FieldRef {
    enum Kind { Bool, Int, Float, Double, String, V2, V3, V4, Col, Quat, GoRef, Enum, CompRef, Res, List };
    Kind kind;
    // Points straight into the visited component, so a slot is valid only while that component
    // lives and its lists keep their storage. Enum, ref, resource and list fields use their own
    // slot instead.
    void* ptr = nullptr;
    EnumSlot enumSlot{};
    ComponentRefSlot compSlot{};
    ResourceSlot resSlot{nullptr, std::type_index(typeid(void)), nullptr, nullptr};
    ListSlot listSlot{};
};

// Field names are dropped: slots are matched by position, so the order of calls in VisitFields is
// what pairs source with destination.
class Collector final : public FieldVisitor {
  public:
    std::vector<FieldRef> out;
    void Field(std::string_view, bool& v) override { Add(FieldRef::Bool, &v); }
    void Field(std::string_view, int& v) override { Add(FieldRef::Int, &v); }
    void Field(std::string_view, float& v) override { Add(FieldRef::Float, &v); }
    void Field(std::string_view, double& v) override { Add(FieldRef::Double, &v); }
    void Field(std::string_view, std::string& v) override { Add(FieldRef::String, &v); }
    void Field(std::string_view, Vector2& v) override { Add(FieldRef::V2, &v); }
    void Field(std::string_view, Vector3& v) override { Add(FieldRef::V3, &v); }
    void Field(std::string_view, Vector4& v) override { Add(FieldRef::V4, &v); }
    void Field(std::string_view, Color& v) override { Add(FieldRef::Col, &v); }
    void Field(std::string_view, Quaternion& v) override { Add(FieldRef::Quat, &v); }
    void Field(std::string_view, Ref<GameObject>& v) override { Add(FieldRef::GoRef, &v); }
    void EnumField(std::string_view, const EnumSlot& s) override {
        FieldRef f{FieldRef::Enum};
        f.enumSlot = s;
        out.push_back(f);
    }
    void ComponentRefField(std::string_view, const ComponentRefSlot& s) override {
        FieldRef f{FieldRef::CompRef};
        f.compSlot = s;
        out.push_back(f);
    }
    void ResourceField(std::string_view, const ResourceSlot& s) override {
        FieldRef f{FieldRef::Res};
        f.resSlot = s;
        out.push_back(f);
    }
    void ListField(std::string_view, const ListSlot& s) override {
        FieldRef f{FieldRef::List};
        f.listSlot = s;
        out.push_back(f);
    }
    // Visits the struct's members with this same collector, so they land in the flat list in place
    // of the struct and need no kind of their own.
    void StructField(std::string_view, const StructSlot& s) override { s.visit(s.ptr, *this); }

  private:
    void Add(FieldRef::Kind k, void* p) {
        FieldRef f{k};
        f.ptr = p;
        out.push_back(f);
    }
};

// T must be the exact type behind both pointers, since void* carries no check; the kind tag
// chooses it.
template <class T>
void CopyAs(void* d, const void* s) {
    *static_cast<T*>(d) = *static_cast<const T*>(s);
}

void CopyEntries(std::vector<FieldRef>& dst, std::vector<FieldRef>& src, CloneContext& ctx);

// Switches on the destination's kind alone, so the caller must have checked that the source has
// the same kind.
void CopyEntry(FieldRef& d, FieldRef& s, CloneContext& ctx) {
    switch (d.kind) {
        case FieldRef::Bool:
            CopyAs<bool>(d.ptr, s.ptr);
            break;
        case FieldRef::Int:
            CopyAs<int>(d.ptr, s.ptr);
            break;
        case FieldRef::Float:
            CopyAs<float>(d.ptr, s.ptr);
            break;
        case FieldRef::Double:
            CopyAs<double>(d.ptr, s.ptr);
            break;
        case FieldRef::String:
            CopyAs<std::string>(d.ptr, s.ptr);
            break;
        case FieldRef::V2:
            CopyAs<Vector2>(d.ptr, s.ptr);
            break;
        case FieldRef::V3:
            CopyAs<Vector3>(d.ptr, s.ptr);
            break;
        case FieldRef::V4:
            CopyAs<Vector4>(d.ptr, s.ptr);
            break;
        case FieldRef::Col:
            CopyAs<Color>(d.ptr, s.ptr);
            break;
        case FieldRef::Quat:
            CopyAs<Quaternion>(d.ptr, s.ptr);
            break;
        // The source ref is resolved to a pointer, remapped and wrapped again, so a ref to an
        // object within the copied tree ends up at its copy.
        case FieldRef::GoRef: {
            GameObject* g = static_cast<Ref<GameObject>*>(s.ptr)->get();
            *static_cast<Ref<GameObject>*>(d.ptr) = Ref<GameObject>(static_cast<GameObject*>(ctx.Remap(g)));
            break;
        }
        case FieldRef::Enum:
            d.enumSlot.set(s.enumSlot.get());
            break;
        case FieldRef::CompRef: {
            Component* c = s.compSlot.get(s.compSlot.ref);
            d.compSlot.set(d.compSlot.ref, c ? static_cast<Component*>(ctx.Remap(c)) : nullptr);
            break;
        }
        case FieldRef::Res:
            d.resSlot.set(d.resSlot.ptr, s.resSlot.get(s.resSlot.ptr));
            break;
        case FieldRef::List: {
            // Lists that provide assign are copied whole, without ctx; the others go element by
            // element so that refs inside them can be remapped.
            if (d.listSlot.assign) {
                d.listSlot.assign(d.listSlot.vec, s.listSlot.vec);
                break;
            }
            std::size_t n = s.listSlot.size(s.listSlot.vec);
            // The resize must come before the visits, as the collected pointers aim into the
            // destination's elements. A source of 3 elements and a destination of 5 leaves 3.
            d.listSlot.resize(d.listSlot.vec, n);
            for (std::size_t i = 0; i < n; ++i) {
                Collector cs, cd;
                s.listSlot.visitElement(s.listSlot.vec, i, cs);
                d.listSlot.visitElement(d.listSlot.vec, i, cd);
                CopyEntries(cd.out, cs.out, ctx);
            }
            break;
        }
    }
}

// Stops at the shorter list and skips pairs of different kinds, so a mismatch leaves destination
// fields as they were instead of writing through a wrong type.
void CopyEntries(std::vector<FieldRef>& dst, std::vector<FieldRef>& src, CloneContext& ctx) {
    std::size_t n = std::min(dst.size(), src.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (dst[i].kind != src[i].kind) continue;
        CopyEntry(dst[i], src[i], ctx);
    }
}

}  // namespace

// Registering the same type again under its name replaces the entry silently; the warning is for a
// name that moves to another type.
void ComponentRegistry::RegisterErased(Entry entry) {
    auto& r = Reg();
    auto it = r.byName.find(entry.name);
    if (it != r.byName.end() && it->second.type != entry.type) {
        Log::Warning("ComponentRegistry: the name \"" + entry.name +
                     "\" is registered twice; the later type wins");
    }
    r.byType[entry.type] = entry.name;
    r.byName.insert_or_assign(entry.name, entry);
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
    auto& r = Reg();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) {
    auto& r = Reg();
    auto it = r.byType.find(type);
    if (it == r.byType.end()) return nullptr;
    return Find(it->second);
}

// The names come out sorted, because byName is an ordered map.
std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [n, e] : Reg().byName) out.push_back(n);
    return out;
}

// Cuts after the last "::", so "KIV::FadeScreen" gives "FadeScreen" and a name without "::" is
// returned whole.
std::string ComponentRegistry::ShortName(std::string_view qualified) {
    std::string s(qualified);
    // Mangled names from typeid (unregistered types): demangle first.
    if (!s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == 'N')) {
        int status = 0;
        char* d = abi::__cxa_demangle(s.c_str(), nullptr, nullptr, &status);
        // On failure the text stays as it was. The demangled buffer comes from malloc, hence free,
        // which also accepts null.
        if (status == 0 && d) s = d;
        std::free(d);
    }
    auto pos = s.rfind("::");
    return pos == std::string::npos ? s : s.substr(pos + 2);
}

// The factory allocates with new, so the caller receives a component that it has to own or attach.
Component* ComponentRegistry::Create(std::string_view name) {
    const Entry* e = Find(name);
    return e ? e->factory() : nullptr;
}

void ComponentRegistry::CopyFields(Component& dst, const Component& src, CloneContext& ctx) {
    Collector cs, cd;
    // VisitFields is not const because one declaration serves reading and writing; the copy takes
    // src as its source side only.
    const_cast<Component&>(src).VisitFields(cs);
    dst.VisitFields(cd);
    CopyEntries(cd.out, cs.out, ctx);
}

}  // namespace engine
