#pragma once
// Lays the particles of a particle system along a polyline, m_Resolution to a
// segment, coloured from a gradient that stands still (Static) or flows along
// the line by one whole gradient a second of game time (Dynamic).

#include <array>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Math.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"

namespace KIV {

class LineParticle : public engine::Behaviour {
  public:
    enum class FunctionColorOption : int { Static = 0, Dynamic = 1 };
    using FunctionColorDelegate = float (*)(int index, int count);
    static const std::array<FunctionColorDelegate, 2> m_FunctionColorDelegates;

    // A colour key of the gradient as scene data.
    struct ColorKey {
        engine::Color color = engine::Color::white();
        float time = 0.0f;
        void VisitFields(engine::FieldVisitor& v) {
            v.Field("color", color);
            v.Field("time", time);
        }
    };

    int m_Resolution = 10;  // 10 to 1000
    float m_Size = 0.25f;
    engine::Gradient m_ColorLine;
    std::vector<ColorKey> m_ColorKeys;  // scene data for m_ColorLine (none: keep it as set in code)
    FunctionColorOption m_ColorOption = FunctionColorOption::Static;
    std::vector<engine::Vector3> m_Points;
    int m_CurrentPointLength = 0;

    void SetPosition(int index, engine::Vector3 point);
    engine::Vector3 GetPosition(int index) const;
    void CreatePoints();
    void DrawPoint();
    const std::vector<engine::Particle>& particlePoints() const { return m_ParticlePoints; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    static constexpr engine::Vector3 kScale{2.5087f, 2.2401f, 1.0f};
    int m_CurrentResolution = 0;
    bool m_HasArray = false;
    engine::ParticleSystem* m_ParticleSystem = nullptr;
    engine::Transform* m_Transform = nullptr;
    std::vector<engine::Particle> m_ParticlePoints;
};

}  // namespace KIV
