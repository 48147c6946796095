/*
 * Turns scene and template JSON into object trees, and components back into JSON. Building takes
 * two passes: BuildObject makes the objects and components and queues their field data in a
 * BuildContext, then ResolveFields reads that data through a ReadVisitor, because a reference may
 * name an object built later. Template instances are deep copies whose overrides are read last.
 * The context owns the new objects until the fields have been read, so bad data throws before
 * anything reaches the scene or prefab. A per-thread chain of template paths catches templates
 * that contain themselves.
 */
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <set>

#include "engine/log/Log.h"
#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/World.h"
#include "engine/resources/JsonNumber.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EngineSettings.h"
#include "engine/scene/Prefab.h"

namespace engine {

using json = nlohmann::json;
using OA = ObjectAccess;
using CA = ComponentAccess;

namespace {

// Resource objects loaded through fields, with the path they came from, so
// writing a component gives the same path back.
std::mutex g_resMutex;
// Keyed by the resource's address. The weak pointer keeps the map from holding a resource alive,
// and shows when an entry is stale, since a freed address can be reused by another object.
// g_resMutex guards each access.
std::map<const void*, std::pair<std::weak_ptr<void>, std::string>> g_resourcePaths;

void RememberResourcePath(const std::shared_ptr<void>& r, const std::string& path) {
    if (!r) return;
    std::lock_guard<std::mutex> lock(g_resMutex);
    // Expired entries are swept out only once the map has passed 4096 entries, so most calls pay
    // for no scan. Live entries stay, so this is a threshold for cleaning and not a hard limit.
    if (g_resourcePaths.size() > 4096) {
        for (auto it = g_resourcePaths.begin(); it != g_resourcePaths.end();)
            it = it->second.first.expired() ? g_resourcePaths.erase(it) : std::next(it);
    }
    // A resource loaded again under another spelling of its path keeps the latest one.
    g_resourcePaths[r.get()] = {r, path};
}

// Gives an empty string for a null resource, for one never remembered and for a stale entry.
// WriteVisitor turns that into JSON null.
std::string ResourcePathOf(const std::shared_ptr<void>& r) {
    if (!r) return {};
    std::lock_guard<std::mutex> lock(g_resMutex);
    auto it = g_resourcePaths.find(r.get());
    if (it == g_resourcePaths.end() || it->second.first.expired()) return {};
    return it->second.second;
}

// An empty location stands for the document root and is shown as "/", so Fail("a", "", "x") throws
// with the text "a: /: x".
[[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& what) {
    throw SceneDataError(file + ": " + (where.empty() ? "/" : where) + ": " + what);
}

// Keeps a key from being mistaken for several path steps: "a/b~c" becomes "a~1b~0c".
std::string Escape(std::string_view key) {
    // JSON pointer escaping for the error paths.
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Resolves paths of object names within one file's roots.
struct Resolver {
    // Borrowed, so the vector must outlive the resolver. With null here no path resolves.
    std::vector<GameObject*>* roots = nullptr;
    // Splits at the first slash after dropping a leading one: "/A/B/C" looks for a root named "A",
    // then asks its transform to find "B/C". Root names may repeat, so when the rest isn't found
    // under one "A" the search goes on to the next root of that name.
    GameObject* Object(std::string_view path) const {
        if (!roots) return nullptr;
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (GameObject* r : *roots) {
            if (r->name() != first) continue;
            if (rest.empty()) return r;
            if (Transform* t = r->transform()->Find(rest)) return t->gameObject();
        }
        return nullptr;
    }
};

// Fills a component's or struct's fields from one JSON object. A key that is absent leaves its
// field as it was, which is how defaults and template values survive. The JSON, file label and
// resolver are held by pointer or reference and must outlive the visitor.
class ReadVisitor final : public FieldVisitor {
  public:
    ReadVisitor(const json& obj, std::string path, const std::string& file, const Resolver& resolver,
                std::set<std::string> ignore = {})
        : obj_(&obj), path_(std::move(path)), file_(file), resolver_(resolver), ignore_(std::move(ignore)) {}

    // Must run after VisitFields, which fills used_ through Get; run earlier, it would reject
    // valid keys. It turns a misspelt field name into an error instead of a silently kept default.
    // Keys starting with "$" pass, as do the ignored ones that the caller handles itself.
    void CheckUnused() const {
        if (!obj_->is_object()) return;
        for (auto it = obj_->begin(); it != obj_->end(); ++it) {
            const std::string& k = it.key();
            if (used_.count(k) || ignore_.count(k) || (!k.empty() && k[0] == '$')) continue;
            Fail(file_, path_ + "/" + Escape(k), "unknown field \"" + k + "\"");
        }
    }

    void Field(std::string_view name, bool& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_boolean()) Fail(file_, where_, "expected true or false");
            v = j->get<bool>();
        }
    }
    void Field(std::string_view name, int& v) override {
        if (auto* j = Get(name)) {
            // The type is tested first, so that text or a list gets the short message, while a
            // number that can't be an int gets the one with the range and the value.
            if (!j->is_number()) Fail(file_, where_, "expected a whole number");
            auto n = json_number::Int(*j);
            if (!n) Fail(file_, where_, "expected a whole number from -2147483648 to 2147483647, not " + j->dump());
            v = *n;
        }
    }
    void Field(std::string_view name, float& v) override {
        if (auto* j = Get(name)) {
            // Called for its type check alone. The value comes from json_number::Float, so that a
            // number too large for a float is reported and not stored.
            Number(*j);
            auto f = json_number::Float(*j);
            if (!f) Fail(file_, where_, "number out of range for a float: " + j->dump());
            v = *f;
        }
    }
    void Field(std::string_view name, double& v) override {
        if (auto* j = Get(name)) v = Number(*j);
    }
    void Field(std::string_view name, std::string& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_string()) Fail(file_, where_, "expected a string");
            v = j->get<std::string>();
        }
    }
    void Field(std::string_view name, Vector2& v) override {
        if (auto* j = Get(name)) {
            auto a = Numbers(*j, 2, 2);
            v = {a[0], a[1]};
        }
    }
    // Two numbers are enough, with z then set to 0: [3, 4] gives (3, 4, 0), even if z held another
    // value before.
    void Field(std::string_view name, Vector3& v) override {
        if (auto* j = Get(name)) {
            auto a = Numbers(*j, 2, 3);
            v = {a[0], a[1], a.size() > 2 ? a[2] : 0.0f};
        }
    }
    void Field(std::string_view name, Vector4& v) override {
        if (auto* j = Get(name)) {
            auto a = Numbers(*j, 4, 4);
            v = {a[0], a[1], a[2], a[3]};
        }
    }
    // Takes a hex string or three to four numbers. Alpha is 1 when left out, so [1, 0, 0] gives
    // (1, 0, 0, 1).
    void Field(std::string_view name, Color& v) override {
        if (auto* j = Get(name)) {
            if (j->is_string()) {
                v = HexColor(j->get<std::string>());
                return;
            }
            auto a = Numbers(*j, 3, 4);
            v = {a[0], a[1], a[2], a.size() > 3 ? a[3] : 1.0f};
        }
    }
    // The form decides the meaning: [90] is a turn of 90 degrees about z, three numbers are Euler
    // degrees, and four are x, y, z, w, normalised so that rounded file values still make a unit
    // rotation. Two numbers pass the length check in Numbers and end in the last Fail.
    void Field(std::string_view name, Quaternion& v) override {
        if (auto* j = Get(name)) {
            if (j->is_object()) {
                auto it = j->find("euler");
                if (it == j->end() || j->size() != 1) Fail(file_, where_, "expected {\"euler\": [x, y, z]}");
                std::string w = where_;
                // Numbers reports errors at where_, so the path is lengthened for this one call
                // and then put back.
                where_ += "/euler";
                auto a = Numbers(*it, 3, 3);
                where_ = w;
                v = Quaternion::Euler(a[0], a[1], a[2]);
                return;
            }
            auto a = Numbers(*j, 1, 4);
            if (a.size() == 1)
                v = Quaternion::Euler(0, 0, a[0]);
            else if (a.size() == 3)
                v = Quaternion::Euler(a[0], a[1], a[2]);
            else if (a.size() == 4)
                v = Quaternion(a[0], a[1], a[2], a[3]).normalized();
            else
                Fail(file_, where_, "expected [z], [x, y, z] (Euler degrees) or [x, y, z, w]");
        }
    }
    // Null and "" both clear the reference, whereas a missing key keeps it. Any other path must
    // resolve, so the objects it can name have to exist before this runs.
    void Field(std::string_view name, Ref<GameObject>& v) override {
        if (auto* j = Get(name)) {
            if (j->is_null() || (j->is_string() && j->get<std::string>().empty())) {
                v = nullptr;
                return;
            }
            if (!j->is_string()) Fail(file_, where_, "expected an object path");
            std::string p = j->get<std::string>();
            GameObject* go = resolver_.Object(p);
            if (!go) Fail(file_, where_, "no object at \"" + p + "\"");
            v = go;
        }
    }
    // The is_number_integer test also refuses a number written with a fraction, such as 2.0. The
    // range is that of int; whether the number matches a named enumerator isn't checked here.
    void EnumField(std::string_view name, const EnumSlot& slot) override {
        if (auto* j = Get(name)) {
            auto n = json_number::Integer(*j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            if (!j->is_number_integer() || !n) Fail(file_, where_, "expected the enum's number");
            slot.set(*n);
        }
    }
    // Splits "A/B#Door[1]" into the object path "A/B", the type "Door" and the index 1, meaning
    // the second Door on that object. Without an index the first is taken, and without "#" the
    // first component that the slot accepts.
    void ComponentRefField(std::string_view name, const ComponentRefSlot& slot) override {
        const json* j = Get(name);
        if (!j) return;
        if (j->is_null() || (j->is_string() && j->get<std::string>().empty())) {
            slot.set(slot.ref, nullptr);
            return;
        }
        if (!j->is_string()) Fail(file_, where_, "expected a component path (\"Object/Path#Type\")");
        std::string p = j->get<std::string>();
        std::string objPath = p, type;
        int index = 0;
        if (auto hash = p.find('#'); hash != std::string::npos) {
            objPath = p.substr(0, hash);
            type = p.substr(hash + 1);
            if (auto br = type.find('['); br != std::string::npos && type.back() == ']') {
                try {
                    index = std::stoi(type.substr(br + 1, type.size() - br - 2));
                } catch (...) {
                    Fail(file_, where_, "bad component index in \"" + p + "\"");
                }
                type = type.substr(0, br);
            }
        }
        GameObject* go = resolver_.Object(objPath);
        if (!go) Fail(file_, where_, "no object at \"" + objPath + "\"");
        Component* found = nullptr;
        if (type.empty()) {
            for (std::size_t i = 0; i < go->componentCount() && !found; ++i)
                if (slot.accepts(go->GetComponentAt(i))) found = go->GetComponentAt(i);
        } else if (type == "Transform" && index == 0) {
            // Answers with the object's transform whatever its real type name is, so "#Transform"
            // also works on an object with another transform type.
            found = go->transform();
        } else {
            int seen = 0;
            for (std::size_t i = 0; i < go->componentCount() && !found; ++i) {
                Component* c = go->GetComponentAt(i);
                // seen rises only on a type match, because && skips the right side otherwise. For
                // index 1 the first match compares 0 and is passed over, and the second compares 1
                // and is taken. A negative index matches nothing and ends in the error below.
                if (c->typeName() == type && seen++ == index) found = c;
            }
        }
        if (!found) Fail(file_, where_, "no component at \"" + p + "\"");
        // A type named in the path was matched by name only, so the slot has the last word on
        // whether the component fits the field.
        if (!slot.set(slot.ref, found))
            Fail(file_, where_,
                 "the component at \"" + p + "\" is a " + found->typeName() + ", not the field's type");
    }
    void ResourceField(std::string_view name, const ResourceSlot& slot) override {
        const json* j = Get(name);
        if (!j) return;
        if (j->is_null() || (j->is_string() && j->get<std::string>().empty())) {
            slot.set(slot.ptr, nullptr);
            return;
        }
        if (!j->is_string()) Fail(file_, where_, "expected a resource path");
        std::string p = j->get<std::string>();
        // An empty normalised path means the text was rejected as a path. It is checked before
        // loading so that the message differs from that of a missing resource.
        if (Resources::NormalizedPath(p).empty())
            Fail(file_, where_, "bad resource path \"" + p + "\" (leaving the asset folders)");
        std::shared_ptr<void> r = Resources::LoadErased(slot.type, p, false);
        if (!r)
            Fail(file_, where_, "missing resource \"" + p + "\" (" + Resources::TypeName(slot.type) + ")");
        // Remembers the path as written in the file, not the normalised one, so that writing the
        // component gives back the same text.
        RememberResourcePath(r, p);
        slot.set(slot.ptr, r);
    }
    void ListField(std::string_view name, const ListSlot& slot) override {
        const json* j = Get(name);
        if (!j) return;
        if (!j->is_array()) Fail(file_, where_, "expected an array");
        // A copy is needed, since reading the elements changes where_ and each element's path is
        // built from the list's own path.
        std::string base = where_;
        slot.resize(slot.vec, j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            // Elements are visited under an empty name, which Get answers from element_. The outer
            // element is saved and put back because an element may itself be a list: after the
            // inner list of [[1, 2], [3]] is read, the outer one must carry on with its own state.
            const json* saved = element_;
            std::string savedPath = elementPath_;
            element_ = &(*j)[i];
            elementPath_ = base + "/" + std::to_string(i);
            slot.visitElement(slot.vec, i, *this);
            element_ = saved;
            elementPath_ = savedPath;
        }
    }
    void StructField(std::string_view name, const StructSlot& slot) override {
        const json* j = Get(name);
        if (!j) return;
        if (!j->is_object()) Fail(file_, where_, "expected an object");
        // A struct gets its own visitor, so its keys are looked up and checked for leftovers apart
        // from the outer object's. It starts from the current path, so an error inside it names
        // the full location, and it shares the resolver, so references still start at the same
        // roots.
        ReadVisitor sub(*j, where_, file_, resolver_);
        slot.visit(slot.ptr, sub);
        sub.CheckUnused();
    }

  private:
    // Besides finding the value, this marks the key as used and sets where_, on which the error
    // messages rely. Call it before any check that may fail. An empty name means the current list
    // element, which has no key to mark. Null means the field is absent and must be left alone.
    const json* Get(std::string_view name) {
        if (name.empty()) {
            where_ = elementPath_;
            return element_;
        }
        if (!obj_->is_object()) return nullptr;
        auto it = obj_->find(name);
        if (it == obj_->end()) return nullptr;
        used_.insert(std::string(name));
        where_ = path_ + "/" + Escape(name);
        return &*it;
    }
    double Number(const json& j) const {
        if (!j.is_number()) Fail(file_, where_, "expected a number");
        return j.get<double>();
    }
    // Both bounds are inclusive. The callers index the result directly, so they depend on the
    // length check here.
    std::vector<float> Numbers(const json& j, std::size_t min, std::size_t max) const {
        if (!j.is_array() || j.size() < min || j.size() > max)
            Fail(file_, where_,
                 "expected an array of " + std::to_string(min) +
                     (min == max ? "" : " to " + std::to_string(max)) + " numbers");
        std::vector<float> out;
        for (auto& e : j) {
            if (!e.is_number()) Fail(file_, where_, "expected numbers in the array");
            auto f = json_number::Float(e);
            if (!f) Fail(file_, where_, "number out of range for a float: " + e.dump());
            out.push_back(*f);
        }
        return out;
    }
    // The "#" is optional. "#FF8000" is cut into FF, 80 and 00, that is 255, 128 and 0, which
    // gives about (1, 0.5, 0) with alpha 1. The length check comes first so that each pair exists.
    Color HexColor(const std::string& s) const {
        std::string h = s;
        if (!h.empty() && h[0] == '#') h = h.substr(1);
        if (h.size() != 6 && h.size() != 8) Fail(file_, where_, "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
        auto byte = [&](std::size_t i) {
            try {
                return std::stoi(h.substr(i, 2), nullptr, 16) / 255.0f;
            } catch (...) {
                Fail(file_, where_, "bad colour \"" + s + "\"");
            }
        };
        return {byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0f};
    }

    const json* obj_;
    std::string path_;
    const std::string& file_;
    const Resolver& resolver_;
    std::set<std::string> ignore_;
    std::set<std::string> used_;
    // Valid only while ListField is visiting an element; points into the JSON array.
    const json* element_ = nullptr;
    std::string elementPath_;
    std::string where_;
};

class WriteVisitor final : public FieldVisitor {
  public:
    json out = json::object();
    json* target = &out;
    bool elementMode = false;
    json element;

    // The counterpart of the empty name in ReadVisitor::Get: a value without a name is a list
    // element and is parked in element, where ListField collects it.
    void Put(std::string_view name, json v) {
        if (name.empty())
            element = std::move(v);
        else
            (*target)[std::string(name)] = std::move(v);
    }
    void Field(std::string_view n, bool& v) override { Put(n, v); }
    void Field(std::string_view n, int& v) override { Put(n, v); }
    void Field(std::string_view n, float& v) override { Put(n, v); }
    void Field(std::string_view n, double& v) override { Put(n, v); }
    void Field(std::string_view n, std::string& v) override { Put(n, v); }
    void Field(std::string_view n, Vector2& v) override { Put(n, json::array({v.x, v.y})); }
    void Field(std::string_view n, Vector3& v) override { Put(n, json::array({v.x, v.y, v.z})); }
    void Field(std::string_view n, Vector4& v) override { Put(n, json::array({v.x, v.y, v.z, v.w})); }
    void Field(std::string_view n, Color& v) override { Put(n, json::array({v.r, v.g, v.b, v.a})); }
    void Field(std::string_view n, Quaternion& v) override { Put(n, json::array({v.x, v.y, v.z, v.w})); }
    // Writes the path from the top of the object's tree, the form Resolver reads, and null for an
    // unset reference, which reading turns back into a cleared one.
    void Field(std::string_view n, Ref<GameObject>& v) override {
        Put(n, v ? json(PathOf(v.get())) : json());
    }
    void EnumField(std::string_view n, const EnumSlot& s) override { Put(n, s.get()); }
    // Counts the components of the same type name that come before this one, in the order the
    // reader counts them. The third Door gives "#Door[2]"; the first gets no index, as the reader
    // takes 0 by default.
    void ComponentRefField(std::string_view n, const ComponentRefSlot& s) override {
        Component* c = s.get(s.ref);
        if (!c) {
            Put(n, nullptr);
            return;
        }
        GameObject* go = c->gameObject();
        std::string type = c->typeName();
        int idx = 0;
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            Component* o = go->GetComponentAt(i);
            if (o == c) break;
            if (o->typeName() == type) ++idx;
        }
        Put(n, PathOf(go) + "#" + type + (idx ? "[" + std::to_string(idx) + "]" : ""));
    }
    // The path is known only for a resource that was loaded through ReadVisitor::ResourceField;
    // for others null is written.
    void ResourceField(std::string_view n, const ResourceSlot& s) override {
        std::string p = ResourcePathOf(s.get(s.ptr));
        Put(n, p.empty() ? json() : json(p));
    }
    void ListField(std::string_view n, const ListSlot& s) override {
        json arr = json::array();
        std::size_t size = s.size(s.vec);
        for (std::size_t i = 0; i < size; ++i) {
            // Cleared before each visit so that no value from the previous element is left over. A
            // nested list reuses this same member, and its closing Put with an empty name leaves
            // the inner array here for the outer loop.
            element = json();
            s.visitElement(s.vec, i, *this);
            arr.push_back(std::move(element));
        }
        Put(n, std::move(arr));
    }
    void StructField(std::string_view n, const StructSlot& s) override {
        WriteVisitor sub;
        s.visit(s.ptr, sub);
        Put(n, std::move(sub.out));
    }
    // Walks up the parents and puts each name in front: "C", then "B/C", then "A/B/C".
    static std::string PathOf(const GameObject* go) {
        std::string p = go->name();
        for (Transform* t = go->transform()->parent(); t; t = t->parent())
            p = t->gameObject()->name() + "/" + p;
        return p;
    }
};

// --- Building -------------------------------------------------------------

struct PendingFields {
    Component* component;
    // Points into the parsed document, which must therefore stay alive and unchanged until
    // ResolveFields is done.
    const json* data;
    std::string path;
    std::set<std::string> ignore;
};

// Templates being built on this thread, outermost first, and the cycle found
// (kept until the next outermost build so every level can name it).
thread_local std::vector<std::string> g_templateChain;
thread_local std::string g_cycle;

// Counts levels, so an object without children has depth 1.
int TreeDepth(const GameObject* go) {
    int deepest = 0;
    for (Transform* c : go->transform()->children()) deepest = std::max(deepest, TreeDepth(c->gameObject()));
    return deepest + 1;
}

struct BuildContext {
    std::string file;
    bool asTemplate = false;
    int depth = 0;  // of the object being built, 1 for a root
    // Takes each object as soon as it exists, children and template copies included, so an
    // exception at any point frees the whole half-built tree. The raw pointers elsewhere in the
    // build do not own.
    std::vector<std::unique_ptr<GameObject>> owned;
    std::vector<PendingFields> fields;
    struct Override {
        GameObject* instanceRoot;
        const json* data;
        std::string path;
    };
    // An instance nested in another one's "children" is queued before the outer one, so where both
    // reach the same field, the outer override is read later and wins.
    std::vector<Override> overrides;
};

// Swaps in a transform of another type. Use it only while nothing refers to the old transform,
// which the reset destroys: before children are attached and before its fields are queued. The
// entry must be a transform type, as ReadTransform checks, and the transform is expected in slot
// 0.
void ReplaceFreshTransform(GameObject* go, const ComponentRegistry::Entry& e) {
    Component* c = e.factory();
    auto* t = dynamic_cast<Transform*>(c);
    auto& comps = OA::components(go);
    CA::gameObject(t) = go;
    CA::factory(t) = e.factory;
    CA::isTransform(t) = true;
    comps[0].reset(t);
    OA::transform(go) = t;
}

// Absent keys change nothing, so an instance keeps its template's name, tag, layer and active
// state unless the file gives its own. A layer may be a whole number from 0 to 31 or a name known
// to EngineSettings.
void ReadObjectHeader(GameObject* go, const json& j, const std::string& path, BuildContext& ctx) {
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) Fail(ctx.file, path + "/name", "expected a string");
        go->SetName(it->get<std::string>());
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) Fail(ctx.file, path + "/active", "expected true or false");
        OA::activeSelf(go) = it->get<bool>();
    }
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) Fail(ctx.file, path + "/tag", "expected a string");
        go->SetTag(it->get<std::string>());
    }
    if (auto it = j.find("layer"); it != j.end()) {
        if (it->is_number_integer()) {
            auto l = json_number::Integer(*it, 0, 31);
            if (!l) Fail(ctx.file, path + "/layer", "layer number out of range (0 to 31): " + it->dump());
            go->SetLayer(static_cast<int>(*l));
        } else if (it->is_string()) {
            int l = EngineSettings::LayerIndex(it->get<std::string>());
            if (l < 0) Fail(ctx.file, path + "/layer", "unknown layer \"" + it->get<std::string>() + "\"");
            go->SetLayer(l);
        } else {
            Fail(ctx.file, path + "/layer", "expected a layer number or name");
        }
    }
}

