#pragma once

#include <cstdint>

#include "engine/entities/EntityType.h"

namespace Engine::Manager {

/// A side's army command.
enum class ControlCommand : int32_t { Retreat = 0, Defense = 1, Attack = 2 };

/// A booster effect's kind.
enum class IDBooster : int32_t {
    Unknown = 0,
    SpeedDig = 1,
    SpeedAttack = 2,
    Provider = 3,
    Defense = 4,
    Damage = 5,
    Health = 6,
    LaserAttack = 7,
    SpeedTraining = 8,
    Ambush = 9,
};

/// A side's current command and the booster effects enabled for its unit types.
class IControlManager {
public:
    virtual ~IControlManager() = default;
    virtual void SetCommand(ControlCommand command) = 0;
    virtual ControlCommand Command() const = 0;
    virtual void EnableBooster(Entities::EntityType type, IDBooster id, int32_t amount) = 0;
    virtual void DisableBooster(Entities::EntityType type, IDBooster id) = 0;
    virtual bool IsBoosterEnable(Entities::EntityType type, IDBooster id) const = 0;
    virtual int32_t GetBoosterAmount(Entities::EntityType type, IDBooster id) const = 0;
    /// Changes whenever a booster is enabled or disabled, so units can skip their booster checks
    /// while it stays the same. 0: not tracked, check every time.
    virtual uint64_t BoosterVersion() const { return 0; }
};

}  // namespace Engine::Manager
