/*
 * Turns the type text and numbers of a balance record into the values units are configured from.
 * The type is resolved first, so an unknown name throws before the damage list is trimmed. Text
 * and train button numbers reach a unit type by separate mappings that cover different sets:
 * Statue has a name but no number.
 */
#include "engine/strategy/provider/EntityCreator.h"

#include <array>
#include <utility>

#include "engine/strategy/BalanceTable.h"

namespace Engine::Strategy::Provider {

using Entities::EntityType;

namespace {

// The size is written out: more rows than 16 do not compile, and fewer would leave default entries
// that ParseType still compares.
constexpr std::array<std::pair<std::string_view, EntityType>, 16> kTypeNames = {{
    {"Statue", EntityType::Statue},
    {"Miner", EntityType::Miner},
    {"Sword", EntityType::Sword},
    {"Archer", EntityType::Archer},
    {"ArcherTower", EntityType::ArcherTower},
    {"Spear", EntityType::Spear},
    {"Wizard", EntityType::Wizard},
    {"Giant", EntityType::Giant},
    {"Minion", EntityType::Minion},
    {"Boss", EntityType::Boss},
    {"Healer", EntityType::Healer},
    {"SpearLegend", EntityType::SpearLegend},
    {"Catapult", EntityType::Catapult},
    {"Minotaur", EntityType::Minotaur},
    {"Troll", EntityType::Troll},
    {"Werewolf", EntityType::Werewolf},
}};

// Dumping the text as JSON quotes and escapes it in the message, and the clip limits its length.
EntityType TypeOrThrow(const std::string& name) {
    if (auto type = EntityCreator::ParseType(name)) return *type;
    throw RecordError("type", Clip(Host::Json::Dump(Host::Json::OrderedJson(name)), 100) + " is not a unit type");
}

// {12, 18, 20, 30} becomes {20, 30}. Lists of two or fewer stay as they are, which also keeps
// end() - 2 inside the vector.
std::vector<int32_t> LastPair(std::vector<int32_t> damage) {
    if (damage.size() > 2) damage.erase(damage.begin(), damage.end() - 2);
    return damage;
}

}  // namespace

EntityCreator::EntityCreator(const std::string& type, int32_t health, std::vector<int32_t> damage,
                             int32_t damageCharge, float speedMove, float speedAttack, int32_t range, int32_t cost,
                             int32_t time)
    : type_(TypeOrThrow(type)),
      health_(health),
      damage_(LastPair(std::move(damage))),
      damageCharge_(damageCharge),
      speedMove_(speedMove),
      speedAttack_(speedAttack),
      range_(range),
      cost_(cost),
      time_(static_cast<float>(time)) {}

std::optional<EntityType> EntityCreator::ParseType(std::string_view name) {
    for (const auto& [text, type] : kTypeNames)
        if (name == text) return type;
    return std::nullopt;
}

// Mapped by hand rather than cast, so the button numbers do not depend on the enumerator values.
EntityType EntityCreator::ConvertToEntityType(int32_t type) {
    switch (type) {
        case 1: return EntityType::Miner;
        case 2: return EntityType::Sword;
        case 3: return EntityType::Archer;
        case 4: return EntityType::Spear;
        case 5: return EntityType::Wizard;
        case 6: return EntityType::Giant;
        case 7: return EntityType::Catapult;
        case 8: return EntityType::Minotaur;
        case 9: return EntityType::Troll;
        case 10: return EntityType::Werewolf;
        default: return EntityType::Unknown;
    }
}

}  // namespace Engine::Strategy::Provider
