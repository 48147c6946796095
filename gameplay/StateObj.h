#pragma once
// State-to-object tables filled in scene data: a scene declares a small
// subclass of StateObj for its state type and object type, and a container
// of them to look an object up by state.

#include <string_view>
#include <vector>

#include "engine/object/FieldVisitor.h"

namespace Extensions {

template <class TState, class TObj>
struct StateObj {
    TState state{};
    TObj obj{};

    void VisitFields(engine::FieldVisitor& v) {
        v.Field("state", state);
        v.Field("obj", obj);
    }
};

template <class TListHelper, class TState, class TObj>
struct StateObjContainer {
    std::vector<TListHelper> statePositions;

    // The first entry of the state in list order, or none.
    const TListHelper* GetByState(const TState& state) const {
        for (const auto& e : statePositions)
            if (e.state == state) return &e;
        return nullptr;
    }

    void VisitFields(engine::FieldVisitor& v) { v.Field("statePositions", statePositions); }
};

}  // namespace Extensions
