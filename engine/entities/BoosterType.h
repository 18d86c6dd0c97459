#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "host/scene/Fields.h"

namespace Engine::Entities {

/// The boosters. The owned-count record keys its JSON object by these names, and booster tables
/// and rewards spell them exactly; a booster's button index is its number.
enum class BoosterType : int32_t {
    MinerHarder = 0,
    SwordRage = 1,
    Healer = 2,
    RainArrow = 3,
    SpearMadness = 4,
    GoldenSpear = 5,
    StatueTurret = 6,
    Griffon = 7,
    Ambush = 8,
    Training = 9,
};

/// Names of the values as JSON writes them (found by the record binder through argument lookup).
constexpr auto JsonEnumNames(BoosterType) {
    using P = std::pair<std::string_view, BoosterType>;
    return std::array{
        P{"MinerHarder", BoosterType::MinerHarder}, P{"SwordRage", BoosterType::SwordRage},
        P{"Healer", BoosterType::Healer},           P{"RainArrow", BoosterType::RainArrow},
        P{"SpearMadness", BoosterType::SpearMadness}, P{"GoldenSpear", BoosterType::GoldenSpear},
        P{"StatueTurret", BoosterType::StatueTurret}, P{"Griffon", BoosterType::Griffon},
        P{"Ambush", BoosterType::Ambush},           P{"Training", BoosterType::Training},
    };
}

}  // namespace Engine::Entities

/// The names for template fields (a booster button's type is set in its template).
template <>
struct Host::EnumNames<Engine::Entities::BoosterType> {
    using E = Engine::Entities::BoosterType;
    static constexpr std::pair<E, const char*> values[] = {
        {E::MinerHarder, "MinerHarder"},   {E::SwordRage, "SwordRage"},       {E::Healer, "Healer"},
        {E::RainArrow, "RainArrow"},       {E::SpearMadness, "SpearMadness"}, {E::GoldenSpear, "GoldenSpear"},
        {E::StatueTurret, "StatueTurret"}, {E::Griffon, "Griffon"},           {E::Ambush, "Ambush"},
        {E::Training, "Training"},
    };
};
