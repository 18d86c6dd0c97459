/*
 * Turns a skill table's JSON text into checked objects and translates the names in it. Read binds
 * the "entities" array, which builds each EntitySkill, files them by unit type and then checks
 * their numbers. Unknown names are treated differently: a bad type throws, a bad target falls back
 * to the skill's own type, and a bad id becomes Unknown.
 */
#include "engine/strategy/skill/SkillConfig.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "engine/strategy/BalanceTable.h"
#include "engine/strategy/skill/IDSkill.h"

namespace Engine::Strategy::Skill {

using Entities::EntityType;

namespace {

// The order matters: TargetType searches only the first kTargetNames entries, Statue to Giant. A
// Sword skill aimed at "Troll" therefore acts on Sword, and a name inserted near the front would
// push Giant out.
constexpr std::array<std::pair<std::string_view, EntityType>, 12> kTypeNames = {{
    {"Statue", EntityType::Statue},     {"Miner", EntityType::Miner},       {"Sword", EntityType::Sword},
    {"Archer", EntityType::Archer},     {"ArcherTower", EntityType::ArcherTower}, {"Spear", EntityType::Spear},
    {"Wizard", EntityType::Wizard},     {"Giant", EntityType::Giant},       {"Catapult", EntityType::Catapult},
    {"Minotaur", EntityType::Minotaur}, {"Troll", EntityType::Troll},       {"Werewolf", EntityType::Werewolf},
}};

// The first eight names: the only targets a skill may name besides its own type.
constexpr size_t kTargetNames = 8;

constexpr std::array<std::pair<std::string_view, IDSkill>, 11> kIds = {{
    {"health", IDSkill::Health},         {"gold", IDSkill::Gold},           {"damage", IDSkill::Damage},
    {"defense", IDSkill::Defense},       {"range", IDSkill::Range},         {"bag", IDSkill::Bag},
    {"speed_attack", IDSkill::SpeedAttack}, {"speed_move", IDSkill::SpeedMove}, {"speed_buy", IDSkill::SpeedBuy},
    {"minion", IDSkill::Minion},         {"camp_size", IDSkill::CampSize},
}};

EntityType TypeOrThrow(const std::string& name) {
    if (auto type = EntitySkill::ParseType(name)) return *type;
    // Dumped as JSON so that quotes and control characters appear escaped, then clipped to keep
    // the message short.
    throw RecordError("type", Clip(Host::Json::Dump(Host::Json::OrderedJson(name)), 100) + " is not a skilled unit type");
}

}  // namespace

IDSkill ConvertToIDSkill(std::string_view id) {
    for (const auto& [text, value] : kIds)
        if (id == text) return value;
    // Not an error at this point; ApplyEffect skips such an effect.
    return IDSkill::Unknown;
}

EntitySkill::EntitySkill(const std::string& type, std::vector<Skill> skills)
    : type_(TypeOrThrow(type)), skills_(std::move(skills)) {}

std::optional<EntityType> EntitySkill::ParseType(std::string_view name) {
    for (const auto& [text, type] : kTypeNames)
        if (name == text) return type;
    return std::nullopt;
}

EntityType EntitySkill::TargetType(std::string_view target, EntityType own) {
    for (size_t i = 0; i < kTargetNames; ++i)
        if (target == kTypeNames[i].first) return kTypeNames[i].second;
    return own;
}

SkillConfig::SkillConfig(std::vector<EntitySkill> entities) {
    // Type() is read before the entity is moved into the map, because std::move by itself is only
    // a cast.
    for (auto& entity : entities) entitySkills_.insert_or_assign(entity.Type(), std::move(entity));
}

const EntitySkill* SkillConfig::Find(EntityType type) const {
    auto it = entitySkills_.find(type);
    return it == entitySkills_.end() ? nullptr : &it->second;
}

SkillConfig SkillConfig::Read(std::string_view text) {
    SkillConfig config(BindArrayMember<EntitySkill>(ParseObject(text), "entities"));
    // Runs on the finished map, so only the entries that were kept are checked; zero passes for
    // both numbers.
    for (const auto& [type, entity] : config.EntitySkills()) {
        for (size_t s = 0; s < entity.Skills().size(); ++s) {
            const Skill& skill = entity.Skills()[s];
            const std::string at = fmt::format("{}.skills[{}]", Host::Json::Internal::EnumName(type), s);
            Require(skill.price >= 0, at + ".price", fmt::format("{} is negative", skill.price));
            Require(skill.max >= 0, at + ".max", fmt::format("{} is negative", skill.max));
        }
    }
    return config;
}

}  // namespace Engine::Strategy::Skill
