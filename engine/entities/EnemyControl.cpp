/*
 * Carries out the enemy side's behaviour tasks and keeps its army numbers. The condition tasks
 * read a side's current command through the hub, and the action tasks pass the matching order to
 * the level manager that Begin cached. Awake hooks Begin and Step into the Updater, and OnDestroy
 * takes Step out again. SetArmy stores the repaired plan and resets the counts, so soldiers added
 * before it are forgotten; AddSoldier and RemoveSoldier then adjust the counts by slot.
 */
#include "engine/entities/EnemyControl.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/components/Updater.h"
#include "engine/manager/IControlManager.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/ILevelManager.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

using Host::Behavior::Status;
using Manager::ControlCommand;

namespace {

// The order is the slot numbering shared by plans and counts: 0 is Miner, 6 is Minion. Reordering
// it would give every plan's numbers to other unit types.
constexpr EntityType kSlotTypes[EnemyControl::kSlotCount] = {
    EntityType::Miner,  EntityType::Sword, EntityType::Archer, EntityType::Spear,
    EntityType::Wizard, EntityType::Giant, EntityType::Minion,
};

// A ban is lifted by the first Attack task after this many minutes of wall-clock time.
constexpr double kBanMinutes = 9.0;

}  // namespace

void EnemyControl::BindTasks(Host::Behavior::Tasks<EnemyControl>& tasks) {
    tasks.Bind("IsEnemyAttack", &EnemyControl::IsEnemyAttack)
        .Bind("IsAttack", &EnemyControl::IsAttack)
        .Bind("IsDefense", &EnemyControl::IsDefense)
        .Bind("IsRetreat", &EnemyControl::IsRetreat)
        .Bind("Attack", &EnemyControl::Attack)
        .Bind("Defense", &EnemyControl::Defense)
        .Bind("Retreat", &EnemyControl::Retreat);
}

// Types outside the table, such as Boss, have no slot and give nullopt.
std::optional<int32_t> EnemyControl::ConvertToIndex(EntityType type) {
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (kSlotTypes[i] == type) return i;
    return std::nullopt;
}

std::optional<EntityType> EnemyControl::ConvertToEntityType(int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return std::nullopt;
    return kSlotTypes[slot];
}

void EnemyControl::Awake() {
    auto* updater = GetComponent<Components::Updater>();
    if (!updater) return;
    Host::Ref<EnemyControl> self(this);
    updater->OnBegin([self] {
        if (auto* c = self.Get()) c->Begin();
    });
    updater->OnUpdate(
        [self](float delta) {
            if (auto* c = self.Get()) c->Step(delta);
        },
        this);
}

void EnemyControl::OnDestroy() {
    // The key matches the one given in Awake. If the update list is running at this moment, the
    // Updater only blanks the entry and erases it after the run, so the callback is not freed
    // under itself.
    if (auto* updater = GetComponent<Components::Updater>()) updater->RemoveUpdateCallBack(this);
    Entity::OnDestroy();
}

void EnemyControl::Begin() {
    auto* hub = EntityManager();
    levelManager_ = hub ? hub->LevelManager() : nullptr;
}

Manager::ILevelManager* EnemyControl::LevelManager() const {
    // The cached raw pointer is handed out only while a hub exists, since it may no longer be
    // valid after the hub goes.
    return EntityManager() ? levelManager_ : nullptr;
}

void EnemyControl::SetArmy(std::vector<int32_t> soldiers, std::string_view what) {
    // Copied before the repairs so the warning can show the plan as given beside the plan as used.
    const std::vector<int32_t> given = soldiers;
    std::string problems;
    auto note = [&problems](const char* problem) {
        // Each kind of problem is listed once, however many slots have it.
        if (problems.find(problem) != std::string::npos) return;
        problems += problems.empty() ? problem : std::string(", ") + problem;
    };
    // A plan of [3, -2] is padded with zeros to six slots and the -2 becomes 0, so the army reads
    // [3, 0, 0, 0, 0, 0] and both problems are noted. Longer plans keep their extra slots.
    if (soldiers.size() < kMinPlanSlots) {
        soldiers.resize(kMinPlanSlots, 0);
        note("fewer than 6 slots");
    }
    for (int32_t& n : soldiers) {
        if (n < 0) {
            n = 0;
            note("negative counts");
        } else if (n > kMaxSlotSize) {
            n = kMaxSlotSize;
            note("counts above the largest army");
        }
    }
    if (!problems.empty()) {
        // Remote plans are outside data: quote at most the first slots.
        auto shown = [](const std::vector<int32_t>& v) {
            std::string out =
                fmt::format("{}", fmt::join(v.begin(), v.begin() + std::min<size_t>(v.size(), 16), ", "));
            return v.size() > 16 ? out + ", ..." : out;
        };
        Host::Log::Warningf("[EnemyControl] {} \"soldiers\" [{}]: {}; the army reads [{}]", what,
                            shown(given), problems, shown(soldiers));
    }
    maxSoldiers_ = std::move(soldiers);
    // One count more than the plan has slots: a six-slot plan covers slots 0 to 5, and the extra
    // count gives Minion, slot 6, a place.
    currentSoldier_.assign(maxSoldiers_.size() + 1, 0);
}

