#pragma once

#include <functional>

#include "engine/components/EntityComponent.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace Engine::Components {

class FactionComponent;
class Mining;
class Move;
class Soldiering;
class SpineAnimation;

/// Throws a unit through the air to a point and brings it back to a normal state when it lands.
/// A thrown soldier or miner drops all its tasks and stays Beaten until the landing. The siblings
/// are found when the component is created (or at first use) and held weakly. May be called from
/// inside the fixed step and clip callbacks; the landing comes from the movement's step.
class BeatenComponent : public EntityComponent {
public:
    /// Flies the unit to `target`; `callback` runs after the landing (at once without a movement).
    void Thrown(Host::Vector3 target, std::function<void()> callback);
    /// While thrown: false and nothing changes; otherwise a Beaten soldier or miner state becomes
    /// Idle, and true.
    bool ResetToNonBeaten();
    /// The Idle clip, looping.
    virtual void AnimationIdle();

    bool IsThrown() const { return thrown_; }

protected:
    void Awake() override;

private:
    void Landed(std::function<void()> callback);
    Components::Move* MoveOf() const;
    Soldiering* SoldieringOf() const;
    Mining* MiningOf() const;
    SpineAnimation* Animation() const;
    bool Online() const;
    bool PlaysLocally() const;

    mutable Host::Ref<Host::Object> move_, animation_, faction_, soldiering_, mining_;
    std::function<void()> landedCallback_;  // the callback of the throw under way
    bool online_ = false;
    bool thrown_ = false;
};

}  // namespace Engine::Components
