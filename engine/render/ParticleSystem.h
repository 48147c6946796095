#pragma once
// A simple particle system: emits at a rate while playing, moves particles by
// their velocity (plus gravity), fades nothing by itself, kills them when their
// lifetime runs out. Drawn by the ParticleSystemRenderer on the same object
// (added on Awake when missing), which carries the sorting.
//
// Simulation runs in the Animators phase, after the animators, in scaled time
// (unscaled when useUnscaledTime). Only a system that is playing, or that was
// stopped and still has live particles, is simulated: particles handed in with
// SetParticles to a system that never played stay exactly where they were put.
//
// Space: simulationSpace Local keeps positions relative to the object's
// transform (moving it moves the particles); World keeps them in the world.
// scalingMode Hierarchy applies the object's whole scale to local positions
// and sizes; Local applies only its own localScale; Shape applies none.
//
// Scene fields (all optional): "duration", "loop", "playOnAwake", "startColor",
// "startSize", "startLifetime", "startSpeed", "startRotation", "gravityModifier",
// "maxParticles", "rateOverTime", "shapeRadius", "shapeAngle", "simulationSpace"
// ("Local"/"World"), "scalingMode", "useUnscaledTime", "randomSeed".

#include <cstdint>
#include <random>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class ParticleSystemSimulationSpace : int { Local = 0, World = 1 };
enum class ParticleSystemScalingMode : int { Hierarchy = 0, Local = 1, Shape = 2 };
enum class ParticleSystemStopBehavior : int { StopEmittingAndClear = 0, StopEmitting = 1 };

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float rotation = 0.0f;  // degrees about z
    float startSize = 1.0f;
    Color32 startColor{255, 255, 255, 255};
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
};

class ParticleSystem : public Behaviour {
  public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Settings (the classic "main", "emission" and "shape" modules in one place).
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        bool playOnAwake = true;
        Color startColor = Color::white();
        float startSize = 1.0f;
        float startLifetime = 5.0f;
        float startSpeed = 5.0f;
        float startRotation = 0.0f;
        float gravityModifier = 0.0f;
        int maxParticles = 1000;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
        bool useUnscaledTime = false;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
    };
    struct ShapeModule {
        bool enabled = true;
        float radius = 1.0f;  // emission disc radius (world units, before scale)
        float angle = 25.0f;  // half-angle in degrees of the emission cone around +y
    };
    MainModule& main() { return main_; }
    const MainModule& main() const { return main_; }
    EmissionModule& emission() { return emission_; }
    ShapeModule& shape() { return shape_; }

    void Play();
    // StopEmitting lets live particles finish; StopEmittingAndClear drops them.
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause();
    void Clear();
    // Emits n particles now with the start settings (even when not playing).
    void Emit(int count);
    // Advances by t seconds (even when paused or never played).
    void Simulate(float t);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isEmitting() const { return playing_ && !paused_; }
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // Replaces the live particles with the first `size` (all when < 0) of the array
    // (capped at maxParticles).
    void SetParticles(const std::vector<Particle>& particles, int size = -1);
    // Copies the live particles into out (resized); returns the count.
    int GetParticles(std::vector<Particle>& out) const;
    const std::vector<Particle>& particles() const { return particles_; }

    // Particle position in world space.
    Vector3 ParticleWorldPosition(const Particle& p) const;
    // World size of a particle (its start size under the scaling mode).
    float ParticleWorldSize(const Particle& p) const;

    // Adds the renderer when missing.
    void Awake() override;
    // Plays when playOnAwake (at Start, so other components' Awake may switch it off).
    void Start() override;
    void VisitFields(FieldVisitor& v) override;
    void SetRandomSeed(std::uint32_t seed) { rng_.seed(seed); }

    // One step of every live system (Animators phase).
    static void StepAll();
    static const std::vector<ParticleSystem*>& all();

  private:
    void EmitOne();
    MainModule main_;
    EmissionModule emission_;
    ShapeModule shape_;
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    bool simulating_ = false;  // stepped: played at some point and still has work
    float time_ = 0.0f;
    float emitAccumulator_ = 0.0f;
    std::mt19937 rng_{12345};
    std::size_t registryIndex_ = 0;
};

// Draws the particles of the ParticleSystem on its object as square sprites
// (the sprite when set, else a soft round dot), each tinted by its colour.
class ParticleSystemRenderer : public Renderer {
  public:
    std::shared_ptr<Sprite> sprite;  // optional particle image

    Bounds bounds() const override;
    void Draw(RenderContext& ctx, const Camera& camera) override;
    bool HasContent() const override;
    void VisitFields(FieldVisitor& v) override;

  private:
    ParticleSystem* system() const;
};

}  // namespace engine
