#pragma once
// Two small scene tools: Line feeds a line renderer with the positions of its
// object's children every frame; Pulsation makes its object beat (a few quick
// grow-and-shrink beats, a pause, forever) in unscaled time.

#include "engine/object/Behaviour.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Ref.h"
#include "engine/render/LineRenderer.h"
#include "engine/tween/Tween.h"

namespace Zerkoda::Tools {

class Line : public engine::Behaviour {
  public:
    engine::Ref<engine::LineRenderer> _renderer;

    void Start() override;
    void Update() override { Refresh(); }
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void Refresh();
};

class Pulsation : public engine::Behaviour {
  public:
    float _targetScale = 1.2f;
    float _durationPulsation = 0.25f;
    float _durationDelay = 2.0f;
    bool _runOnEnable = true;

    void Run();
    // Kills the running pulse, completing it.
    void Stop();
    const engine::Sequence& animSequence() const { return _animSequence; }

    void OnEnable() override {
        if (_runOnEnable) Run();
    }
    void OnDisable() override { Stop(); }
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    engine::Sequence _animSequence;
};

}  // namespace Zerkoda::Tools
