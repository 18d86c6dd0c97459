#pragma once

#include "engine/entities/BoosterType.h"

namespace Engine::Strategy::Booster {

/// A timed booster effect: begun, lengthened or restarted, stepped by the battle, ended.
class IBooster {
public:
    virtual ~IBooster() = default;
    /// The booster this effect belongs to.
    virtual Entities::BoosterType Type() const = 0;
    virtual bool IsCounting() const = 0;
    /// Sets the duration, seconds.
    virtual void ResetTime(float value) = 0;
    /// Lengthens the duration by `value` seconds.
    virtual void ExpanseTime(float value) = 0;
    /// Starts the effect from 0; false when it already runs.
    virtual bool BeginBoost() = 0;
    /// Stops the effect; false when it does not run.
    virtual bool EndBoost() = 0;
    /// One fixed step of `delta` seconds.
    virtual void Update(float delta) = 0;
};

}  // namespace Engine::Strategy::Booster
