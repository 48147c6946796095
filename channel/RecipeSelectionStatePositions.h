#pragma once
// The kitchen's per-state records: a marker camera per state (read for its
// position and orthographic size only) and a button's place per state.

#include "channel/RecipeSelectionState.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "gameplay/StateObj.h"

namespace KIV {

struct StatePositionCamera : Extensions::StateObj<RecipeSelectionState, engine::Ref<engine::Camera>> {};

// Position and local scale of a button in a state, and whether it is usable there.
struct StatePositionButton : Extensions::StateObj<RecipeSelectionState, engine::Ref<engine::Transform>> {
    bool active = false;

    void VisitFields(engine::FieldVisitor& v) {
        StateObj::VisitFields(v);
        v.Field("active", active);
    }
};

struct StatePositionsCamera
    : Extensions::StateObjContainer<StatePositionCamera, RecipeSelectionState, engine::Ref<engine::Camera>> {};
struct StatePositionsButton
    : Extensions::StateObjContainer<StatePositionButton, RecipeSelectionState, engine::Ref<engine::Transform>> {};

}  // namespace KIV
