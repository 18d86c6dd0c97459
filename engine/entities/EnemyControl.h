#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/entities/Entity.h"
#include "host/behavior/TaskContext.h"
#include "host/core/Clock.h"

namespace Host::Behavior {
template <typename T>
class Tasks;
}
namespace Engine::Manager {
class ILevelManager;
class IControlManager;
}  // namespace Engine::Manager

namespace Engine::Entities {

/// Base of the enemy army's controllers. Counts the enemy army in seven slots (0 miners,
/// 1 swordsmen, 2 archers, 3 spearmen, 4 mages, 5 giants, 6 minions), holds the attack ban and
/// gives the level's tree the command tasks. It acts only through the level manager, taken from
/// the hub when the controller begins; the level manager reports every enemy unit it creates or
/// removes (AddSoldier, RemoveSoldier).
///
/// Lifetime: made with the level template, begun when the battle view registers it, stepped by
/// its Updater and ticked by its tree inside the fixed step. It registers with the Updater when it
/// is created, so on an object built in code the Updater comes first.
class EnemyControl : public Entity {
    ENGINE_ENTITY(EnemyControl, Entity)

public:
    /// Slots that have a unit type.
    static constexpr int32_t kSlotCount = 7;
    /// Shortest army a plan may give: slots 0 to 5; the count array adds the minions' slot.
    static constexpr size_t kMinPlanSlots = 6;
    /// Largest count of one slot a plan may ask for (far above any population cap).
    static constexpr int32_t kMaxSlotSize = 1000;
    /// The low-level bound of the level store.
    static constexpr int32_t kLowLevel = 25;

    static void BindTasks(Host::Behavior::Tasks<EnemyControl>& tasks);

    /// The slot of a unit type; nothing for types outside the army.
    static std::optional<int32_t> ConvertToIndex(EntityType type);
    /// The unit type of a slot; nothing for other numbers.
    static std::optional<EntityType> ConvertToEntityType(int32_t slot);

    /// An enemy unit the level manager created: counted on its slot, and the creation step may
    /// go on. Bosses and types without a slot are ignored.
    virtual void AddSoldier(EntityType type);
    /// An enemy unit left the battle: taken off its slot. Bosses and types without a slot are
    /// ignored.
    virtual void RemoveSoldier(EntityType type);
    /// Allows or bans attacks; a ban starts now (wall clock) and lasts until an Attack task runs
    /// more than 9 minutes later.
    void SetCanAttack(bool b);

    // Tree tasks, every level.
    /// Condition: the player's army is ordered to attack.
    bool IsEnemyAttack(Host::Behavior::TaskContext& task);
    /// Conditions: the enemy army's command.
    bool IsAttack() const;
    bool IsDefense() const;
    bool IsRetreat() const;
    /// Action: attacks unless a ban holds; succeeds either way (fails without a level manager).
    Host::Behavior::Status Attack();
    Host::Behavior::Status Defense();
    Host::Behavior::Status Retreat();

    /// The army's target size per slot, at least six slots.
    const std::vector<int32_t>& MaxSoldiers() const { return maxSoldiers_; }
    /// Enemy units counted per slot: one element longer than MaxSoldiers.
    const std::vector<int32_t>& CurrentSoldier() const { return currentSoldier_; }
    bool IsReadyToCreateNewEntity() const { return isReadyToCreateNewEntity_; }
    /// The last level that counts as low.
    int32_t LowLevel() const { return lowLevel_; }
    /// Whether the Attack task may attack (false while a ban holds).
    bool GetCanAttack() const { return canAttack_; }
    /// The level manager taken when the controller began; null before, or once the hub is gone.
    Manager::ILevelManager* LevelManager() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    /// The begin callback: the level manager and the plan.
    virtual void Begin();
    /// The per-step work, with the step length.
    virtual void Step(float delta) {}

    /// Takes a plan's army as MaxSoldiers, counts zeroed. Outside data: an army shorter than six
    /// slots is padded with zeros, negative counts read as 0 and counts above kMaxSlotSize as that,
    /// with one log line naming `what`.
    void SetArmy(std::vector<int32_t> soldiers, std::string_view what);
    /// The count of `slot`, or null outside the count array.
    int32_t* Count(int32_t slot);
    /// The player's (Ally) or the enemy's control manager, or null.
    Manager::IControlManager* SideControl(bool player) const;

    bool isReadyToCreateNewEntity_ = false;
    int32_t lowLevel_ = kLowLevel;

private:
    // The army.
    std::vector<int32_t> maxSoldiers_ = std::vector<int32_t>(kMinPlanSlots, 0);
    std::vector<int32_t> currentSoldier_ = std::vector<int32_t>(kMinPlanSlots + 1, 0);
    // Taken at begin; the battle view owns it and outlives the hub's entities.
    Manager::ILevelManager* levelManager_ = nullptr;
    // The attack ban.
    Host::WallClock::TimePoint startTime_{};
    bool canAttack_ = true;
};

}  // namespace Engine::Entities
