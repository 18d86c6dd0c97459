#pragma once

#include "engine/components/FactionComponent.h"
#include "engine/entities/Entity.h"
#include "host/core/Object.h"
#include "host/physics/Collision2D.h"

namespace Engine::UI {
class WorldSprite;
}

namespace Engine::Entities {

/// The laser beam of a statue under the laser booster (pooled, made by the statue's caster as its
/// child). Every fixed step it sweeps between 150 and 250 degrees at 0.8 degrees a step and stops
/// at the first enemy in its way, 0.2 past the hit; its box collider always covers the visible
/// beam, so the damage rule hits what the beam touches with the ray's own dealer. The head and body
/// are children set in the template; the head does not pulse.
class Ray : public Entity {
    ENGINE_CLASS(Ray, Entity)

public:
    static void Reflect(Host::Fields<Ray>& fields);

    static constexpr float kMinAngle = 150;
    static constexpr float kMaxAngle = 250;
    static constexpr float kAngleStep = 0.8f;

    float Length() const { return length_; }
    /// At most the longest beam; a value about the current one changes nothing.
    void SetLength(float length);
    float MaxLength() const { return maxLength_; }
    void SetMaxLength(float length) { maxLength_ = length; }
    float Angle() const { return angle_; }
    float Sign() const { return sign_; }

    /// Places the head, stretches the body and sizes the collider for the current length.
    void UpdateDisplay();
    /// One step of the sweep (only while alive).
    void UpdateAngle();
    /// The beam's length from a ray cast along it.
    void UpdateLength();

    /// The hits of the last cast, shared by every ray.
    static const Host::Physics::RaycastHits& HitsInfo();

protected:
    void Awake() override;

private:
    void Begin();
    void End();

    Host::Ref<Host::Transform> head_;
    Host::Ref<UI::WorldSprite> body_;
    float maxLength_ = 10;
    float length_ = 0;
    float angle_ = kMinAngle;
    float sign_ = 1;
    Components::FactionType faction_ = Components::FactionType::Unknown;
};

}  // namespace Engine::Entities
