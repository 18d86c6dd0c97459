/*
 * Maps boosters, defeat reinforcements and unit skills to fixed analytics names. The two enum
 * conversions are plain switches, while ConvertToUpgradeName first picks a four-slot table by unit
 * type and then indexes it with the skill. No state is kept, so the calls may come in any order.
 */
#include "game/Analytics/ConvertTotName.h"

#include <array>

#include "host/core/Log.h"

namespace Ironvale::Analytics {

using Engine::Entities::BoosterType;
using Engine::Entities::EntityType;

std::optional<std::string> ConvertTotName::ConvertToBoosterName(BoosterType booster) {
    switch (booster) {
        case BoosterType::MinerHarder: return "mine_harder";
        case BoosterType::SwordRage: return "swordman_rage";
        case BoosterType::Healer: return "healer";
        case BoosterType::RainArrow: return "rain_arrow";
        case BoosterType::SpearMadness: return "spear_madness";
        case BoosterType::GoldenSpear: return "golden_spear";
        case BoosterType::StatueTurret: return "statue_turret";
        case BoosterType::Griffon: return "griffon";
        case BoosterType::Ambush: return "ambush";
        case BoosterType::Training: return "training";
    }
    // Reached only by a number cast to the enum that matches no enumerator.
    return std::nullopt;
}

// The texts do not follow the enumerator names (Spearmen gives "shield_wall"), so they cannot be
// derived from them.
std::string ConvertTotName::ConvertToBoosterName(DefeatBonus bonus) {
    switch (bonus) {
        case DefeatBonus::MinerArmy: return "miner_army";
        case DefeatBonus::Reinforcement: return "reinforcement";
        case DefeatBonus::Spearmen: return "shield_wall";
        case DefeatBonus::Giant: return "giant_call";
    }
    // The number is logged because the value has no name to print; the caller can recognise this
    // case by the empty result.
    Host::Log::Errorf("[ConvertTotName] no analytics name for the reinforcement {}", static_cast<int32_t>(bonus));
    return {};
}

std::optional<std::string> ConvertTotName::ConvertToUpgradeName(EntityType entityType, int32_t skillIndex) {
    using Names = std::array<const char*, 4>;
    // Shared by the four unit types that have the same three skills; the null fills the slot for
    // skill 3.
    static constexpr Names kBeast = {"giant_growth", "giant_weapon", "buy_speed", nullptr};
    const Names* names = nullptr;
    switch (entityType) {
        case EntityType::Statue: {
            // Static storage is required here: `names` still points at the table after this block
            // has ended, and an automatic array would be gone by then.
            static constexpr Names n = {"statue_size", "statue_crown", "statue_defense", "statue_unit"};
            names = &n;
            break;
        }
        case EntityType::Miner: {
            static constexpr Names n = {"miner_bag", "miner_speed", "endurance", "buy_speed"};
            names = &n;
            break;
        }
        case EntityType::Sword: {
            static constexpr Names n = {"sword_helmet", "sword_sword", "buy_speed", nullptr};
            names = &n;
            break;
        }
        case EntityType::Archer: {
            static constexpr Names n = {"bow_arrow", "buy_speed", nullptr, nullptr};
            names = &n;
            break;
        }
        case EntityType::Spear: {
            static constexpr Names n = {"spear_helmet", "spear_shield", "spear_spear", "buy_speed"};
            names = &n;
            break;
        }
        case EntityType::Wizard: {
            static constexpr Names n = {"wizzard_minion", "wizard_staff", "buy_speed", nullptr};
            names = &n;
            break;
        }
        case EntityType::Catapult: {
            static constexpr Names n = {"catapult_fire_range", "catapult_stone", "catapult_fire_rate", "buy_speed"};
            names = &n;
            break;
        }
        case EntityType::Giant:
        case EntityType::Minotaur:
        case EntityType::Troll:
        case EntityType::Werewolf:
            names = &kBeast;
            break;
        default:
            return std::nullopt;
    }
    // Both bounds are tested while the index is signed, as -1 cast to size_t would become a huge
    // position.
    if (skillIndex < 0 || skillIndex >= static_cast<int32_t>(names->size())) return std::nullopt;
    const char* name = (*names)[static_cast<size_t>(skillIndex)];
    // An index can be in range and still have no name: skill 2 of the archer lands on a null slot.
    // The test must come before the std::string is built, which is undefined for a null pointer.
    if (!name) return std::nullopt;
    return std::string(name);
}

}  // namespace Ironvale::Analytics
