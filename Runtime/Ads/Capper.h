#pragma once

#include <cstdint>
#include <memory>

#include "Runtime/Ads/IAd.h"

namespace Plexo {

/// Blocks for a fixed interval after each Cap, and while locked.
///
/// Each Cap blocks for its whole interval: a later Cap moves the end of the cap to its own end.
/// An interval of zero (whole milliseconds, fraction dropped) or less clears the cap at once.
/// The timers count unscaled time, so a cap ends while the game's time scale is 0 (it is during a
/// show). The timer holds the capper's state weakly: a capper may go away with a timer running.
class Capper final : public ICapper {
public:
    explicit Capper(float interval);

    bool IsCapped() override { return _state->capped || _state->locked; }
    void Cap() override;
    void Lock() override { _state->locked = true; }
    void Unlock() override { _state->locked = false; }

    float Interval() const { return _interval; }

private:
    struct State {
        bool capped = false;
        bool locked = false;
        // Bumped by every Cap; only the timer of the latest one clears the flag.
        uint64_t generation = 0;
    };

    float _interval;
    std::shared_ptr<State> _state = std::make_shared<State>();
};

/// Blocks only while locked; Cap clears the lock.
class LockCapper final : public ICapper {
public:
    bool IsCapped() override { return _locked; }
    void Cap() override { _locked = false; }
    void Lock() override { _locked = true; }
    void Unlock() override { _locked = false; }

private:
    bool _locked = false;
};

namespace Internal {

/// `seconds` as whole milliseconds, fraction dropped; what is not a number or is negative gives 0,
/// what does not fit gives the largest value.
int64_t WholeMilliseconds(float seconds);

/// Waits `milliseconds` of unscaled time; 0 or less ends at the next frame.
Host::Task<void> WaitMilliseconds(int64_t milliseconds);

}  // namespace Internal

}  // namespace Plexo
