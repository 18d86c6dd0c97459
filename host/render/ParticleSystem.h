#pragma once

#include <vector>

#include "host/core/Math.h"
#include "host/core/Random.h"
#include "host/render/DrawList.h"
#include "host/scene/Fields.h"

namespace Host::Render {

/// Sparks, dust and smoke: round particles born at the object's place, flying off in a cone of
/// `coneAngle` degrees either side of the object's up direction at `startSpeed`, pulled down by
/// `gravityModifier` times the world's gravity (10 units/s²) and fading from `startColor` to
/// `endColor` over `startLifetime` seconds. Particles live in the world: moving the object leaves
/// those already out where they are.
///
/// A cycle lasts `duration` seconds and emits `rateOverTime` particles a second, at most
/// `maxParticles` alive. A looping system starts the next cycle at once; one that does not loop
/// stops emitting at the end of its cycle and stops playing when its last particle dies. With
/// `prewarm`, a looping system starts in the state it would have after a full cycle (the option is
/// read when the system first advances after Play, so it may be set right after Play).
/// Advances by the scaled frame time in Update; playOnAwake plays when it is enabled.
class ParticleSystem : public Drawable {
public:
    static void Reflect(Fields<ParticleSystem>& fields);

    float duration = 5;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    float startLifetime = 1;
    float startSpeed = 2;
    float startSize = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float gravityModifier = 0;
    float rateOverTime = 10;
    float coneAngle = 25;
    int maxParticles = 1000;

    /// Starts a new cycle, unless the system is emitting already.
    void Play();
    /// Stops emitting; the particles out finish their lives.
    void Stop();
    /// Removes every particle out.
    void Clear() { particles_.clear(); }

    /// Emitting, or with particles still out, since the last Play.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Where a particle out is, in world units (index below particleCount).
    Vector2 GetPosition(int index) const { return particles_[static_cast<size_t>(index)].position; }

    void Draw(Renderer& renderer) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age = 0;
    };

    void Advance(float seconds);
    void Step(float dt);
    void Emit();

    // Playing state.
    bool playing_ = false;
    bool emitting_ = false;
    bool fresh_ = false;  // played and not yet advanced: prewarm applies at the first advance
    float time_ = 0;
    float emitDebt_ = 0;  // particles owed by the rate, below one

    std::vector<Particle> particles_;
    // Its own numbers, so particles never shift the game's seeded sequence.
    Random random_;
};

}  // namespace Host::Render
