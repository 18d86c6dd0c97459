/*
 * Simulates and draws round particles that live in world coordinates. Play only sets flags; Update
 * passes the frame time to Advance, which runs a pending prewarm and then Step. Step moves and
 * expires the particles, emits new ones and decides when the cycle, and later the playing state,
 * ends. Draw only reads the particles, deriving colour from age.
 */
#include "host/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/render/Renderer.h"
#include "host/scene/ComponentRegistry.h"

namespace Host::Render {

HOST_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem");

namespace {

// Step length for the prewarm only; a live frame is one Step of its whole time.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kGravity = 10;
// A prewarm never simulates more than this, whatever the data says.
constexpr float kMaxPrewarmSeconds = 600;
// Nor keeps more particles than this.
constexpr int kMaxParticlesCap = 100000;

}  // namespace

void ParticleSystem::Reflect(Fields<ParticleSystem>& f) {
    f.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("prewarm", &ParticleSystem::prewarm)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Property<int>("sortingOrder", [](const ParticleSystem& p) { return p.sortingOrder; },
                       [](ParticleSystem& p, int v) { p.sortingOrder = v; });
}

// The base call registers the system for drawing. Disabling does not clear emitting_, so a system
// enabled again in mid-cycle makes Play return early and carries on with that cycle.
void ParticleSystem::OnEnable() {
    Drawable::OnEnable();
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    if (emitting_) return;
    playing_ = emitting_ = fresh_ = true;
    time_ = 0;
    emitDebt_ = 0;
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Update() { Advance(Time::DeltaTime()); }

void ParticleSystem::Advance(float seconds) {
    if (!playing_) return;
    if (fresh_) {
        fresh_ = false;
        if (prewarm && looping && duration > 0) {
            // Only the last lifetime of a cycle leaves particles behind, so that is all that is run.
            float span = std::min({duration, std::max(startLifetime, 0.0f), kMaxPrewarmSeconds});
            // Starts the clock so that the run finishes at the cycle's end. With duration 5 and
            // lifetime 1 it goes from 4 to 5 in about 60 steps, and is then set to 0 for the first
            // visible cycle.
            time_ = duration - span;
            for (float done = 0; done < span; done += kStep) Step(std::min(kStep, span - done));
            time_ = 0;
        }
    }
    if (seconds > 0) Step(seconds);
}

// Existing particles move before new ones are emitted, so a newborn stays at its birthplace with
// age 0 until the next step.
void ParticleSystem::Step(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= kGravity * gravityModifier * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
    }
    std::erase_if(particles_, [&](const Particle& p) { return !(p.age < startLifetime); });

    if (emitting_) {
        // Fractions carry over between steps: rate 10 over 0.25 s owes 2.5, so two are emitted and
        // 0.5 stays owed.
        emitDebt_ += std::max(rateOverTime, 0.0f) * dt;
        // Goes negative if maxParticles was lowered below the number alive; then nothing is
        // emitted until enough have died.
        int room = std::min(maxParticles, kMaxParticlesCap) - particleCount();
        for (; emitDebt_ >= 1 && room > 0; --room) {
            emitDebt_ -= 1;
            Emit();
        }
        // What a full system could not emit is not owed later.
        if (emitDebt_ >= 1) emitDebt_ = std::fmod(emitDebt_, 1.0f);
        time_ += dt;
        // Looping keeps the overshoot: 5.1 in a cycle of 5 continues at 0.1. A duration of zero or
        // less ends emission after this step even when looping.
        if (time_ >= duration) {
            if (looping && duration > 0)
                time_ = std::fmod(time_, duration);
            else {
                time_ = std::max(duration, 0.0f);
                emitting_ = false;
            }
        }
    }
    // Once this clears, Advance does nothing until the next Play.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Emit() {
    Vector3 at = transform()->position();
    // An angle of 0 gives (0, 1), straight up; 90 gives (-1, 0), to the left.
    float degrees = transform()->rotation() + random_.Range(-coneAngle, coneAngle);
    float radians = degrees * Mathf::Deg2Rad;
    // Up (0, 1) turned by the angle, counter-clockwise like the transform's rotation.
    Vector2 direction{-std::sin(radians), std::cos(radians)};
    particles_.push_back({{at.x, at.y}, {direction.x * startSpeed, direction.y * startSpeed}, 0});
}

void ParticleSystem::Draw(Renderer& renderer) {
    // A particle just emitted can be drawn even with a lifetime of 0; the floor keeps its age
    // ratio from being 0 / 0.
    float life = std::max(startLifetime, 1e-6f);
    for (const Particle& p : particles_)
        renderer.FillCircle(p.position, startSize / 2, Color::Lerp(startColor, endColor, std::clamp(p.age / life, 0.0f, 1.0f)));
}

}  // namespace Host::Render
