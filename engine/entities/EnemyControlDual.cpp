/*
 * Trains the enemy army of a dual level toward its plan and answers the tree's questions about
 * attack, defence, retreat and reinforcements. CheckToCreateEnemy picks a slot by one of two draws
 * and passes it to Order, which turns to MinerFallback when the unit is refused. The draws share
 * isReadyToCreateNewEntity_ as a gate: they do nothing while it is down, and lower it before they
 * order. The conditions compare points, population or statue health from the level manager with
 * settings_, which is filled from two remote texts, the switches in Awake and the thresholds in
 * Begin.
 */
#include "engine/entities/EnemyControlDual.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/manager/IBattleServices.h"
#include "engine/manager/ILevelManager.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/json/Json.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

using Components::FactionType;
using Host::Behavior::Status;
using Host::Json::Kind;

namespace {

constexpr std::string_view kEnemyControlKey = "enemy_control";
constexpr std::string_view kFunctionConfigKey = "function_config";

// At most this much of a remote value goes into a log line.
std::string Clip(std::string_view text, size_t limit = 200) {
    if (text.size() <= limit) return std::string(text);
    return std::string(text.substr(0, limit)) + "...";
}

// Gathers the problems of one text into a single comma-separated string, so that the reader logs
// one line however many members are bad.
void Note(std::string& problems, std::string_view problem) {
    if (!problems.empty()) problems += ", ";
    problems += problem;
}

// The object of a configuration text, or nothing with the reason in `problems`.
std::optional<Host::Json::OrderedJson> ReadObject(std::string_view text, std::string& problems) {
    std::string error;
    auto json = Host::Json::TryParse(text, &error);
    if (!json) {
        Note(problems, Clip(error));
        return std::nullopt;
    }
    if (!json->is_object()) {
        Note(problems, fmt::format("expected an object, got {}", Host::Json::KindName(*json)));
        return std::nullopt;
    }
    return json;
}

}  // namespace

// Each member is judged alone: a bad one is noted and its field left as it was, while the others
// are still taken. With "weaker_for_retreat" given as a string and the rest as numbers, three
// thresholds change and one stays.
void EnemyControlSettings::ReadThresholds(std::string_view enemyControl) {
    if (enemyControl.empty()) return;
    std::string problems;
    if (auto json = ReadObject(enemyControl, problems)) {
        struct Member {
            const char* key;
            float* into;
        } members[] = {
            {"stronger_for_attack", &strongerForAttack},
            {"weaker_for_retreat", &weakerForRetreat},
            {"weaker_for_defense", &weakerForDefense},
            {"statue_weaker_for_defense", &statueWeakerForDefense},
        };
        for (const Member& m : members) {
            auto it = json->find(m.key);
            if (it == json->end()) {
                Note(problems, fmt::format("\"{}\" missing", m.key));
                continue;
            }
            Kind kind = Host::Json::KindOf(*it);
            if (kind != Kind::Int32 && kind != Kind::Int64 && kind != Kind::Double) {
                Note(problems, fmt::format("\"{}\" is {}, not a number", m.key, Host::Json::KindName(*it)));
                continue;
            }
            double value = it->get<double>();
            // Checked as a double before the cast, because converting a value beyond float's range
            // is undefined. For example, 1e39 is finite as a double but above the largest float,
            // about 3.4e38.
            if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
                Note(problems, fmt::format("\"{}\" is out of range", m.key));
                continue;
            }
            *m.into = static_cast<float>(value);
        }
    }
    if (!problems.empty())
        Host::Log::Warningf("[EnemyControl] \"{}\": {}; those thresholds keep their defaults",
                            kEnemyControlKey, problems);
}

void EnemyControlSettings::ReadSwitches(std::string_view functionConfig) {
    if (functionConfig.empty()) return;
    std::string problems;
    if (auto json = ReadObject(functionConfig, problems)) {
        struct Member {
            const char* key;
            bool* into;
        } members[] = {
            {"enemy_die_half", &enemyDieHalf},
            {"enemy_delay_retreat", &enemyDelayRetreat},
        };
        for (const Member& m : members) {
            auto it = json->find(m.key);
            // A member the remote object lacks comes from the shipped default.
            if (it == json->end() || it->is_null()) continue;
            Kind kind = Host::Json::KindOf(*it);
            // 1, 1.0 and true turn a switch on; 0, 2 and false turn it off. A fraction such as 1.5
            // or a string such as "1" is noted and leaves the switch as it was.
            if (kind == Kind::Boolean) {
                *m.into = it->get<bool>();
            } else if (kind == Kind::Int32 || kind == Kind::Int64) {
                *m.into = it->get<int64_t>() == 1;
            } else if (kind == Kind::Double && std::trunc(it->get<double>()) == it->get<double>()) {
                *m.into = it->get<double>() == 1.0;
            } else {
                Note(problems,
                     fmt::format("\"{}\" is {}, not a whole number", m.key, Host::Json::KindName(*it)));
            }
        }
    }
    if (!problems.empty())
        Host::Log::Warningf("[EnemyControl] \"{}\": {}; those switches keep their defaults",
                            kFunctionConfigKey, problems);
}

