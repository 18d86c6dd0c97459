/*
 * Runs an ad's load, show and hide actions and schedules another load after a failure. The owner
 * reports each result through LoadSuccess or LoadFailed, which set the loaded flag and the wait.
 */
#include "game/services/AdHelper.h"

#include <algorithm>
#include <limits>

#include "host/tween/Tweens.h"

namespace Ironvale::Services {

AdHelper::AdHelper() : self_(std::make_shared<AdHelper*>(this)) {}

AdHelper::~AdHelper() {
    for (Host::Tween& retry : retries_) retry.Kill();
}

void AdHelper::CallLoader() {
    // A copy: the loader may set a new one.
    if (Action loader = _loader) loader();
}

void AdHelper::Load() {
    _isLoadded = false;
    CallLoader();
}

void AdHelper::Show() {
    if (Action displayer = _displayer) displayer();
}

void AdHelper::Hide() {
    if (Action hider = _hider) hider();
}

void AdHelper::LoadSuccess() {
    _isLoadded = true;
    _timeWaitForReload = 1;
}

void AdHelper::LoadFailed() {
    _isLoadded = false;
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Testing against half the maximum avoids overflow: 1,073,741,824 would not fit when doubled,
    // so it becomes the maximum.
    _timeWaitForReload = _timeWaitForReload > kMax / 2 ? kMax : _timeWaitForReload * 2;
    std::erase_if(retries_, [](const Host::Tween& t) { return !t.IsActive(); });
    // The callback holds a weak pointer instead of `this`, so it cannot call into a destroyed
    // helper.
    std::weak_ptr<AdHelper*> weak = self_;
    Host::Sequence retry = Host::Tweens::Sequence();
    retry
        .AppendInterval(static_cast<float>(_timeWaitForReload))
        .AppendCallback([weak] {
            if (auto self = weak.lock()) (*self)->CallLoader();
        });
    retries_.push_back(retry);
}

}  // namespace Ironvale::Services
