#pragma once

#include "engine/strategy/reloader/IReloader.h"

namespace Engine::Strategy::Reloader {

/// A cooldown counted in seconds. Each update counts at most 0.025 s, so speed factors above 1.5
/// at the 1/60 s step do not shorten it further; the time beyond the cooldown is dropped on reload.
/// A cooldown that is negative or not a number (bad balance data) counts as 0: ready at once.
/// Updates by a negative or not-a-number time count nothing.
class AutoReloader : public IReloader {
public:
    static constexpr float kMaxStep = 0.025f;

    explicit AutoReloader(float cooldown);

    float Progress() const override;
    bool IsReady() const override { return cooldown_ <= elapsed_; }
    bool Reload() override;
    void Update(float delta) override;

    float Cooldown() const { return cooldown_; }
    float Elapsed() const { return elapsed_; }

private:
    float cooldown_;
    float elapsed_ = 0;
};

}  // namespace Engine::Strategy::Reloader
