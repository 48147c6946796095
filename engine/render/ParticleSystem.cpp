/*
 * Keeps a registry of particle systems, steps the ones with work once per frame, and draws their
 * particles as textured squares. Emission appends to a flat particle list, Simulate ages, moves
 * and compacts it, and the renderer on the same object reads it back through ParticleWorldPosition
 * and ParticleWorldSize, which hide the simulation space and scaling mode. The simulating_ flag
 * decides whether StepAll touches a system: Play and Emit set it, and Simulate clears it once
 * emission has ended and the list is empty.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/time/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem);
ENGINE_REGISTER_COMPONENT(ParticleSystemRenderer);

namespace {
std::vector<ParticleSystem*>& Registry() {
    static auto* r = new std::vector<ParticleSystem*>();  // never destroyed: templates die during exit
    return *r;
}

// A soft round dot, the default particle image.
const std::shared_ptr<Texture2D>& DotTexture() {
    // Built on first use and then shared by every renderer that has no sprite texture.
    static std::shared_ptr<Texture2D> t = [] {
        const int n = 32;
        auto tex = std::make_shared<Texture2D>(n, n);
        tex->name = "particle";
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Maps the pixel's centre to -1..1 on both axes, so d is 0 in the middle and 1 at
                // the edge of the dot.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                // Opaque out to d = 2/3, then a linear fade to nothing at d = 1; d = 0.8 gives an
                // alpha of about 0.6.
                float a = math::Clamp01((1.0f - d) * 3.0f);
                tex->SetPixel32(x, y, Color32(255, 255, 255, static_cast<std::uint8_t>(a * 255)));
            }
        tex->Apply();
        return tex;
    }();
    return t;
}
}  // namespace

ParticleSystem::ParticleSystem() {
    // The slot is remembered so that the destructor can unregister without a search.
    registryIndex_ = Registry().size();
    Registry().push_back(this);
}

ParticleSystem::~ParticleSystem() {
    auto& r = Registry();
    if (registryIndex_ < r.size() && r[registryIndex_] == this) {
        // Removal by swapping: the last system moves into the freed slot and must learn its new
        // index before the pop. With A, B, C, destroying A leaves C, B and sets C's index to 0, so
        // registry order is not creation order.
        r[registryIndex_] = r.back();
        r[registryIndex_]->registryIndex_ = registryIndex_;
        r.pop_back();
    }
}

const std::vector<ParticleSystem*>& ParticleSystem::all() { return Registry(); }

void ParticleSystem::Awake() {
    if (gameObject() && !gameObject()->GetComponent<ParticleSystemRenderer>())
        gameObject()->AddComponent<ParticleSystemRenderer>();
}

void ParticleSystem::Start() {
    if (main_.playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
    if (!playing_) {
        // A paused system still has playing_ set, so Play resumes it with its clock and emission
        // remainder intact; only a start from stopped resets them.
        if (!paused_) time_ = 0.0f, emitAccumulator_ = 0.0f;
    }
    playing_ = true;
    paused_ = false;
    simulating_ = true;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
    // simulating_ stays set here, so particles left alive go on being stepped until they expire.
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Pause() {
    // Only a playing system can pause, which keeps paused_ from being set without playing_.
    if (playing_) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= main_.maxParticles) return;
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    Particle p;
    Vector3 local;
    Vector3 dir{0, 1, 0};
    if (shape_.enabled) {
        // The square root spreads points evenly over the disc's area. Without it they would crowd
        // the centre; u = 0.25 gives half the radius, which encloses a quarter of the area.
        float a = u(rng_) * 2 * math::PI, r = std::sqrt(u(rng_)) * shape_.radius;
        local = {std::cos(a) * r, std::sin(a) * r, 0};
        // Picks an angle between -angle and +angle; zero points straight up +y.
        float ang = (u(rng_) * 2 - 1) * shape_.angle * math::Deg2Rad;
        dir = {-std::sin(ang), std::cos(ang), 0};
    }
    p.velocity = dir * main_.startSpeed;
    // World particles are placed through the transform once, at birth, and no longer follow the
    // object. The velocity is only rotated, so the object's scale does not change the speed.
    if (main_.simulationSpace == ParticleSystemSimulationSpace::World && gameObject()) {
        Transform* t = transform();
        p.position = t->TransformPoint(local);
        p.velocity = t->rotation() * p.velocity;
    } else {
        p.position = local;
    }
    p.startSize = main_.startSize;
    p.startColor = Color32(main_.startColor);
    p.rotation = main_.startRotation;
    p.startLifetime = p.remainingLifetime = main_.startLifetime;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
    // Lets StepAll age and move these particles even if the system was never played.
    simulating_ = true;
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    if (playing_ && !paused_) {
        time_ += dt;
        if (emission_.enabled && emission_.rateOverTime > 0.0f) {
            // Emit this frame's whole count in one step: a huge rate would otherwise loop for
            // ever once the accumulator is past float precision. More than the room left is dropped.
            double due = static_cast<double>(emitAccumulator_) + static_cast<double>(dt) * emission_.rateOverTime;
            // The whole part is emitted now and the fraction carried over: at rate 10 and dt 0.25,
            // due is 2.5, so 2 are emitted and 0.5 kept; the next step has 3.0 due and emits 3.
            double whole = std::floor(due);
            // maxParticles may have been lowered below the live count, hence the clamp to 0.
            int room = std::max(0, main_.maxParticles - static_cast<int>(particles_.size()));
            // Compared as doubles before the cast, because a huge count would not fit an int.
            int count = whole < static_cast<double>(room) ? static_cast<int>(whole) : room;
            for (int i = 0; i < count; ++i) EmitOne();
            emitAccumulator_ = whole > static_cast<double>(room) ? 0.0f : static_cast<float>(due - whole);
        }
        // Looping keeps the overshoot: 5.1 with a duration of 5 continues at 0.1. A duration of 0
        // takes the other branch even when looping, as fmod by zero gives NaN; emission then ends
        // after this step.
        if (time_ >= main_.duration) {
            if (main_.loop && main_.duration > 0.0f)
                time_ = std::fmod(time_, main_.duration);
            else
                playing_ = false, time_ = main_.duration;
        }
    }
    float g = -9.81f * main_.gravityModifier * dt;
    // Compacts in place: survivors slide down over the dead and keep their order. live never
    // passes the element being read, so nothing unread is overwritten. Particles emitted above are
    // also aged and moved by this dt.
    std::size_t live = 0;
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.0f) continue;
        // Velocity changes before position, so this step's gravity already affects this step's
        // move.
        p.velocity.y += g;
        p.position += p.velocity * dt;
        particles_[live++] = p;
    }
    particles_.resize(live);
    if (!playing_ && particles_.empty()) simulating_ = false;
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles, int size) {
    std::size_t n = size < 0 ? particles.size() : std::min(particles.size(), static_cast<std::size_t>(size));
    // Both limits apply: 10 particles with size 4 and maxParticles 3 keep 3. simulating_ is not
    // touched, so a system at rest stays at rest.
    n = std::min(n, static_cast<std::size_t>(std::max(0, main_.maxParticles)));
    particles_.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = particles_;
    return static_cast<int>(out.size());
}

Vector3 ParticleSystem::ParticleWorldPosition(const Particle& p) const {
    if (main_.simulationSpace == ParticleSystemSimulationSpace::World || !gameObject()) return p.position;
    Transform* t = transform();
    // For an unrotated object of scale 3 under a parent of scale 2, a particle at local x = 1 lies
    // 6 units from the object under Hierarchy, 3 under Local and 1 under Shape.
    switch (main_.scalingMode) {
        case ParticleSystemScalingMode::Hierarchy:
            return t->TransformPoint(p.position);
        case ParticleSystemScalingMode::Local:
            return t->position() + t->rotation() * Vector3::Scale(t->localScale(), p.position);
        case ParticleSystemScalingMode::Shape:
        default:
            return t->position() + t->rotation() * p.position;
    }
}

float ParticleSystem::ParticleWorldSize(const Particle& p) const {
    if (!gameObject()) return p.startSize;
    // Size follows the x scale alone, as particles are square; the absolute value keeps mirrored
    // objects from giving negative sizes. Unlike positions, sizes are scaled in World space too.
    switch (main_.scalingMode) {
        case ParticleSystemScalingMode::Hierarchy:
            return p.startSize * std::fabs(transform()->lossyScale().x);
        case ParticleSystemScalingMode::Local:
            return p.startSize * std::fabs(transform()->localScale().x);
        default:
            return p.startSize;
    }
}

void ParticleSystem::StepAll() {
    auto list = Registry();
    for (ParticleSystem* ps : list) {
        // Systems that are inactive or disabled keep their particles frozen and carry on from
        // there when enabled again.
        if (!ps->simulating_ || !ps->gameObject() || !ps->isActiveAndEnabled()) continue;
        ps->Simulate(ps->main_.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
}

void ParticleSystem::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    // The settings modules are flattened into one set of keys; "emission" is just the emission
    // switch.
    v.Field("duration", main_.duration);
    v.Field("loop", main_.loop);
    v.Field("playOnAwake", main_.playOnAwake);
    v.Field("startColor", main_.startColor);
    v.Field("startSize", main_.startSize);
    v.Field("startLifetime", main_.startLifetime);
    v.Field("startSpeed", main_.startSpeed);
    v.Field("startRotation", main_.startRotation);
    v.Field("gravityModifier", main_.gravityModifier);
    v.Field("maxParticles", main_.maxParticles);
    v.Field("simulationSpace", main_.simulationSpace);
    v.Field("scalingMode", main_.scalingMode);
    v.Field("useUnscaledTime", main_.useUnscaledTime);
    v.Field("emission", emission_.enabled);
    v.Field("rateOverTime", emission_.rateOverTime);
    v.Field("shapeRadius", shape_.radius);
    v.Field("shapeAngle", shape_.angle);
}

// --- ParticleSystemRenderer ---------------------------------------------------

ParticleSystem* ParticleSystemRenderer::system() const {
    // Looked up on each call, so no pointer to a removed system is kept.
    return gameObject() ? gameObject()->GetComponent<ParticleSystem>() : nullptr;
}

bool ParticleSystemRenderer::HasContent() const {
    ParticleSystem* ps = system();
    // Disabling the system hides its particles even though they still exist.
    return ps && ps->isActiveAndEnabled() && ps->particleCount() > 0;
}

Bounds ParticleSystemRenderer::bounds() const {
    ParticleSystem* ps = system();
    if (!ps || ps->particleCount() == 0)
        return Bounds(gameObject() ? transform()->position() : Vector3(), Vector3());
    // Starts inside out so that the first particle sets both corners; the empty case has already
    // returned.
    Vector3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    for (auto& p : ps->particles()) {
        Vector3 w = ps->ParticleWorldPosition(p);
        float h = ps->ParticleWorldSize(p) * 0.5f;
        mn = Vector3::Min(mn, w - Vector3(h, h, 0));
        mx = Vector3::Max(mx, w + Vector3(h, h, 0));
    }
    return Bounds((mn + mx) * 0.5f, mx - mn);
}

void ParticleSystemRenderer::Draw(RenderContext& ctx, const Camera& camera) {
    ParticleSystem* ps = system();
    if (!ps) return;
    const Texture2D* tex = sprite && sprite->texture() ? sprite->texture().get() : DotTexture().get();
    Rect uv = sprite ? sprite->uvRect() : Rect(0, 0, 1, 1);
    // Pixels per world unit: a view 600 pixels high with orthographic size 5 gives 60, so a
    // particle of size 0.5 is 30 pixels wide.
    float unitToPx = camera.pixelRect().height / (2.0f * camera.orthographicSize());
    for (auto& p : ps->particles()) {
        Vector3 w = ps->ParticleWorldPosition(p);
        Vector2 c(camera.drawMap().Apply3(w));
        float s = ps->ParticleWorldSize(p) * unitToPx;
        ctx.DrawTexture(tex, uv, Rect(c.x - s * 0.5f, c.y - s * 0.5f, s, s), Color(p.startColor), p.rotation);
    }
}

void ParticleSystemRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("sprite", sprite);
}

namespace {
void InitParticles() {
    // One handler steps all systems through the registry, so components need no per-frame hook of
    // their own.
    Engine::AddPhaseHandler(
        FramePhase::Animators, [] { ParticleSystem::StepAll(); }, 100, "Particles");
}
}  // namespace

ENGINE_SUBSYSTEM(Particles, &InitParticles);

}  // namespace engine
