#pragma once

#include <string_view>

#include "engine/strategy/skill/SkillConfig.h"

namespace Engine::Manager {
class IConfigTexts;
}

namespace Engine::Strategy::Skill {

/// The seven skill tables, read once at start-up and kept read-only for the run.
class SkillConfigData {
public:
    /// Empty tables (before the preload has run).
    SkillConfigData() = default;
    /// Reads "entity_skills_v2", "roman_entity_skills", "viking_entity_skills",
    /// "japan_entity_skills_v2", "egypt_entity_skills", "mongolia_entity_skills" and
    /// "mercenary_entity_skills", in this order. A remote table that does not read is logged and
    /// replaced by the one shipped with the game; a shipped table that does not read throws.
    explicit SkillConfigData(Manager::IConfigTexts& configManager);

    const SkillConfig& SkillConfigBasic() const { return basic_; }
    const SkillConfig& SkillConfigRoman() const { return roman_; }
    const SkillConfig& SkillConfigViking() const { return viking_; }
    const SkillConfig& SkillConfigJapan() const { return japan_; }
    const SkillConfig& SkillConfigEgypt() const { return egypt_; }
    const SkillConfig& SkillConfigMongolia() const { return mongolia_; }
    const SkillConfig& MercenarySkillConfig() const { return mercenary_; }

    /// The table of an empire id: "roman", "viking", "japan", "egypt", "mongolia", else the basic
    /// army's.
    const SkillConfig& OfEmpire(std::string_view empire) const;

private:
    SkillConfig basic_, roman_, viking_, japan_, egypt_, mongolia_, mercenary_;
};

}  // namespace Engine::Strategy::Skill
