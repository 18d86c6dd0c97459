#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "host/scene/Fields.h"

namespace Engine::Entities {

/// The kind of a battle object; the values are stored in balance data and sent to the peer.
enum class EntityType : int32_t {
    Unknown = 0,
    Miner = 1,
    Sword = 2,
    Archer = 3,
    Spear = 4,
    Wizard = 5,
    Giant = 6,
    Mine = 7,
    Statue = 8,
    ArcherTower = 9,
    Minion = 10,
    Boss = 11,
    SpearLegend = 12,
    Healer = 13,
    Catapult = 14,
    Minotaur = 15,
    Troll = 16,
    Werewolf = 17,
};

}  // namespace Engine::Entities

template <>
struct Host::EnumNames<Engine::Entities::EntityType> {
    using E = Engine::Entities::EntityType;
    static constexpr std::pair<E, const char*> values[] = {
        {E::Unknown, "Unknown"},     {E::Miner, "Miner"},       {E::Sword, "Sword"},
        {E::Archer, "Archer"},       {E::Spear, "Spear"},       {E::Wizard, "Wizard"},
        {E::Giant, "Giant"},         {E::Mine, "Mine"},         {E::Statue, "Statue"},
        {E::ArcherTower, "ArcherTower"}, {E::Minion, "Minion"}, {E::Boss, "Boss"},
        {E::SpearLegend, "SpearLegend"}, {E::Healer, "Healer"}, {E::Catapult, "Catapult"},
        {E::Minotaur, "Minotaur"},   {E::Troll, "Troll"},       {E::Werewolf, "Werewolf"},
    };
};

namespace Engine::Entities {

/// The same names for the record binder (host/json/Record.h): stored skill levels key their JSON
/// objects by them.
constexpr auto JsonEnumNames(EntityType) {
    using E = EntityType;
    using P = std::pair<std::string_view, E>;
    return std::array{
        P{"Unknown", E::Unknown},     P{"Miner", E::Miner},         P{"Sword", E::Sword},
        P{"Archer", E::Archer},       P{"Spear", E::Spear},         P{"Wizard", E::Wizard},
        P{"Giant", E::Giant},         P{"Mine", E::Mine},           P{"Statue", E::Statue},
        P{"ArcherTower", E::ArcherTower}, P{"Minion", E::Minion},   P{"Boss", E::Boss},
        P{"SpearLegend", E::SpearLegend}, P{"Healer", E::Healer},   P{"Catapult", E::Catapult},
        P{"Minotaur", E::Minotaur},   P{"Troll", E::Troll},         P{"Werewolf", E::Werewolf},
    };
}

}  // namespace Engine::Entities
