#pragma once

#include <functional>

#include "engine/manager/IGoldManager.h"

namespace Engine::Manager {

/// Both sides' gold; income goes to the battle view's handler, which adds it.
class DefaultGoldManager : public IGoldManager {
public:
    using GoldCallback = std::function<void(Components::FactionType, int32_t)>;

    DefaultGoldManager(GoldCallback goldCallback, std::array<int32_t, 2> golds)
        : golds_(golds), goldCallback_(std::move(goldCallback)) {}

    void SetGolds(std::array<int32_t, 2> golds) override { golds_ = golds; }
    std::array<int32_t, 2>& Golds() override { return golds_; }
    void Spawn(Components::FactionType faction, int32_t amount) override {
        if (goldCallback_) goldCallback_(faction, amount);
    }

private:
    std::array<int32_t, 2> golds_;
    GoldCallback goldCallback_;
};

}  // namespace Engine::Manager
