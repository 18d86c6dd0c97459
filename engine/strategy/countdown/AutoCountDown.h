#pragma once

#include "engine/strategy/countdown/ICountDown.h"

namespace Engine::Strategy::CountDown {

/// A count-down in seconds, without a cap per update. Lengths that are negative or not a number
/// count as 0.
class AutoCountDown : public ICountDown {
public:
    explicit AutoCountDown(float cooldown);

    float Progress() const override;
    bool IsTimeEnd() const override { return cooldown_ <= elapsed_; }
    void ResetTime(float value) override;
    void ExpanseTime(float value) override;
    void Update(float delta) override;
    void Reset() override { elapsed_ = 0; }

    float Cooldown() const { return cooldown_; }
    float Elapsed() const { return elapsed_; }

private:
    float cooldown_ = 0;
    float elapsed_ = 0;
};

}  // namespace Engine::Strategy::CountDown
