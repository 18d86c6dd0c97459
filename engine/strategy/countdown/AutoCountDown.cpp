/*
 * Counts elapsed seconds up towards a length that can change while it runs.
 */
#include "engine/strategy/countdown/AutoCountDown.h"

#include <algorithm>
#include <cmath>

#include "host/core/Log.h"

namespace Engine::Strategy::CountDown {

namespace {

float Sane(float value) {
    // Written so that NaN fails the test and becomes 0 as well.
    if (value >= 0) return value;
    Host::Log::Warningf("[AutoCountDown] length {} read as 0", value);
    return 0;
}

}  // namespace

AutoCountDown::AutoCountDown(float cooldown) : cooldown_(Sane(cooldown)) {}

float AutoCountDown::Progress() const {
    // A zero length is already over; this also avoids dividing by zero.
    if (cooldown_ <= 0) return 1;
    return std::min(elapsed_ / cooldown_, 1.0f);
}

// Elapsed time is kept: after 4 seconds, a new length of 3 ends the count at once.
void AutoCountDown::ResetTime(float value) { cooldown_ = Sane(value); }

void AutoCountDown::ExpanseTime(float value) {
    // A negative value shortens, down to 0: 5 with -8 gives 0.
    if (std::isfinite(value)) cooldown_ = std::max(0.0f, cooldown_ + value);
}

void AutoCountDown::Update(float delta) {
    if (delta > 0 && std::isfinite(delta)) elapsed_ += delta;
}

}  // namespace Engine::Strategy::CountDown
