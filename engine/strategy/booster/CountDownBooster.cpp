/*
 * Switches one effect between idle and counting: beginning and ending return false when there is
 * nothing to change, and updates do nothing while idle.
 */
#include "engine/strategy/booster/CountDownBooster.h"

namespace Engine::Strategy::Booster {

CountDownBooster::CountDownBooster(Entities::BoosterType type, Manager::IDBooster id,
                                   std::unique_ptr<CountDown::ICountDown> countDown,
                                   Entities::EntityType entityType, int32_t amount)
    : countDown_(std::move(countDown)), entityType_(entityType), amount_(amount), type_(type), id_(id) {}

bool CountDownBooster::BeginBoost() {
    if (isCounting_) return false;
    // Runs before the flag is set, so IsCounting still reads false inside the callback.
    if (BoostCallback) BoostCallback(type_, id_, entityType_, amount_);
    countDown_->Reset();
    isCounting_ = true;
    return true;
}

// Stopping early raises no time-end callback; the caller learns of it from the result.
bool CountDownBooster::EndBoost() {
    if (!isCounting_) return false;
    isCounting_ = false;
    return true;
}

void CountDownBooster::Update(float delta) {
    if (!isCounting_) return;
    countDown_->Update(delta);
    if (ProcessCallback) ProcessCallback(type_, countDown_->Progress());
    // Tested after the progress callback, so time added there still counts. The flag is cleared
    // first, letting the time-end callback begin the boost again.
    if (countDown_->IsTimeEnd()) {
        isCounting_ = false;
        if (TimeEndCallback) TimeEndCallback(type_, id_, entityType_);
    }
}

}  // namespace Engine::Strategy::Booster
