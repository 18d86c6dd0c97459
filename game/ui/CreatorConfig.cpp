/*
 * Binds an empire's unit table from JSON, looks records up by unit type and checks their values.
 * One table, kUnits, drives the three jobs by tying a JSON name and an entity type to a member.
 * The mine and magic_minion records have types of their own and are handled beside it. Bind
 * accepts a missing member and leaves it empty; Check is the step that rejects it, so it belongs
 * between Bind and the first use.
 */
#include "game/ui/CreatorConfig.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/strategy/BalanceTable.h"

namespace Ironvale::UI {

using Engine::Entities::EntityType;
using Engine::Strategy::Require;

namespace {

using Member = std::optional<Engine::Strategy::Provider::EntityCreator> CreatorConfig::*;

// A unit added to the class needs a row in kUnits as well, or it is not bound, checked or found.
// The field is a pointer to member, so one constant table serves any CreatorConfig.
struct UnitMember {
    const char* name;
    EntityType type;
    Member field;
};

constexpr UnitMember kUnits[] = {
    {"statue", EntityType::Statue, &CreatorConfig::statue},
    {"miner", EntityType::Miner, &CreatorConfig::miner},
    {"sword", EntityType::Sword, &CreatorConfig::sword},
    {"archer", EntityType::Archer, &CreatorConfig::archer},
    {"archer_tower", EntityType::ArcherTower, &CreatorConfig::archer_tower},
    {"spear", EntityType::Spear, &CreatorConfig::spear},
    {"wizard", EntityType::Wizard, &CreatorConfig::wizard},
    {"giant", EntityType::Giant, &CreatorConfig::giant},
    {"minion", EntityType::Minion, &CreatorConfig::minion},
    {"boss", EntityType::Boss, &CreatorConfig::boss},
    {"healer", EntityType::Healer, &CreatorConfig::healer},
    {"spear_legend", EntityType::SpearLegend, &CreatorConfig::spear_legend},
    {"catapult", EntityType::Catapult, &CreatorConfig::catapult},
    {"minotaur", EntityType::Minotaur, &CreatorConfig::minotaur},
    {"troll", EntityType::Troll, &CreatorConfig::troll},
    {"werewolf", EntityType::Werewolf, &CreatorConfig::werewolf},
};

// The last member whose name matches without regard to case, as the record binder reads keys.
const Host::Json::OrderedJson* FindMember(const Host::Json::OrderedJson& object, std::string_view name) {
    // A later match replaces an earlier one, and null is judged only at the end. With "Miner"
    // holding a record and a later "miner" holding null, the result is null, as if the member were
    // absent.
    const Host::Json::OrderedJson* found = nullptr;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (Host::Json::Internal::EqualsIgnoreCase(it.key(), name)) found = &it.value();
    return found && !found->is_null() ? found : nullptr;
}

// Zero passes. The finite test comes on top of the sign test because positive infinity would pass
// `value >= 0`.
void RequireAmount(double value, const std::string& path) {
    Require(std::isfinite(value) && value >= 0, path, fmt::format("{} is negative or no number", value));
}

}  // namespace

const Engine::Strategy::Provider::IEntityCreator* CreatorConfig::GetEntityCreator(EntityType entityType) const {
    for (const UnitMember& unit : kUnits)
        if (unit.type == entityType) {
            const auto& record = this->*unit.field;
            // The pointer leads into this object's own optional, so it is valid only while the
            // config lives and the member is not reassigned.
            return record ? &*record : nullptr;
        }
    return nullptr;
}

CreatorConfig CreatorConfig::Bind(const Host::Json::OrderedJson& object) {
    if (!object.is_object())
        throw Host::Json::BindError("(root)", fmt::format("expected object, got {}", Host::Json::KindName(object)));
    CreatorConfig config;
    // An absent or null member leaves its optional empty without an error. The unit's name goes
    // along to BindRecord as the path for its error messages.
    for (const UnitMember& unit : kUnits)
        if (const auto* value = FindMember(object, unit.name))
            config.*unit.field = Engine::Strategy::BindRecord<EntityCreator>(*value, unit.name);
    if (const auto* value = FindMember(object, "mine"))
        config.mine = Engine::Strategy::BindRecord<Engine::Strategy::Provider::MineCreator>(*value, "mine");
    if (const auto* value = FindMember(object, "magic_minion"))
        config.magic_minion =
            Engine::Strategy::BindRecord<Engine::Strategy::Provider::MagicMinion>(*value, "magic_minion");
    return config;
}

void CreatorConfig::Check(const std::vector<EntityType>& required, bool needsMineAndMinion) const {
    for (const UnitMember& unit : kUnits) {
        const auto& record = this->*unit.field;
        const std::string at = unit.name;
        // An empty record is an error only when its type is in `required`. In either case there
        // are no values to check, and reading them would dereference an empty optional.
        if (!record) {
            Require(std::find(required.begin(), required.end(), unit.type) == required.end(), at,
                    "missing: the empire's army needs it");
            continue;
        }
        // GetEntityCreator searches by the member's type, not the record's, so a sword record
        // under "miner" would be handed out as the miner.
        Require(record->Type() == unit.type, at + ".type",
                fmt::format("\"{}\" record of another unit type",
                            Host::Json::Internal::EnumName(record->Type())));
        // More than two values are accepted, and the loop below checks each of them, naming the
        // position, as in "miner.damage[1]".
        Require(record->Damage().size() >= 2, at + ".damage",
                fmt::format("{} values, a minimum and a maximum needed", record->Damage().size()));
        for (size_t i = 0; i < record->Damage().size(); ++i)
            RequireAmount(record->Damage()[i], fmt::format("{}.damage[{}]", at, i));
        RequireAmount(record->Health(), at + ".health");
        RequireAmount(record->DamageCharge(), at + ".damage_charge");
        RequireAmount(record->SpeedMove(), at + ".speed_move");
        RequireAmount(record->SpeedAttack(), at + ".speed_attack");
        RequireAmount(record->Range(), at + ".range");
        RequireAmount(record->Cost(), at + ".cost");
        RequireAmount(record->Time(), at + ".time");
    }
    Require(mine.has_value() || !needsMineAndMinion, "mine", "missing: the battle's mines need it");
    Require(magic_minion.has_value() || !needsMineAndMinion, "magic_minion", "missing: the mages need it");
    // needsMineAndMinion decides only whether the records must exist; one that is present is
    // checked with either setting.
    if (mine) {
        RequireAmount(mine->MaxGold(), "mine.max_gold");
        RequireAmount(mine->MaxMiner(), "mine.max_miner");
        RequireAmount(mine->BagGold(), "mine.bag_gold");
        RequireAmount(mine->GoldEachDig(), "mine.gold_dig");
        RequireAmount(mine->TimeForEachDig(), "mine.time_dig");
    }
    if (magic_minion) {
        RequireAmount(magic_minion->Minion(), "magic_minion.minion");
        RequireAmount(magic_minion->Delay(), "magic_minion.delay");
    }
}

}  // namespace Ironvale::UI
