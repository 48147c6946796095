/*
 * Drives a ParticleSystem through simulated frames and checks how many particles live, where they
 * are and whether the system plays. Each test starts from the fixture's new object, changes
 * settings through main(), shape() or emission(), and then moves time on with world.Step, 60 steps
 * to the second. Settings made before the first Step count from the start, so playOnAwake is
 * turned off there when a test wants to choose the moment of Play itself.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// The world is a member, so it exists before SetUp creates the object in it. The two raw pointers
// are never deleted here. SetUp does not step the world, which leaves a test free to change
// settings before the component starts.
struct ParticleFixture : ::testing::Test {
    TestWorld world;
    GameObject* go = nullptr;
    ParticleSystem* ps = nullptr;
    void SetUp() override {
        go = GameObject::Create("Sparks");
        ps = go->AddComponent<ParticleSystem>();
    }
};

TEST_F(ParticleFixture, AddsItsRendererAndPlaysOnAwakeAtStart) {
    EXPECT_NE(go->GetComponent<ParticleSystemRenderer>(), nullptr);
    // Adding the component does not start it: playOnAwake takes effect in the first Step.
    EXPECT_FALSE(ps->isPlaying());
    world.Step();
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleFixture, SetParticlesReadBackAndStayPutWhenNeverPlayed) {
    ps->main().playOnAwake = false;
    std::vector<Particle> in(3);
    for (int i = 0; i < 3; ++i) {
        in[i].position = {float(i), 2.0f * i, 0};
        in[i].startColor = Color32(10 * i, 20, 30, 255);
        in[i].startSize = 0.5f + i;
    }
    // The count limits the copy to the first 2 of the 3 particles. The 10 steps that follow must
    // neither age nor move them, because Play was never called.
    ps->SetParticles(in, 2);
    world.Step(10);
    std::vector<Particle> out;
    ASSERT_EQ(ps->GetParticles(out), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(out[i].position, in[i].position);
        EXPECT_EQ(out[i].startColor, in[i].startColor);
        EXPECT_FLOAT_EQ(out[i].startSize, in[i].startSize);
    }
    // Without a count the whole vector is taken, and it replaces the old particles: 5, not 2 + 5.
    ps->SetParticles(std::vector<Particle>(5));
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleFixture, EmissionLifetimeLoopAndStop) {
    ps->main().playOnAwake = false;
    ps->main().startLifetime = 0.5f;
    ps->main().startSpeed = 2.0f;
    ps->main().duration = 1.0f;
    ps->main().loop = false;
    ps->shape().enabled = false;
    ps->emission().rateOverTime = 60.0f;
    ps->Play();
    world.Step(30);  // 0.5 s: about 30 emitted, the first ones about to die
    EXPECT_NEAR(ps->particleCount(), 30, 2);
    std::vector<Particle> out;
    ps->GetParticles(out);
    // The front particle is one of the oldest, nearly 0.5 s old, so it has risen close to 2 * 0.5
    // = 1 unit. The limit of 0.8 leaves 0.1 s, or 6 steps, of slack.
    EXPECT_GT(out.front().position.y, 0.8f);  // moved up at 2 units/s
    world.Step(40);  // past the 1 s duration: no longer playing, older particles gone
    EXPECT_FALSE(ps->isPlaying());
    // 110 steps are about 1.83 s. Emission ends at 1 s and the last particles live 0.5 s more, so
    // nothing is left after about 1.5 s.
    world.Step(40);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleFixture, EmitStopAndClearAndScaledTime) {
    ps->main().playOnAwake = false;
    ps->main().startLifetime = 1.0f;
    // Emit adds its particles at once and needs no Play, yet they do age in later steps.
    ps->Emit(4);
    EXPECT_EQ(ps->particleCount(), 4);
    Time::SetTimeScale(0.0f);
    // 120 steps would be 2 s, twice the lifetime, if the time scale were not 0.
    world.Step(120);
    EXPECT_EQ(ps->particleCount(), 4);  // frozen with the game
    Time::SetTimeScale(1.0f);
    // 70 steps are about 1.17 s at normal scale, just past the lifetime of 1 s.
    world.Step(70);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    world.Step(30);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleFixture, WorldPositionsFollowSpaceAndScalingMode) {
    go->transform()->SetPosition({10, 0, 0});
    go->transform()->SetLocalScale({2, 2, 1});
    Particle p;
    p.position = {1, 0, 0};
    p.startSize = 0.5f;
    struct Case {
        ParticleSystemSimulationSpace space;
        ParticleSystemScalingMode mode;
        float x;
        float size;
    };
    // In local space the particle at x = 1 is offset from the object at x = 10. Hierarchy and
    // Local apply the scale of 2, giving 10 + 1 * 2 = 12 and a size of 0.5 * 2 = 1. Shape leaves
    // both unscaled: 11 and 0.5. In world space the stored position is already the answer.
    const std::vector<Case> cases = {
        {ParticleSystemSimulationSpace::Local, ParticleSystemScalingMode::Hierarchy, 12, 1.0f},
        {ParticleSystemSimulationSpace::Local, ParticleSystemScalingMode::Local, 12, 1.0f},
        {ParticleSystemSimulationSpace::Local, ParticleSystemScalingMode::Shape, 11, 0.5f},
        {ParticleSystemSimulationSpace::World, ParticleSystemScalingMode::Shape, 1, 0.5f},
    };
    for (const auto& c : cases) {
        ps->main().simulationSpace = c.space;
        ps->main().scalingMode = c.mode;
        EXPECT_FLOAT_EQ(ps->ParticleWorldPosition(p).x, c.x);
        EXPECT_FLOAT_EQ(ps->ParticleWorldSize(p), c.size);
    }
}

}  // namespace

TEST_F(ParticleFixture, AHugeRateFillsToTheMaximumInOneFrame) {
    // Past 2^24 the float accumulator no longer changes by 1: emitting one at a time hung.
    for (float rate : {1e10f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(rate);
        // Both rates share one system that is still playing and full after the first pass, so it
        // is emptied before the next.
        ps->Clear();
        ps->main().playOnAwake = false;
        ps->main().maxParticles = 50;
        ps->emission().rateOverTime = rate;
        ps->Play();
        world.Step();
        EXPECT_EQ(ps->particleCount(), 50);
        // The second step shows that a full system stays at maxParticles while emission goes on.
        world.Step();
        EXPECT_EQ(ps->particleCount(), 50);
    }
}
