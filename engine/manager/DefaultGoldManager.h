#pragma once

#include <functional>

#include "engine/manager/IGoldManager.h"

namespace Engine::Manager {

/// Both sides' gold; income goes to the battle view's handler, which adds it (AddGolds keeps the
/// sum in range). An income below 0 is bad data: refused with one log line.
class DefaultGoldManager : public IGoldManager {
public:
    using GoldCallback = std::function<void(Components::FactionType, int32_t)>;

    DefaultGoldManager(GoldCallback goldCallback, std::array<int32_t, 2> golds)
        : golds_(golds), goldCallback_(std::move(goldCallback)) {}

    void SetGolds(std::array<int32_t, 2> golds) override { golds_ = golds; }
    std::array<int32_t, 2>& Golds() override { return golds_; }
    void Spawn(Components::FactionType faction, int32_t amount) override;

    /// Adds `amount` to the side's gold (index 0 the player's, 1 the enemy's), stopping at the
    /// largest 32-bit value instead of wrapping; nothing for another side. The new total.
    int32_t AddGolds(Components::FactionType faction, int32_t amount);
    /// `total` + `amount` kept within the 32-bit range.
    static int32_t SaturatingAdd(int32_t total, int32_t amount);

private:
    std::array<int32_t, 2> golds_;
    GoldCallback goldCallback_;
    bool refusedLogged_ = false;
};

}  // namespace Engine::Manager