void EnemyControlDual::Reflect(Host::Fields<EnemyControlDual>& f) {
    ReflectEntity(f);
    f.Field("waitToAttackInSeconds", &EnemyControlDual::waitToAttackInSeconds_);
}

void EnemyControlDual::BindTasks(Host::Behavior::Tasks<EnemyControlDual>& tasks) {
    tasks.Bind("CheckToCreateEnemy", &EnemyControlDual::CheckToCreateEnemy)
        .Bind("IsHadReinforcement", &EnemyControlDual::IsHadReinforcement)
        .Bind("CreateReinforcements", &EnemyControlDual::CreateReinforcements)
        .Bind("CanAttack", &EnemyControlDual::CanAttack)
        .Bind("IsStrongerForAttack", &EnemyControlDual::IsStrongerForAttack)
        .Bind("IsWeakerForRetreat", &EnemyControlDual::IsWeakerForRetreat)
        .Bind("IsWeekerForDefense", &EnemyControlDual::IsWeekerForDefense)
        .Bind("IsStatueWeekerForDefense", &EnemyControlDual::IsStatueWeekerForDefense);
}

void EnemyControlDual::Awake() {
    settings_.ReadSwitches(Manager::IBattleServices::Current().GetConfigString(kFunctionConfigKey));
    EnemyControl::Awake();
}

// The base begin takes the level manager, so the plan can be read only after it. Without a level
// manager the army is all zeros and no reinforcements are kept.
void EnemyControlDual::Begin() {
    lowLevel_ = kLowLevel;
    settings_.ReadThresholds(Manager::IBattleServices::Current().GetConfigString(kEnemyControlKey));
    EnemyControl::Begin();
    auto* level = LevelManager();
    if (level) {
        const auto& plan = level->GetEnemyStrategy(0);
        SetArmy(plan.Soldiers(), fmt::format("level {} plan", level->CurrentLevel()));
        reinforcements_ = plan.Reinforcements();
    } else {
        SetArmy(std::vector<int32_t>(kMinPlanSlots, 0), "no");
        reinforcements_.clear();
    }
    isHadReinforcement_ = false;
    isReadyToCreateNewEntity_ = true;
    lotery_.clear();
    lotery_.reserve(64);
    open_.reserve(kSlotCount);
}

void EnemyControlDual::Step(float delta) {
    if (counterWaitToStartAttack_ < waitToAttackInSeconds_) counterWaitToStartAttack_ += delta;
}

Status EnemyControlDual::CheckToCreateEnemy() {
    auto* level = LevelManager();
    if (!level) return Status::Failure;
    // The bound itself still counts as low: with lowLevel_ at 25, level 25 uses the low-level draw
    // and level 26 the lottery.
    if (level->CurrentLevel() > lowLevel_)
        HighLevelDraw(*level);
    else
        LowLevelDraw(*level);
    return Status::Success;
}

// Picks among the slots below their target with no weighting by size. With swordsmen at 15 of 15,
// archers at 2 of 5 and spearmen at 5 of 5, only the archers' slot is open. When every slot is
// full, the step goes to miners instead.
void EnemyControlDual::LowLevelDraw(Manager::ILevelManager& level) {
    if (!isReadyToCreateNewEntity_) return;
    const auto& max = MaxSoldiers();
    const auto& current = CurrentSoldier();
    open_.clear();
    // Miners (slot 0) come only from the fallback.
    for (size_t i = 1; i < max.size(); ++i)
        if (current[i] < max[i] && ConvertToEntityType(static_cast<int32_t>(i)))
            open_.push_back(static_cast<int32_t>(i));
    if (open_.empty()) {
        MinerFallback(level);
        return;
    }
    int32_t slot =
        open_[static_cast<size_t>(Host::Random::Default().Range(0, static_cast<int>(open_.size())))];
    // Lowered before the order, since the order itself may raise the gate again; lowering it
    // afterwards would wipe that out and stop the draws.
    isReadyToCreateNewEntity_ = false;
    Order(level, slot);
}

// A slot takes part only while it holds less than half its target, and then gets as many tickets
// as the target. With a target of 10, 4 counted units give 10 tickets and 5 give none. If a target
// of 5 is open beside it, the larger slot holds 10 of 15 tickets. With no tickets the gate stays
// up and no miner is ordered.
void EnemyControlDual::HighLevelDraw(Manager::ILevelManager& level) {
    if (!isReadyToCreateNewEntity_) return;
    const auto& max = MaxSoldiers();
    const auto& current = CurrentSoldier();
    lotery_.clear();
    for (size_t i = 1; i < max.size(); ++i) {
        // A plan longer than the army's slots: the extra slots have no unit to train.
        if (2 * static_cast<int64_t>(current[i]) >= max[i] || !ConvertToEntityType(static_cast<int32_t>(i)))
            continue;
        lotery_.insert(lotery_.end(), static_cast<size_t>(max[i]), static_cast<int32_t>(i));
    }
    if (lotery_.empty()) return;
    int32_t slot =
        lotery_[static_cast<size_t>(Host::Random::Default().Range(0, static_cast<int>(lotery_.size())))];
    isReadyToCreateNewEntity_ = false;
    Order(level, slot);
}

