#pragma once
// Collider filters of the gesture actions: which colliders count as correct and
// which as wrong. The two tests are independent; a collider may be neither.

#include <string>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"

namespace AInput {

class BaseInfo {
  public:
    virtual ~BaseInfo() = default;
    virtual bool IsUncorrect(const engine::Collider2D* collider) const = 0;
    virtual bool IsCorrect(const engine::Collider2D* collider) const = 0;
};

// Correct and wrong by the collider object itself. A null collider or list
// entry stands for a missing one and matches nothing.
class CollidersInfo : public BaseInfo {
  public:
    std::vector<engine::Ref<engine::Collider2D>> correct;
    std::vector<engine::Ref<engine::Collider2D>> uncorrect;

    CollidersInfo(engine::Collider2D* correctCollider, engine::Collider2D* uncorrectCollider);
    CollidersInfo(const std::vector<engine::Collider2D*>& correctColliders,
                  const std::vector<engine::Collider2D*>& uncorrectColliders);

    bool IsUncorrect(const engine::Collider2D* collider) const override;
    bool IsCorrect(const engine::Collider2D* collider) const override;
};

// Correct and wrong by the exact name of the collider's object.
class FullNamesInfo : public BaseInfo {
  public:
    std::vector<std::string> correct;
    std::vector<std::string> uncorrect;

    FullNamesInfo(std::vector<std::string> correctNames, std::vector<std::string> uncorrectNames)
        : correct(std::move(correctNames)), uncorrect(std::move(uncorrectNames)) {}

    bool IsUncorrect(const engine::Collider2D* collider) const override;
    bool IsCorrect(const engine::Collider2D* collider) const override;
};

// Correct and wrong by a part of the object's name (case-sensitive); an empty
// part matches nothing.
class NamePartInfo : public BaseInfo {
  public:
    std::string correct;
    std::string uncorrect;

    NamePartInfo(std::string correctPart, std::string uncorrectPart)
        : correct(std::move(correctPart)), uncorrect(std::move(uncorrectPart)) {}

    bool IsUncorrect(const engine::Collider2D* collider) const override;
    bool IsCorrect(const engine::Collider2D* collider) const override;
};

}  // namespace AInput
