/*
 * Keeps a line renderer in step with the object's children and runs a looping scale animation on
 * an object. Line copies child positions in child order on Start and on each Update, while
 * Pulsation holds one sequence that Run builds and Stop ends.
 */
#include "gameplay/visual/ZerkodaTools.h"

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace Zerkoda::Tools {

void Line::Start() {
    if (!_renderer) {
        engine::Log::Error("Line on \"" + gameObject()->name() + "\" has no line renderer.");
        return;
    }
    Refresh();
}

void Line::Refresh() {
    engine::LineRenderer* r = _renderer.get();
    // Start has already logged a missing renderer, so the per-frame calls leave quietly.
    if (!r) return;
    const auto& children = transform()->children();
    // The count is set before the points are written and also drops points of removed children; no
    // children gives zero points.
    r->SetPositionCount(static_cast<int>(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i)
        r->SetPosition(static_cast<int>(i), r->useWorldSpace ? children[i]->position() : children[i]->localPosition());
}

void Line::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("_renderer", _renderer);
}

void Pulsation::Run() {
    // Ending the old sequence first keeps repeated calls from stacking two animations on the same
    // scale.
    Stop();
    engine::Sequence seq = engine::Tweens::CreateSequence();
    // Six yoyo passes make three beats, and the even number brings the scale back to its start
    // before the pause.
    seq.Append(engine::tweens::Scale(transform(), _targetScale, _durationPulsation)
                   .SetLoops(6, engine::LoopType::Yoyo)
                   .SetUpdate(true));
    seq.AppendInterval(_durationDelay);
    seq.SetLoops(-1);
    seq.SetUpdate(true);  // goes on while the game is paused
    _animSequence = seq;
}

void Pulsation::Stop() {
    if (_animSequence && _animSequence.IsActive()) _animSequence.Kill(true);
    _animSequence = {};
}

void Pulsation::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("_targetScale", _targetScale);
    v.Field("_durationPulsation", _durationPulsation);
    v.Field("_durationDelay", _durationDelay);
    v.Field("_runOnEnable", _runOnEnable);
}

}  // namespace Zerkoda::Tools

ENGINE_REGISTER_COMPONENT(Zerkoda::Tools::Line);
ENGINE_REGISTER_COMPONENT(Zerkoda::Tools::Pulsation);
