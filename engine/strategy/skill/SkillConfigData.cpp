/*
 * Reads seven skill tables through one shared loader while the object is built, then hands out
 * const references to them by empire id. The references point into this object, so it must outlive
 * whoever holds one.
 */
#include "engine/strategy/skill/SkillConfigData.h"

#include "engine/strategy/BalanceTable.h"

namespace Engine::Strategy::Skill {

namespace {

SkillConfig Load(Manager::IConfigTexts& config, std::string_view key, std::string_view shipped) {
    return LoadTable(config, key, shipped, [](std::string_view text) { return SkillConfig::Read(text); });
}

}  // namespace

// Members load in the order the class declares them, whatever the order of this list, so change
// both together.
SkillConfigData::SkillConfigData(Manager::IConfigTexts& configManager)
    : basic_(Load(configManager, "entity_skills_v2", "Configs/entity_skills_lang")),
      roman_(Load(configManager, "roman_entity_skills", "Configs/roman_entity_skills")),
      viking_(Load(configManager, "viking_entity_skills", "Configs/viking_entity_skills")),
      japan_(Load(configManager, "japan_entity_skills_v2", "Configs/japan_entity_skills")),
      egypt_(Load(configManager, "egypt_entity_skills", "Configs/egypt_entity_skills")),
      mongolia_(Load(configManager, "mongolia_entity_skills", "Configs/mongolia_entity_skills")),
      mercenary_(Load(configManager, "mercenary_entity_skills", "Configs/mercenary_entity_skills")) {}

// The match is exact and case-sensitive: "Roman" gets basic_. So does "mercenary", whose table is
// reached only through MercenarySkillConfig().
const SkillConfig& SkillConfigData::OfEmpire(std::string_view empire) const {
    if (empire == "roman") return roman_;
    if (empire == "viking") return viking_;
    if (empire == "japan") return japan_;
    if (empire == "egypt") return egypt_;
    if (empire == "mongolia") return mongolia_;
    return basic_;
}

}  // namespace Engine::Strategy::Skill
