#include "engine/strategy/reloader/AutoReloader.h"

#include <algorithm>

#include "host/core/Log.h"

namespace Engine::Strategy::Reloader {

AutoReloader::AutoReloader(float cooldown) : cooldown_(cooldown) {
    // Infinity stays: such a weapon never comes round, and its progress reads 0.
    if (!(cooldown >= 0)) {
        Host::Log::Warningf("[AutoReloader] cooldown {} read as 0", cooldown);
        cooldown_ = 0;
    }
}

float AutoReloader::Progress() const {
    // A cooldown of 0 is always complete (and would divide 0 by 0).
    if (cooldown_ <= 0) return 1;
    return std::min(elapsed_ / cooldown_, 1.0f);
}

bool AutoReloader::Reload() {
    if (!IsReady()) return false;
    elapsed_ = 0;
    return true;
}

void AutoReloader::Update(float delta) {
    if (!(delta > 0)) return;
    elapsed_ += std::min(delta, kMaxStep);
}

}  // namespace Engine::Strategy::Reloader
