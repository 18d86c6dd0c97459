/*
 * Runs an attempt after growing pauses until it succeeds or a stop is noticed. Process turns away
 * a second loop and hands a static coroutine the settings by value plus the shared state, so the
 * loop never touches the Retrier and can outlast it.
 */
#include "Runtime/Ads/Retrier.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Ads/Capper.h"

namespace Plexo {
namespace {

// Clears the loop's flags however the loop's frame ends (return, exception, or destroyed unresumed).
struct LoopEnd {
    // Holds the state that both pointers point into, so they are valid when the destructor writes;
    // void because State is private to Retrier.
    std::shared_ptr<void> keep;
    bool* processing;
    bool* stopRequested;
    ~LoopEnd() {
        *processing = false;
        *stopRequested = false;
    }
};

}  // namespace

Retrier::Retrier(float baseDelay, float multiplier, float limit)
    : _baseDelay(baseDelay), _multiplier(multiplier), _limit(limit) {}

Host::Task<void> Retrier::Process(Processor processor) {
    if (_state->processing) return Host::CompletedTask();
    _state->processing = true;
    return Loop(_state, std::move(processor), _baseDelay, _multiplier, _limit);
}

void Retrier::Stop() {
    // A stop while idle is ignored; a flag left set would end the next loop after its first pause.
    if (_state->processing) _state->stopRequested = true;
}

Host::Task<void> Retrier::Loop(std::shared_ptr<State> state, Processor processor, float baseDelay,
                               float multiplier, float limit) {
    LoopEnd end{state, &state->processing, &state->stopRequested};
    float delay = baseDelay;
    while (true) {
        co_await Internal::WaitMilliseconds(Internal::WholeMilliseconds(delay));
        if (state->stopRequested) co_return;
        Host::Task<bool> attempt = processor();
        const bool done = co_await attempt;
        if (done) co_return;
        // Base 1, multiplier 2 and limit 5 give pauses of 1, 2, 4, 5, 5; the first pause is not
        // capped.
        const float next = std::min(delay * multiplier, limit);
        // Zero times infinity is NaN, which std::min would pass through as its first argument.
        delay = std::isnan(next) ? limit : next;
    }
}

}  // namespace Plexo
