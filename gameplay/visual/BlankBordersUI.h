/*
 * Shows, hides or toggles one scene object that holds the borders. All switching goes through
 * bordersObject: the toggle reads its own active flag and sets the opposite. The object is exposed
 * as a field through VisitFields, and while none is set the calls do nothing.
 */
#pragma once
// The persistent border overlay switch (the developer test panel flips it).

#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "gameplay/Singletons.h"

namespace KIV {

class BlankBordersUI : public Singletone<BlankBordersUI> {
  public:
    // Width, height and ratio are stored independently. Changing a dimension afterwards does not
    // recompute the ratio, so a caller that wants them to agree sets it too.
    class AspectRatio {
      public:
        AspectRatio(int width, int height, float ratio) : _widthPoints(width), _heightPoints(height), _ratio(ratio) {}
        // A height of 0 gives a ratio of 0 rather than a division by zero.
        AspectRatio(int width, int height)
            : AspectRatio(width, height, height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f) {}
        int widthPoints() const { return _widthPoints; }
        void widthPoints(int v) { _widthPoints = v; }
        int heightPoints() const { return _heightPoints; }
        void heightPoints(int v) { _heightPoints = v; }
        float ratio() const { return _ratio; }
        void ratio(float v) { _ratio = v; }

      private:
        int _widthPoints;
        int _heightPoints;
        float _ratio;
    };
    class TransformAspect {};

    engine::Ref<engine::GameObject> bordersObject;

    void SetActiveState(bool active) {
        if (engine::GameObject* go = bordersObject.get()) go->SetActive(active);
    }
    // A missing object reads as inactive.
    bool IsActive() const {
        engine::GameObject* go = bordersObject.get();
        return go && go->activeSelf();
    }
    void SwitchActiveState() { SetActiveState(!IsActive()); }

    void VisitFields(engine::FieldVisitor& v) override {
        Singletone::VisitFields(v);
        v.Field("bordersObject", bordersObject);
    }
};

}  // namespace KIV