// Null for a slot outside the counts, which callers take as nothing to count. The pointer is good
// only until SetArmy reassigns the vector.
int32_t* EnemyControl::Count(int32_t slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= currentSoldier_.size()) return nullptr;
    return &currentSoldier_[static_cast<size_t>(slot)];
}

void EnemyControl::AddSoldier(EntityType type) {
    if (type == EntityType::Boss) return;
    auto slot = ConvertToIndex(type);
    if (!slot) return;
    if (int32_t* n = Count(*slot)) *n += 1;
    // Raised for every type that has a slot, even when the current counts do not reach that slot.
    isReadyToCreateNewEntity_ = true;
}

void EnemyControl::RemoveSoldier(EntityType type) {
    if (type == EntityType::Boss) return;
    auto slot = ConvertToIndex(type);
    if (!slot) return;
    if (int32_t* n = Count(*slot)) *n -= 1;
}

void EnemyControl::SetCanAttack(bool b) {
    canAttack_ = b;
    // Each call with false restarts the ban, also while one is running; a call with true lifts it
    // at once.
    if (!b) startTime_ = Host::WallClock::Current().UtcNow();
}

Manager::IControlManager* EnemyControl::SideControl(bool player) const {
    auto* hub = EntityManager();
    if (!hub) return nullptr;
    return player ? hub->ControlManager() : hub->EnemyControlManager();
}

bool EnemyControl::IsEnemyAttack(Host::Behavior::TaskContext& task) {
    // The enemy here is this control's opponent, so the player's command is read, unlike in the
    // three conditions below.
    auto* control = SideControl(true);
    bool result = control && control->Command() == ControlCommand::Attack;
    if (task.IsInspected()) task.SetDebugText(fmt::format("IsEnemyAttack = {}", result ? "True" : "False"));
    return result;
}

bool EnemyControl::IsAttack() const {
    auto* control = SideControl(false);
    return control && control->Command() == ControlCommand::Attack;
}

bool EnemyControl::IsDefense() const {
    auto* control = SideControl(false);
    return control && control->Command() == ControlCommand::Defense;
}

bool EnemyControl::IsRetreat() const {
    auto* control = SideControl(false);
    return control && control->Command() == ControlCommand::Retreat;
}

Status EnemyControl::Attack() {
    auto* level = LevelManager();
    if (!level) return Status::Failure;
    if (!canAttack_) {
        // Wall-clock time on purpose: a paused game still wears the ban off.
        std::chrono::duration<double, std::ratio<60>> since =
            Host::WallClock::Current().UtcNow() - startTime_;
        // The comparison is strict: at exactly 9 minutes the ban holds, and just past it the same
        // call lifts the ban and goes on to attack.
        if (since.count() > kBanMinutes) canAttack_ = true;
    }
    // A banned attack reports Success although no order is given, so the tree does not take the
    // ban for a failed task; Failure is kept for a missing level manager.
    if (!canAttack_) return Status::Success;
    level->EnemyAttack();
    return Status::Success;
}

Status EnemyControl::Defense() {
    auto* level = LevelManager();
    if (!level) return Status::Failure;
    level->EnemyDefense();
    return Status::Success;
}

Status EnemyControl::Retreat() {
    auto* level = LevelManager();
    if (!level) return Status::Failure;
    level->EnemyRetreat();
    return Status::Success;
}

HOST_REGISTER_COMPONENT(EnemyControl, "EnemyControl");
HOST_REGISTER_TASKS(EnemyControl, "EnemyControl");

}  // namespace Engine::Entities
