#pragma once

#include <map>

#include "engine/manager/IControlManager.h"

namespace Engine::Manager {

/// A side's command (Defense at first) and its booster effects by unit type. A booster record,
/// once made, stays for the battle and is only toggled.
class DefaultControlManager : public IControlManager {
public:
    void SetCommand(ControlCommand command) override { command_ = command; }
    ControlCommand Command() const override { return command_; }
    void EnableBooster(Entities::EntityType type, IDBooster id, int32_t amount) override;
    void DisableBooster(Entities::EntityType type, IDBooster id) override;
    bool IsBoosterEnable(Entities::EntityType type, IDBooster id) const override;
    int32_t GetBoosterAmount(Entities::EntityType type, IDBooster id) const override;
    uint64_t BoosterVersion() const override { return boosterVersion_; }

private:
    struct BoosterEffect {
        int32_t Amount = 0;
        bool Enable = false;
    };
    const BoosterEffect* Find(Entities::EntityType type, IDBooster id) const;

    ControlCommand command_ = ControlCommand::Defense;
    std::map<Entities::EntityType, std::map<IDBooster, BoosterEffect>> boosters_;
    uint64_t boosterVersion_ = 1;
};

}  // namespace Engine::Manager
