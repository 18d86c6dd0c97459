#pragma once

#include <cstdint>
#include <functional>

#include "engine/components/KillTrigger.h"

namespace Engine::Components {

/// Lowers its side's population by one when its unit is destroyed; the battle view sets the
/// callback on every new unit that carries it.
class CountDown : public KillTrigger {
public:
    std::function<void(int32_t)> SoldierCountCallback;
    void Trigger() override {
        if (SoldierCountCallback) SoldierCountCallback(-1);
    }
};

}  // namespace Engine::Components
