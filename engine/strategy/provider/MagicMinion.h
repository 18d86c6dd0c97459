#pragma once

#include <cstdint>

#include "host/json/Record.h"

namespace Engine::Strategy::Provider {

/// The read side of the mage's minion record.
class IMagicMinion {
public:
    virtual ~IMagicMinion() = default;

    /// The most minions one mage keeps.
    virtual int32_t Minion() const = 0;
    /// Seconds between two summons of one mage.
    virtual int32_t Delay() const = 0;
};

/// The mage's minion record (immutable): {"minion", "delay"}.
class MagicMinion final : public IMagicMinion {
public:
    MagicMinion(int32_t minion, int32_t delay) : minion_(minion), delay_(delay) {}

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("minion", &MagicMinion::Minion), Field("delay", &MagicMinion::Delay));
    }

    int32_t Minion() const override { return minion_; }
    int32_t Delay() const override { return delay_; }

private:
    int32_t minion_;
    int32_t delay_;
};

}  // namespace Engine::Strategy::Provider
