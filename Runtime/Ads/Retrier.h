#pragma once

#include <memory>

#include "Runtime/Ads/IAd.h"

namespace Plexo {

/// Repeats a failed attempt: waits the base delay, tries, and while the attempt fails waits
/// min(previous pause x multiplier, limit) before the next one. One loop at a time: Process while a
/// loop runs ends at once. Stop is noticed after the current pause; a running attempt is judged
/// normally. The pauses count unscaled time.
///
/// A loop leaves no state behind when it ends, whichever way (success, stop, or an attempt that
/// throws, which ends the loop's task with that exception): a stop asked for during an attempt that
/// then succeeded does not cancel the next loop, and a throwing attempt does not block later loops.
class Retrier final : public IRetrier {
public:
    Retrier(float baseDelay, float multiplier, float limit);

    Host::Task<void> Process(Processor processor) override;
    void Stop() override;

    float BaseDelay() const { return _baseDelay; }
    float Multiplier() const { return _multiplier; }
    float Limit() const { return _limit; }
    bool IsProcessing() const { return _state->processing; }

private:
    struct State {
        bool processing = false;
        bool stopRequested = false;
    };

    static Host::Task<void> Loop(std::shared_ptr<State> state, Processor processor, float baseDelay,
                                 float multiplier, float limit);

    float _baseDelay;
    float _multiplier;
    float _limit;
    std::shared_ptr<State> _state = std::make_shared<State>();
};

/// Never repeats: Process ends at once without calling the processor.
class NullRetrier final : public IRetrier {
public:
    Host::Task<void> Process(Processor) override { return Host::CompletedTask(); }
    void Stop() override {}
};

}  // namespace Plexo