GameObject* BuildObject(const json& j, const std::string& path, BuildContext& ctx);

// Adds to what the object already has, so on a template instance the listed components and
// children come after the template's own.
void BuildComponentsAndChildren(GameObject* go, const json& j, const std::string& path, BuildContext& ctx) {
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) Fail(ctx.file, path + "/components", "expected an array");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& cj = (*it)[i];
            std::string cp = path + "/components/" + std::to_string(i);
            if (!cj.is_object()) Fail(ctx.file, cp, "expected an object");
            auto t = cj.find("type");
            if (t == cj.end() || !t->is_string()) Fail(ctx.file, cp + "/type", "missing component type");
            std::string type = t->get<std::string>();
            const ComponentRegistry::Entry* e = ComponentRegistry::Find(type);
            if (!e) Fail(ctx.file, cp + "/type", "unknown component type \"" + type + "\"");
            if (e->isTransform) Fail(ctx.file, cp + "/type", "a transform type belongs in \"transform\"");
            Component* c = e->factory();
            CA::gameObject(c) = go;
            CA::factory(c) = e->factory;
            OA::components(go).emplace_back(c);
            if (auto en = cj.find("enabled"); en != cj.end()) {
                if (!en->is_boolean()) Fail(ctx.file, cp + "/enabled", "expected true or false");
                // Only a Behaviour has an enabled state. For other components "enabled": true is
                // harmless and accepted, while false is refused because it could not take effect.
                if (auto* b = dynamic_cast<Behaviour*>(c)) {
                    b->SetEnabled(en->get<bool>());
                } else if (!en->get<bool>()) {
                    Fail(ctx.file, cp + "/enabled", type + " cannot be disabled");
                }
            }
            // Fields are queued, not read, since a reference in them may lead to an object that
            // isn't built yet. The two listed keys were handled above and would otherwise count as
            // unknown fields.
            ctx.fields.push_back({c, &cj, cp, {"type", "enabled"}});
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) Fail(ctx.file, path + "/children", "expected an array");
        for (std::size_t i = 0; i < it->size(); ++i) {
            GameObject* child = BuildObject((*it)[i], path + "/children/" + std::to_string(i), ctx);
            // Both directions of the link are set by hand and must agree. Pushing in array order
            // makes the sibling order that of the file.
            OA::parent(child->transform()) = go->transform();
            OA::children(go->transform()).push_back(child->transform());
            // A template copy was made without a parent; let its transform place itself as
            // SetParent(go, false) would.
            if ((*it)[i].contains("prefab")) OA::NotifyParentChanged(child->transform(), nullptr, false);
        }
    }
}

