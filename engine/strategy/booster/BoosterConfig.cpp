/*
 * Turns booster-table text into a map keyed by booster type. Read parses the text and binds each
 * record through the EntityBooster constructor, which resolves the type name; the map then drops
 * earlier duplicates, and the range checks run on what remains. Effect ids and targets stay text,
 * so an unknown one passes Read and becomes Unknown only when the converters at the end are
 * called.
 */
#include "engine/strategy/booster/BoosterConfig.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "engine/strategy/BalanceTable.h"

namespace Engine::Strategy::Booster {

using Entities::BoosterType;
using Entities::EntityType;
using Manager::IDBooster;

namespace {

// The array size must equal the number of rows: a spare slot would hold an empty text, which an
// empty id would match.
constexpr std::array<std::pair<std::string_view, IDBooster>, 9> kIds = {{
    {"speed_dig", IDBooster::SpeedDig},     {"speed_attack", IDBooster::SpeedAttack},
    {"provider", IDBooster::Provider},      {"defense", IDBooster::Defense},
    {"damage", IDBooster::Damage},          {"health", IDBooster::Health},
    {"laser_attack", IDBooster::LaserAttack}, {"speed_training", IDBooster::SpeedTraining},
    {"ambush", IDBooster::Ambush},
}};

constexpr std::array<std::pair<std::string_view, EntityType>, 11> kTargets = {{
    {"Miner", EntityType::Miner},   {"Sword", EntityType::Sword},         {"Archer", EntityType::Archer},
    {"Spear", EntityType::Spear},   {"Wizard", EntityType::Wizard},       {"Giant", EntityType::Giant},
    {"Statue", EntityType::Statue}, {"ArcherTower", EntityType::ArcherTower}, {"Boss", EntityType::Boss},
    {"SpearLegend", EntityType::SpearLegend}, {"Healer", EntityType::Healer},
}};

BoosterType TypeOrThrow(const std::string& name) {
    if (auto type = ParseBoosterType(name)) return *type;
    // The field is relative to the record; BindArrayMember completes it, for example to
    // "boosters[2].type". Dumping the name as JSON quotes and escapes it for the log.
    throw RecordError("type", Clip(Host::Json::Dump(Host::Json::OrderedJson(name)), 100) + " is not a booster");
}

}  // namespace

EntityBooster::EntityBooster(const std::string& type, std::string name, std::string description, int32_t price,
                             std::vector<ElementBooster> elements)
    : type_(TypeOrThrow(type)), name_(std::move(name)), description_(std::move(description)), price_(price),
      elements_(std::move(elements)) {}

BoosterConfig::BoosterConfig(std::vector<EntityBooster> boosters) {
    // Type() returns a copy before the map moves the record, so the key is read from an intact
    // booster.
    for (auto& booster : boosters) entityBoosters_.insert_or_assign(booster.Type(), std::move(booster));
}

const EntityBooster* BoosterConfig::Find(BoosterType type) const {
    auto it = entityBoosters_.find(type);
    return it == entityBoosters_.end() ? nullptr : &it->second;
}

BoosterConfig BoosterConfig::Read(std::string_view text) {
    // Binding element by element keeps the array index in the error path. A missing or null
    // "boosters" gives an empty table, not an error.
    BoosterConfig config(BindArrayMember<EntityBooster>(ParseObject(text), "boosters"));
    for (const auto& [type, booster] : config.EntityBoosters()) {
        // The map has lost the array index, so these paths start with the type's name instead.
        const std::string at(Host::Json::Internal::EnumName(type));
        Require(booster.Price() >= 0, at + ".price", fmt::format("{} is negative", booster.Price()));
        for (size_t i = 0; i < booster.Elements().size(); ++i) {
            const ElementBooster& element = booster.Elements()[i];
            const std::string e = fmt::format("{}.elements[{}]", at, i);
            Require(element.amount >= 0, e + ".amount", fmt::format("{} is negative", element.amount));
            Require(element.time_effect >= 0, e + ".time_effect", fmt::format("{} is negative", element.time_effect));
        }
    }
    return config;
}

std::optional<BoosterType> ParseBoosterType(std::string_view name) {
    for (const auto& [text, type] : Entities::JsonEnumNames(BoosterType{}))
        if (name == text) return type;
    return std::nullopt;
}

IDBooster ConvertToIDBooster(std::string_view id) {
    for (const auto& [text, value] : kIds)
        if (id == text) return value;
    return IDBooster::Unknown;
}

// Letter case counts: "Miner" is found, "miner" gives Unknown.
EntityType ConvertToEntityType(std::string_view target) {
    for (const auto& [text, type] : kTargets)
        if (target == text) return type;
    return EntityType::Unknown;
}

}  // namespace Engine::Strategy::Booster
