#include "game/utils/Time.h"

#include <chrono>

#include "host/core/Clock.h"

namespace Ironvale::Utils {
namespace {

// The origin of the count; the system clock's epoch is the same instant.
constexpr std::chrono::sys_days kOrigin = std::chrono::year{1970} / std::chrono::January / 1;

}  // namespace

Time& Time::Instance() {
    static Time* instance = new Time();
    return *instance;
}

int64_t Time::Milliseconds() const {
    const auto elapsed = Host::WallClock::Current().UtcNow() - kOrigin;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

}  // namespace Ironvale::Utils