// Must run before children are attached: a changed type replaces the transform, and their parent
// pointers would be left dangling. Pass fresh as false for a template copy, which already has
// linked children and so may repeat its transform type but not change it.
void ReadTransform(GameObject* go, const json& j, const std::string& path, BuildContext& ctx, bool fresh) {
    auto it = j.find("transform");
    if (it == j.end()) return;
    std::string tp = path + "/transform";
    if (!it->is_object()) Fail(ctx.file, tp, "expected an object");
    if (auto t = it->find("type"); t != it->end()) {
        if (!t->is_string()) Fail(ctx.file, tp + "/type", "expected a type name");
        std::string type = t->get<std::string>();
        const ComponentRegistry::Entry* e = ComponentRegistry::Find(type);
        if (!e) Fail(ctx.file, tp + "/type", "unknown transform type \"" + type + "\"");
        if (!e->isTransform) Fail(ctx.file, tp + "/type", "\"" + type + "\" is not a transform type");
        if (go->transform()->typeName() != type) {
            if (!fresh)
                Fail(ctx.file, tp + "/type", "a template instance keeps its template's transform type");
            ReplaceFreshTransform(go, *e);
        }
    }
    ctx.fields.push_back({go->transform(), &*it, tp, {"type"}});
}

GameObject* BuildInstance(const json& j, const std::string& path, BuildContext& ctx) {
    static const std::set<std::string> keys{"prefab",    "name",       "active",   "tag",      "layer",
                                            "transform", "components", "children", "overrides"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!keys.count(it.key()) && !(it.key().size() && it.key()[0] == '$'))
            Fail(ctx.file, path + "/" + Escape(it.key()), "unknown key \"" + it.key() + "\"");
    const json& pj = j["prefab"];
    if (!pj.is_string()) Fail(ctx.file, path + "/prefab", "expected a template path");
    std::string pp = pj.get<std::string>();
    if (Resources::NormalizedPath(pp).empty())
        Fail(ctx.file, path + "/prefab", "bad template path \"" + pp + "\" (empty, or leaving the asset folders)");
    // The chain holds what is still being built, so a template found in it would load itself
    // without end. If A uses B and B uses A again, the search finds A and the text becomes "A -> B
    // -> A". The path is normalised first, so another spelling still matches.
    if (auto at = std::find(g_templateChain.begin(), g_templateChain.end(), Resources::NormalizedPath(pp));
        at != g_templateChain.end()) {
        g_cycle.clear();
        for (; at != g_templateChain.end(); ++at) g_cycle += *at + " -> ";
        g_cycle += pp;
        throw TemplateCycleError(ctx.file + ": " + path + "/prefab: template cycle " + g_cycle);
    }
    std::shared_ptr<Prefab> prefab = Resources::TryLoad<Prefab>(pp);
    // A cycle deeper down makes the load come back empty but leaves g_cycle set. Throwing the
    // cycle error again lets each level name the real cause instead of a missing template.
    if (!prefab && !g_cycle.empty())
        throw TemplateCycleError(ctx.file + ": " + path + "/prefab: template cycle " + g_cycle);
    if (!prefab || !prefab->root())
        Fail(ctx.file, path + "/prefab", "missing object template \"" + pp + "\"");
    // The instance root is counted in both ctx.depth and TreeDepth, so one is taken off: at depth
    // 3, a template of 2 levels reaches 3 - 1 + 2 = 4. Checking before the copy avoids cloning a
    // tree that would be refused.
    if (ctx.depth - 1 + TreeDepth(prefab->root()) > SceneBuilder::kMaxDepth)
        Fail(ctx.file, path, "objects nested deeper than " + std::to_string(SceneBuilder::kMaxDepth) +
                                 " levels (with template \"" + pp + "\")");
    CloneContext cc;
    detail::CloneResult tree = detail::CloneTree(prefab->root(), cc, ctx.asTemplate);
    // The copies are handed to the context before any further reading, which may throw.
    for (GameObject* g : tree.objects) ctx.owned.emplace_back(g);
    GameObject* go = tree.root;
    ReadObjectHeader(go, j, path, ctx);
    ReadTransform(go, j, path, ctx, false);
    BuildComponentsAndChildren(go, j, path, ctx);
    if (auto it = j.find("overrides"); it != j.end()) {
        if (!it->is_object())
            Fail(ctx.file, path + "/overrides", "expected an object of \"path#Type\": {fields}");
        ctx.overrides.push_back({go, &*it, path + "/overrides"});
    }
    return go;
}

