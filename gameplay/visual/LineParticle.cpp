/*
 * Spreads an array of particles evenly along the segments between m_Points and hands it to the
 * particle system every frame. Update rebuilds the array through CreatePoints when the resolution
 * or the number of points has changed, and DrawPoint then fills in position, colour, size and
 * lifetime. Awake has to find the transform and the particle system first; without a system,
 * Update and DrawPoint do nothing. SetPosition redraws at once, while points written straight into
 * m_Points show at the next Update.
 */
#include "gameplay/visual/LineParticle.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/time/Time.h"

namespace KIV {

// Looked up by the number of FunctionColorOption, so the order here must match the enum. Each
// function turns a particle index into a place on the gradient: index 10 of 40 gives 0.25 when
// static.
const std::array<LineParticle::FunctionColorDelegate, 2> LineParticle::m_FunctionColorDelegates = {
    [](int index, int count) { return static_cast<float>(index) / static_cast<float>(count); },
    [](int index, int count) {
        // fmod wraps the moving value back below 1: index 30 of 40 at time 2.5 gives 3.25, which
        // becomes 0.25.
        return std::fmod(static_cast<float>(index) / static_cast<float>(count) + engine::Time::time(), 1.0f);
    },
};

void LineParticle::Awake() {
    m_Transform = transform();
    m_ParticleSystem = gameObject()->GetComponent<engine::ParticleSystem>();
    if (!m_ColorKeys.empty()) {
        std::vector<engine::GradientColorKey> keys;
        for (const ColorKey& k : m_ColorKeys) keys.push_back({k.color, k.time});
        m_ColorLine.SetKeys(std::move(keys), {});
    }
    if (!m_ParticleSystem) return;
    m_ParticleSystem->main().loop = false;
    if (m_ParticleSystem->main().duration > 0.1f)
        engine::Log::Error("Particle System duration may not work, DURATION must set zero.");
    m_ParticleSystem->main().playOnAwake = false;
    m_Transform->SetRotation(engine::Quaternion::identity());
}

void LineParticle::OnEnable() {
    if (m_ParticleSystem && m_HasArray) DrawPoint();
}

void LineParticle::Update() {
    if (!m_ParticleSystem) return;
    if (m_Resolution != m_CurrentResolution || !m_HasArray ||
        m_CurrentPointLength != static_cast<int>(m_Points.size()))
        CreatePoints();
    // DrawPoint returns early with fewer than two points, so this call is the one that passes on
    // the emptied array after the line has been cut down.
    m_ParticleSystem->SetParticles(m_ParticlePoints);
    DrawPoint();
    m_ParticleSystem->transform()->SetLocalScale(kScale);
}

void LineParticle::CreatePoints() {
    m_CurrentPointLength = static_cast<int>(m_Points.size());
    // Stored before DrawPoint runs, because DrawPoint uses it as the number of particles to a
    // segment.
    m_CurrentResolution = m_Resolution;
    // Fewer than two points make no segment, hence no particle (never a negative size).
    const int segments = std::max(0, m_CurrentPointLength - 1);
    // Five points at resolution 10 make 4 segments and so 40 particles, all reset to defaults.
    m_ParticlePoints.assign(static_cast<std::size_t>(m_Resolution) * segments, engine::Particle{});
    m_HasArray = true;
    DrawPoint();
}

void LineParticle::DrawPoint() {
    if (m_Points.size() < 2 || !m_ParticleSystem) return;
    const int R = m_CurrentResolution;
    const int N = static_cast<int>(m_ParticlePoints.size());
    // The mask keeps the index inside the two-entry table whatever number the scene data held.
    FunctionColorDelegate f = m_FunctionColorDelegates[static_cast<std::size_t>(m_ColorOption) & 1u];
    const engine::Vector3 local = m_Transform->localPosition();
    for (std::size_t i = 0; i + 1 < m_Points.size(); ++i) {
        // With R = 10 and a segment from x = 0 to x = 5 the particles sit at 0, 0.5 and so on up
        // to 4.5. The end point belongs to the next segment, so the last point of the line carries
        // no particle.
        const engine::Vector3 d = (m_Points[i + 1] - m_Points[i]) / static_cast<float>(R);
        for (int k = 0; k < R; ++k) {
            const int n = R * static_cast<int>(i) + k;
            if (n >= N) return;  // the points grew since the array was made: the next frame remakes it
            engine::Particle& p = m_ParticlePoints[static_cast<std::size_t>(n)];
            // Subtracting the object's local position turns the point into an offset from the
            // object.
            p.position = m_Points[i] + d * static_cast<float>(k) - local;
            // n counts along the whole line, so the gradient is spread once over all segments and
            // not once for each.
            p.startColor = engine::Color32(m_ColorLine.Evaluate(f(n, N)));
            p.startSize = m_Size;
            p.startLifetime = p.remainingLifetime = m_ParticleSystem->main().startLifetime;
        }
    }
    m_ParticleSystem->main().scalingMode = engine::ParticleSystemScalingMode::Hierarchy;
    m_Transform->SetLocalScale(kScale);
    m_ParticleSystem->SetParticles(m_ParticlePoints);
}

void LineParticle::SetPosition(int index, engine::Vector3 point) {
    if (index < 0 || index >= static_cast<int>(m_Points.size())) return;
    m_Points[static_cast<std::size_t>(index)] = point;
    DrawPoint();
}

// An index out of range gives the zero vector, which looks the same as a point at the origin.
engine::Vector3 LineParticle::GetPosition(int index) const {
    if (index < 0 || index >= static_cast<int>(m_Points.size())) return {};
    return m_Points[static_cast<std::size_t>(index)];
}

void LineParticle::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("m_Resolution", m_Resolution);
    v.Field("m_Size", m_Size);
    v.Field("m_ColorKeys", m_ColorKeys);
    v.Field("m_ColorOption", m_ColorOption);
    v.Field("m_Points", m_Points);
    v.Field("m_CurrentPointLength", m_CurrentPointLength);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::LineParticle);
