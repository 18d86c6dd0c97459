// Particles born at their object's place at the rate asked, living their lifetime in the world,
// cycles that loop or end, and a prewarmed start.
#include "host/render/ParticleSystem.h"

#include <cmath>

#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/render/SdlRenderer.h"

namespace {

using Host::Render::ParticleSystem;

struct Smoke {
    explicit Smoke(bool play = false) {
        Host::Time::SetTimeScale(1);
        object->SetActive(false);
        system = object->AddComponent<ParticleSystem>();
        system->playOnAwake = play;
        system->duration = 2;
        system->startLifetime = 1;
        system->rateOverTime = 30;
        object->SetActive(true);
    }
    ~Smoke() { Host::Time::SetTimeScale(1); }
    void Run(float seconds) { driver.RunFrames(static_cast<int>(std::lround(seconds * 60)), 1.0f / 60); }

    Host::HeadlessDriver driver{1.0f / 60};
    Host::GameObject* object = Host::GameObject::Create("smoke");
    ParticleSystem* system = nullptr;
};

TEST(ParticleSystem, EmitsAtItsRateAndKeepsEachParticleForItsLifetime) {
    Smoke s;
    EXPECT_FALSE(s.system->isPlaying()) << "playOnAwake off";
    s.system->Play();
    s.Run(0.5f);
    EXPECT_NEAR(s.system->particleCount(), 15, 1);
    s.Run(1.0f);
    EXPECT_NEAR(s.system->particleCount(), 30, 1) << "as many die as are born";
    EXPECT_NEAR(s.system->time(), 1.5f, 0.02f);

    s.system->maxParticles = 10;
    s.system->Clear();
    s.Run(1.0f);
    EXPECT_EQ(s.system->particleCount(), 10);
}

TEST(ParticleSystem, ParticlesFlyUpInTheirConeAndStayInTheWorldWhenTheObjectMoves) {
    Smoke s;
    s.object->transform()->SetPosition({10, 5, 0});
    s.system->coneAngle = 20;
    s.system->startSpeed = 3;
    s.system->Play();
    s.Run(0.5f);
    ASSERT_GT(s.system->particleCount(), 0);
    s.object->transform()->SetPosition({-50, 0, 0});
    s.Run(0.2f);
    s.system->Stop();
    // Each particle is above where it was born, inside the cone; those born before the move are
    // still around the old place.
    const float spread = std::tan(20 * Host::Mathf::Deg2Rad) + 1e-3f;
    int old = 0, fresh = 0;
    for (int i = 0; i < s.system->particleCount(); ++i) {
        Host::Vector2 p = s.system->GetPosition(i);
        if (p.x > -20) {
            ++old;
            EXPECT_GT(p.y, 5);
            EXPECT_LE(std::fabs(p.x - 10), spread * (p.y - 5)) << i;
        } else {
            ++fresh;
            EXPECT_GE(p.y, 0);
            EXPECT_LE(std::fabs(p.x + 50), spread * p.y + 1e-4f) << i;
        }
    }
    EXPECT_NEAR(old, 15, 1);
    EXPECT_NEAR(fresh, 6, 1);
    Host::Render::OffscreenRenderer r(320, 180);
    r.BeginFrame(Host::Color::Black());
    s.system->Draw(r);
    EXPECT_GT(r.TriangleCount(), 0);
    r.EndFrame();
}

TEST(ParticleSystem, CyclesLoopOrEndAndStopLetsTheParticlesOutFinish) {
    struct Case {
        bool looping;
        bool stop;
        float after;  // seconds
        bool emitting, playing;
    };
    const Case cases[] = {
        {true, false, 5.0f, true, true},     // loops on
        {false, false, 1.5f, false, true},   // the cycle is over, its last particles still out
        {false, false, 3.05f, false, false}, // and then they are gone
        {true, true, 0.5f, false, true},     // stopped: nothing new, the rest live on
        {true, true, 1.05f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.looping << c.stop << " " << c.after);
        Smoke s;
        s.system->looping = c.looping;
        s.system->Play();
        s.Run(1.0f);
        if (c.stop) s.system->Stop();
        int before = s.system->particleCount();
        s.Run(c.after);
        EXPECT_EQ(s.system->isEmitting(), c.emitting);
        EXPECT_EQ(s.system->isPlaying(), c.playing);
        if (c.stop && c.playing) {
            EXPECT_LT(s.system->particleCount(), before);
        }
        if (!c.playing) {
            EXPECT_EQ(s.system->particleCount(), 0);
        }
    }
    // Play after the end starts a new cycle.
    Smoke s;
    s.system->looping = false;
    s.system->Play();
    s.Run(4);
    ASSERT_FALSE(s.system->isPlaying());
    s.system->Play();
    s.Run(0.5f);
    EXPECT_TRUE(s.system->isEmitting());
    EXPECT_NEAR(s.system->particleCount(), 15, 1);
}

TEST(ParticleSystem, APrewarmedLoopStartsAsAfterAFullCycle) {
    struct Case {
        bool looping, playOnAwake, setAfterPlay;
        int firstFrame;  // particles out after the first frame
    };
    const Case cases[] = {
        {true, false, false, 30},
        {true, true, false, 30},
        {true, false, true, 30},  // set between Play and the first frame still counts
        {false, false, false, 0}, // a cycle that does not loop would be over: no prewarm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.looping << c.playOnAwake << c.setAfterPlay);
        Smoke s(c.playOnAwake);
        s.system->looping = c.looping;
        if (!c.setAfterPlay) s.system->prewarm = true;
        s.system->Play();
        if (c.setAfterPlay) s.system->prewarm = true;
        s.Run(1.0f / 60);
        EXPECT_NEAR(s.system->particleCount(), c.firstFrame, 1);
        EXPECT_LT(s.system->time(), 0.05f) << "the cycle starts over";
    }
    // Against a cold start run for a whole cycle.
    Smoke s;
    s.system->Play();
    s.Run(2.0f);
    ParticleSystem* warm = Host::GameObject::Create("warm")->AddComponent<ParticleSystem>();
    warm->duration = 2;
    warm->startLifetime = 1;
    warm->rateOverTime = 30;
    warm->prewarm = true;
    s.Run(1.0f / 60);
    EXPECT_NEAR(warm->particleCount(), s.system->particleCount(), 1);
}

TEST(ParticleSystem, APausedGameHoldsTheParticles) {
    Smoke s;
    s.system->Play();
    s.Run(0.5f);
    int count = s.system->particleCount();
    Host::Time::SetTimeScale(0);
    s.Run(3);
    EXPECT_EQ(s.system->particleCount(), count);
    EXPECT_NEAR(s.system->time(), 0.5f, 0.02f);
}

}  // namespace