GameObject* BuildObject(const json& j, const std::string& path, BuildContext& ctx) {
    if (!j.is_object()) Fail(ctx.file, path, "expected an object");
    struct Level {
        int& d;
        // Raises the depth for this object and its descendants. The destructor lowers it on return
        // and on a throw alike, so siblings start from the same depth.
        explicit Level(int& depth) : d(depth) { ++d; }
        ~Level() { --d; }
    } level(ctx.depth);
    if (ctx.depth > SceneBuilder::kMaxDepth)
        Fail(ctx.file, path, "objects nested deeper than " + std::to_string(SceneBuilder::kMaxDepth) + " levels");
    if (j.contains("prefab")) return BuildInstance(j, path, ctx);
    // "overrides" is missing here on purpose of the format: without "prefab" there is no template
    // to override, so the key is rejected as unknown.
    static const std::set<std::string> keys{"name",      "active",     "tag",     "layer",
                                            "transform", "components", "children"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!keys.count(it.key()) && !(it.key().size() && it.key()[0] == '$'))
            Fail(ctx.file, path + "/" + Escape(it.key()), "unknown key \"" + it.key() + "\"");
    GameObject* go = OA::NewGameObject();
    ctx.owned.emplace_back(go);
    OA::isTemplate(go) = ctx.asTemplate;
    // The name an object keeps when the file gives none; the header read next may replace it.
    go->SetName("GameObject");
    ReadObjectHeader(go, j, path, ctx);
    ReadTransform(go, j, path, ctx, true);
    BuildComponentsAndChildren(go, j, path, ctx);
    return go;
}

