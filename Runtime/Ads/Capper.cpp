/*
 * Converts seconds to whole milliseconds and ends a cap with a delayed task. Cap raises the flag
 * and starts an Uncap timer that shares only the state, not the capper. The generation number
 * decides whether that timer may still clear the flag.
 */
#include "Runtime/Ads/Capper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Services/Utils.h"
#include "host/task/Scheduler.h"

namespace Plexo {
namespace Internal {

int64_t WholeMilliseconds(float seconds) {
    const double ms = static_cast<double>(seconds) * 1000.0;
    if (!(ms > 0)) return 0;  // also NaN
    // A day in milliseconds is far beyond any interval the configuration lets through.
    constexpr double kLargest = 1e15;
    // Clamping comes before the cast, since converting an out-of-range double such as infinity to
    // int64_t is undefined. An input of 0.1f gives about 100.0000015 and so 100.
    return static_cast<int64_t>(std::trunc(std::min(ms, kLargest)));
}

Host::Task<void> WaitMilliseconds(int64_t milliseconds) {
    return Host::Delay(static_cast<float>(static_cast<double>(milliseconds) / 1000.0), true);
}

}  // namespace Internal

namespace {

template <typename State>
Host::Task<void> Uncap(std::weak_ptr<State> weak, uint64_t generation, int64_t milliseconds) {
    co_await Internal::WaitMilliseconds(milliseconds);
    auto state = weak.lock();
    // After two Caps on a new capper the first timer carries generation 1 but finds 2, so it
    // leaves the flag to the second timer.
    if (state && state->generation == generation) state->capped = false;
}

}  // namespace

Capper::Capper(float interval) : _interval(interval) {}

void Capper::Cap() {
    const int64_t milliseconds = Internal::WholeMilliseconds(_interval);
    const uint64_t generation = ++_state->generation;
    if (milliseconds <= 0) {
        _state->capped = false;
        return;
    }
    _state->capped = true;
    std::weak_ptr<State> weak = _state;
    Utils::NoAwait([weak, generation, milliseconds] { return Uncap(weak, generation, milliseconds); });
}

}  // namespace Plexo
