#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/entities/EntityType.h"
#include "engine/manager/IControlManager.h"
#include "engine/strategy/booster/IBooster.h"
#include "engine/strategy/countdown/ICountDown.h"

namespace Engine::Strategy::Booster {

/// One booster effect timed by a count-down. Beginning raises the boost callback; every step
/// while it counts raises the progress callback; running out clears IsCounting and raises the
/// time-end callback. The unit type and amount are those it was made with.
class CountDownBooster final : public IBooster {
public:
    using BoostCallbackType =
        std::function<void(Entities::BoosterType, Manager::IDBooster, Entities::EntityType, int32_t)>;
    using TimeEndCallbackType =
        std::function<void(Entities::BoosterType, Manager::IDBooster, Entities::EntityType)>;
    using ProcessCallbackType = std::function<void(Entities::BoosterType, float)>;

    CountDownBooster(Entities::BoosterType type, Manager::IDBooster id,
                     std::unique_ptr<CountDown::ICountDown> countDown, Entities::EntityType entityType,
                     int32_t amount);

    Entities::BoosterType Type() const override { return type_; }
    bool IsCounting() const override { return isCounting_; }
    void ResetTime(float value) override { countDown_->ResetTime(value); }
    void ExpanseTime(float value) override { countDown_->ExpanseTime(value); }
    bool BeginBoost() override;
    bool EndBoost() override;
    void Update(float delta) override;

    Manager::IDBooster Id() const { return id_; }
    Entities::EntityType GetEntityType() const { return entityType_; }
    int32_t Amount() const { return amount_; }
    /// Elapsed time over the duration, at most 1.
    float Progress() const { return countDown_->Progress(); }

    BoostCallbackType BoostCallback;
    TimeEndCallbackType TimeEndCallback;
    ProcessCallbackType ProcessCallback;

private:
    std::unique_ptr<CountDown::ICountDown> countDown_;
    Entities::EntityType entityType_;
    int32_t amount_;
    bool isCounting_ = false;
    Entities::BoosterType type_;
    Manager::IDBooster id_;
};

}  // namespace Engine::Strategy::Booster