// Runs once the whole tree is linked, so references can point forwards, backwards or into template
// copies. Queued fields come first and overrides second, so an override has the last word.
void ResolveFields(BuildContext& ctx, std::vector<GameObject*>& roots) {
    Resolver resolver{&roots};
    for (auto& pf : ctx.fields) {
        ReadVisitor v(*pf.data, pf.path, ctx.file, resolver, pf.ignore);
        try {
            pf.component->VisitFields(v);
        } catch (const SceneDataError&) {
            // Already carries the file and the exact field, so it passes unchanged. Other
            // exceptions know neither and are wrapped below with the component's path.
            throw;
        } catch (const std::exception& e) {
            Fail(ctx.file, pf.path, std::string("reading fields failed: ") + e.what());
        }
        v.CheckUnused();
    }
    for (auto& ov : ctx.overrides) {
        std::vector<GameObject*> instanceRoots{ov.instanceRoot};
        for (auto it = ov.data->begin(); it != ov.data->end(); ++it) {
            std::string key = it.key();
            std::string where = ov.path + "/" + Escape(key);
            auto hash = key.find('#');
            if (hash == std::string::npos) Fail(ctx.file, where, "expected \"path#Type\"");
            std::string objPath = key.substr(0, hash), type = key.substr(hash + 1);
            GameObject* target = ov.instanceRoot;
            // Paths in override keys start below the instance root and leave out its name:
            // "Arm/Hand#Door" searches under it, while "#Door" and ".#Door" mean the root itself.
            // References inside the values differ, as they start at the file's roots.
            if (!objPath.empty() && objPath != ".") {
                Transform* t = ov.instanceRoot->transform()->Find(objPath);
                if (!t) Fail(ctx.file, where, "no object \"" + objPath + "\" in the template instance");
                target = t->gameObject();
            }
            Component* c = type == "Transform" ? target->transform() : target->GetComponent(type);
            if (!c) Fail(ctx.file, where, "no " + type + " on \"" + target->name() + "\"");
            if (!it->is_object()) Fail(ctx.file, where, "expected an object of fields");
            // Nothing is ignored here, so "type" or "enabled" in an override is an unknown field
            // unless the component visits one by that name.
            ReadVisitor v(*it, where, ctx.file, resolver, {});
            c->VisitFields(v);
            v.CheckUnused();
        }
    }
}

}  // namespace