// An accepted unit raises the gate at once; after a refusal MinerFallback decides about it.
void EnemyControlDual::Order(Manager::ILevelManager& level, int32_t slot) {
    auto type = ConvertToEntityType(slot);
    if (type && level.CreateNewEnemy(*type)) {
        isReadyToCreateNewEntity_ = true;
        return;
    }
    // Cannot pay: put the gold into miners instead.
    MinerFallback(level);
}

void EnemyControlDual::MinerFallback(Manager::ILevelManager& level) {
    // The two start miners are placed uncounted, so the plan's miners are two more than counted.
    if (CurrentSoldier()[0] >= MaxSoldiers()[0] - 2) {
        isReadyToCreateNewEntity_ = true;
        return;
    }
    // An accepted miner leaves the gate as it was. After a refused Order it is down, and it stays
    // so until AddSoldier reports a created unit. A refused miner raises it, so the next step can
    // draw again.
    if (!level.CreateNewEnemy(EntityType::Miner)) isReadyToCreateNewEntity_ = true;
}

Status EnemyControlDual::CreateReinforcements() {
    auto* level = LevelManager();
    if (!level) return Status::Failure;
    // Health exactly at the threshold is not weak. The negated test also fails the task if either
    // value is NaN.
    if (!(level->GetStatuePercentHealth(FactionType::Enemy) < settings_.statueWeakerForDefense))
        return Status::Failure;
    // Raised before the plan is asked, so IsHadReinforcement turns true even when the plan has no
    // wave and this task fails.
    isHadReinforcement_ = true;
    if (!level->GetEnemyStrategy(0).IsHadReinforcement()) return Status::Failure;
    level->ShowReinforcementsDialog();
    for (size_t i = 0; i < reinforcements_.size(); ++i) {
        auto type = ConvertToEntityType(static_cast<int32_t>(i));
        float delay = 0;
        // The plan's reinforcements do not pass through SetArmy, so the cap is applied here; a
        // negative count runs no turns. Each slot starts again at delay 0, so three units of one
        // slot come at 0, 0.2 and 0.4 seconds.
        for (int32_t n = 0; n < std::min(reinforcements_[i], kMaxSlotSize); ++n) {
            if (!type) continue;
            level->CreateReinforcement(*type, delay);
            delay += kReinforcementSpacing;
            // The battle view places the wave itself; counting it here keeps the army at its plan
            // once the wave is gone, instead of training replacements for every fallen wave unit.
            if (int32_t* count = Count(static_cast<int32_t>(i))) *count += 1;
        }
    }
    return Status::Success;
}

// With a margin of 0.3 and 100 ally points, the enemy needs more than 130. Equal points, 0 against
// 0 included, do not pass.
bool EnemyControlDual::IsStrongerForAttack() const {
    auto* level = LevelManager();
    if (!level) return false;
    auto points = level->GetMatchPoint();
    return points.EnemyPoints > points.AllyPoints + points.AllyPoints * settings_.strongerForAttack;
}

// The first rule that applies decides alone. A snapshot below 2 with the delay switch on leaves
// the answer to GetEnemyPosition. Otherwise, with the half switch on, the live count is compared
// with half the snapshot, rounded down: a snapshot of 7 retreats at 3 units or fewer. The points
// are compared only when the half switch is off.
bool EnemyControlDual::IsWeakerForRetreat() const {
    auto* level = LevelManager();
    if (!level) return false;
    int32_t snapshot = level->GetEnemyCurrentPopulation();
    if (settings_.enemyDelayRetreat && snapshot < 2) return level->GetEnemyPosition();
    if (settings_.enemyDieHalf) return level->GetPopulationCount().EnemyCount <= snapshot / 2;
    auto points = level->GetMatchPoint();
    return points.EnemyPoints < points.AllyPoints * settings_.weakerForRetreat;
}

bool EnemyControlDual::IsWeekerForDefense() const {
    auto* level = LevelManager();
    if (!level) return false;
    auto points = level->GetMatchPoint();
    // At a fraction of 0.5 and 100 ally points this holds below 50. With no ally points it is
    // false unless the enemy's points are negative.
    return points.EnemyPoints < points.AllyPoints * settings_.weakerForDefense;
}

bool EnemyControlDual::IsStatueWeekerForDefense() const {
    auto* level = LevelManager();
    return level && level->GetStatuePercentHealth(FactionType::Enemy) < settings_.statueWeakerForDefense;
}

HOST_REGISTER_COMPONENT(EnemyControlDual, "EnemyControlDual");
HOST_REGISTER_TASKS(EnemyControlDual, "EnemyControlDual");

}  // namespace Engine::Entities
