/*
 * Makes Prefab templates from JSON text or from an existing object tree, and registers the loader
 * for ".prefab.json" files. Each Prefab keeps its objects in store_ and the top of the tree in
 * root_. From a file, the loader opens a build scope, FromJson parses the text and SceneBuilder
 * fills the template; any exception travels back through the loader to Resources, which turns it
 * into a null result.
 */
#include "engine/scene/Prefab.h"

#include <stdexcept>

#include "engine/object/Engine.h"
#include "engine/object/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneFile.h"

namespace engine {

Prefab::Prefab() = default;

Prefab::~Prefab() {
    // Template objects were never awakened: free them without hooks.
    root_ = nullptr;
    store_.clear();
}

std::string JsonErrorPlace(const std::string& text, std::size_t byte);
std::string JsonErrorDetail(const std::string& what);

std::shared_ptr<Prefab> Prefab::FromJson(const std::string& text, const std::string& path,
                                         const std::string& fileLabel) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw SceneDataError(fileLabel + ": " + JsonErrorPlace(text, e.byte) + ": malformed JSON" +
                             JsonErrorDetail(e.what()));
    }
    auto p = std::make_shared<Prefab>();
    p->path_ = path;
    auto slash = path.rfind('/');
    p->name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    // If this throws, p is the only owner and the partly built template is freed with it.
    SceneBuilder::BuildTemplate(doc, *p, fileLabel);
    return p;
}

std::shared_ptr<Prefab> Prefab::FromObject(const GameObject* original, std::string path) {
    if (!original) return nullptr;
    auto p = std::make_shared<Prefab>();
    CloneContext ctx;
    detail::CloneResult tree = detail::CloneTree(original, ctx, true);
    for (GameObject* g : tree.objects) p->store_.emplace_back(g);
    p->root_ = tree.root;
    p->path_ = std::move(path);
    // Taken from the object, not from the path as in FromJson, so name and path need not agree.
    p->name_ = original->name();
    return p;
}

// "line L, column C" of a byte offset, for parse errors.
std::string JsonErrorPlace(const std::string& text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    if (byte > 0) --byte;  // the parser reports one past the offending byte
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The parser's own words after its position prefix: " (syntax error ...)".
std::string JsonErrorDetail(const std::string& what) {
    auto pos = what.find("column ");
    if (pos == std::string::npos) return {};
    pos = what.find(": ", pos);
    if (pos == std::string::npos) return {};
    return " (" + what.substr(pos + 2) + ")";
}

namespace {
void RegisterPrefabLoader() {
    Resources::RegisterLoader<Prefab>(
        {".prefab.json"},
        [](const ResourceFile& f) -> std::shared_ptr<Prefab> {
            std::string label = f.path + f.extension;
            // Has to outlive FromJson, since a nested prefab load re-enters this loader while the
            // outer one is still building.
            detail::TemplateBuildScope scope(f.path);
            try {
                return Prefab::FromJson(f.ReadText(), f.path, label);
            } catch (const TemplateCycleError&) {
                // Reported once, by the outermost template of the cycle.
                if (!scope.outermost()) throw SilentLoadFailure();
                // LoadFound catches this and logs it with the file name; the SilentLoadFailure of
                // an inner template gives null without a line.
                throw;
            }
        },
        "Prefab");
}
}  // namespace

ENGINE_SUBSYSTEM(PrefabLoader, &RegisterPrefabLoader, nullptr, -100);

}  // namespace engine