// outermost_ is worked out before the push, while the chain still shows whether another build is
// running. Only the outermost build clears the old cycle; an inner one must leave it for the
// levels above to report.
detail::TemplateBuildScope::TemplateBuildScope(const std::string& path) : outermost_(g_templateChain.empty()) {
    if (outermost_) g_cycle.clear();
    g_templateChain.push_back(path);
}

// Pops the last entry, so scopes must end in the reverse order of their creation, as local
// variables do.
detail::TemplateBuildScope::~TemplateBuildScope() { g_templateChain.pop_back(); }

// Returns the new roots in file order. A document without "objects" is valid and gives an empty
// list.
std::vector<GameObject*> SceneBuilder::BuildScene(const json& doc, detail::SceneData* scene,
                                                  const std::string& fileLabel) {
    BuildContext ctx;
    ctx.file = fileLabel;
    // The scene heads the chain, so a cycle among its templates is reported once, by the scene.
    detail::TemplateBuildScope scope(fileLabel);
    if (!doc.is_object()) Fail(fileLabel, "", "expected an object with \"objects\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && !(it.key().size() && it.key()[0] == '$'))
            Fail(fileLabel, "/" + Escape(it.key()), "unknown key \"" + it.key() + "\"");
    std::vector<GameObject*> roots;
    auto objs = doc.find("objects");
    if (objs != doc.end()) {
        if (!objs->is_array()) Fail(fileLabel, "/objects", "expected an array");
        for (std::size_t i = 0; i < objs->size(); ++i)
            roots.push_back(BuildObject((*objs)[i], "/objects/" + std::to_string(i), ctx));
    }
    // Done before the scene is touched, so a bad field leaves it without any of these objects.
    ResolveFields(ctx, roots);
    // owned covers the full tree, descendants included, while only the top objects go into
    // scene->roots below. Moving the owner doesn't move the object, so the pointers in roots stay
    // valid.
    for (auto& o : ctx.owned) detail::AdoptObject(scene, std::move(o), false);
    for (GameObject* r : roots) scene->roots.push_back(r);
    return roots;
}

GameObject* SceneBuilder::BuildTemplate(const json& object, Prefab& into, const std::string& fileLabel) {
    BuildContext ctx;
    ctx.file = fileLabel;
    ctx.asTemplate = true;
    // The template is itself the root object, so its paths start empty and an error in its name is
    // reported at "/name".
    std::vector<GameObject*> roots{BuildObject(object, "", ctx)};
    ResolveFields(ctx, roots);
    for (auto& o : ctx.owned) {
        // Covers each owned object, including copies from nested templates, and not just those
        // BuildObject made itself.
        OA::isTemplate(o.get()) = true;
        into.store_.push_back(std::move(o));
    }
    into.root_ = roots[0];
    return roots[0];
}

// References resolve from the top of the component's own tree. A component without an object has
// no roots, so any reference that isn't empty fails. Values are stored as they are read, so an
// error partway leaves the earlier fields changed.
void SceneBuilder::ReadFields(Component& c, const json& fields, const std::string& fileLabel,
                              const std::string& jsonPath) {
    std::vector<GameObject*> roots;
    if (c.gameObject()) roots.push_back(c.transform()->root()->gameObject());
    Resolver resolver{&roots};
    ReadVisitor v(fields, jsonPath, fileLabel, resolver, {"type", "enabled"});
    c.VisitFields(v);
    v.CheckUnused();
}

// Uses the same VisitFields as reading, so both directions share the field names.
json SceneBuilder::WriteFields(Component& c) {
    WriteVisitor w;
    c.VisitFields(w);
    return w.out;
}

// Writes the object and its descendants in full. An instance comes out as plain objects, with no
// "prefab" key or overrides. An active state of true, the tag "Untagged" and layer 0 are left out
// to keep the output short.
json SceneBuilder::WriteObject(const GameObject* go) {
    json j = json::object();
    j["name"] = go->name();
    if (!go->activeSelf()) j["active"] = false;
    if (go->tag() != "Untagged") j["tag"] = go->tag();
    if (go->layer() != 0) j["layer"] = go->layer();
    json t = WriteFields(*go->transform());
    // The plain type is what the reader assumes when "type" is absent, so only other types are
    // named.
    if (go->transform()->typeName() != "Transform") t["type"] = go->transform()->typeName();
    j["transform"] = t;
    json comps = json::array();
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        // The transform is also in the component list but has its own key, and the reader refuses
        // a transform type under "components".
        if (c == go->transform()) continue;
        json cj = json::object();
        cj["type"] = c->typeName();
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->enabled()) cj["enabled"] = false;
        json fields = WriteFields(*c);
        for (auto& [k, v] : fields.items()) cj[k] = v;
        comps.push_back(cj);
    }
    if (!comps.empty()) j["components"] = comps;
    json kids = json::array();
    for (Transform* c : go->transform()->children()) kids.push_back(WriteObject(c->gameObject()));
    if (!kids.empty()) j["children"] = kids;
    return j;
}

}  // namespace engine
