#pragma once

namespace Engine::Strategy::CountDown {

/// A timer that runs out (the boosters' durations).
class ICountDown {
public:
    virtual ~ICountDown() = default;
    virtual float Progress() const = 0;
    virtual bool IsTimeEnd() const = 0;
    /// Sets the length.
    virtual void ResetTime(float value) = 0;
    /// Lengthens by `value`.
    virtual void ExpanseTime(float value) = 0;
    virtual void Update(float delta) = 0;
    /// Starts over.
    virtual void Reset() = 0;
};

}  // namespace Engine::Strategy::CountDown
