/*
 * Decides whether a collider is correct or wrong by identity, by exact object name or by a piece
 * of that name. The filter classes only pass their own list or text to the shared helpers, which
 * answer false for a null collider.
 */
#include "gameplay/input/BaseInfo.h"

#include <algorithm>

#include "engine/object/GameObject.h"

namespace AInput {

namespace {

bool Listed(const std::vector<engine::Ref<engine::Collider2D>>& list, const engine::Collider2D* c) {
    // Lists built from vectors may hold empty references, and a null collider would compare equal
    // to one of them.
    if (!c) return false;
    return std::any_of(list.begin(), list.end(), [c](const auto& r) { return r.get() == c; });
}

// Points into the object's own name without copying, so the result is valid only while that object
// lives.
const std::string* ObjectName(const engine::Collider2D* c) {
    if (!c || !c->gameObject()) return nullptr;
    return &c->gameObject()->name();
}

bool NameListed(const std::vector<std::string>& list, const engine::Collider2D* c) {
    const std::string* name = ObjectName(c);
    return name && std::find(list.begin(), list.end(), *name) != list.end();
}

bool NameHasPart(const std::string& part, const engine::Collider2D* c) {
    const std::string* name = ObjectName(c);
    // Searching for an empty string succeeds in every name, hence the extra test. The part "Cup"
    // is found in "RedCup_2" at position 3.
    return name && !part.empty() && name->find(part) != std::string::npos;
}

// Null entries are kept, so the result has the same length and order as the input.
std::vector<engine::Ref<engine::Collider2D>> RefsOf(const std::vector<engine::Collider2D*>& list) {
    std::vector<engine::Ref<engine::Collider2D>> out;
    out.reserve(list.size());
    for (engine::Collider2D* c : list) out.emplace_back(c);
    return out;
}

}  // namespace

CollidersInfo::CollidersInfo(engine::Collider2D* correctCollider, engine::Collider2D* uncorrectCollider) {
    // Unlike the vector constructor, this one drops nulls, so a missing collider leaves its list
    // empty.
    if (correctCollider) correct.emplace_back(correctCollider);
    if (uncorrectCollider) uncorrect.emplace_back(uncorrectCollider);
}

CollidersInfo::CollidersInfo(const std::vector<engine::Collider2D*>& correctColliders,
                             const std::vector<engine::Collider2D*>& uncorrectColliders)
    : correct(RefsOf(correctColliders)), uncorrect(RefsOf(uncorrectColliders)) {}

bool CollidersInfo::IsUncorrect(const engine::Collider2D* c) const { return Listed(uncorrect, c); }
bool CollidersInfo::IsCorrect(const engine::Collider2D* c) const { return Listed(correct, c); }

bool FullNamesInfo::IsUncorrect(const engine::Collider2D* c) const { return NameListed(uncorrect, c); }
bool FullNamesInfo::IsCorrect(const engine::Collider2D* c) const { return NameListed(correct, c); }

bool NamePartInfo::IsUncorrect(const engine::Collider2D* c) const { return NameHasPart(uncorrect, c); }
bool NamePartInfo::IsCorrect(const engine::Collider2D* c) const { return NameHasPart(correct, c); }

}  // namespace AInput
