#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entities/EntityType.h"
#include "host/json/Record.h"

namespace Engine::Strategy::Skill {

/// One effect of a skill: {"id", "target", "amount"}.
struct ElementSkill {
    std::string id;
    /// The unit type it acts on; any text but the eight target names means the skill's own type.
    std::string target;
    /// The effect per level.
    int32_t amount = 0;

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("id", &ElementSkill::id), Field("target", &ElementSkill::target),
                      Field("amount", &ElementSkill::amount));
    }
};

/// One skill of a unit type: {"name", "description", "price", "max", "elements"}; name and
/// description are translation keys.
struct Skill {
    std::string name;
    std::string description;
    /// Coins of the first level; every level costs 500 more than the one before.
    int32_t price = 0;
    /// The highest level.
    int32_t max = 0;
    std::vector<ElementSkill> elements;

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("name", &Skill::name), Field("description", &Skill::description),
                      Field("price", &Skill::price), Field("max", &Skill::max), Field("elements", &Skill::elements));
    }
};

/// The skills of one unit type (immutable): {"type", "skills"}, skill slot 0 first. "type" is one
/// of twelve names, spelled exactly ("Statue", "Miner", "Sword", "Archer", "ArcherTower", "Spear",
/// "Wizard", "Giant", "Catapult", "Minotaur", "Troll", "Werewolf"); any other text makes the
/// record unbuildable (RecordError on "type").
class EntitySkill {
public:
    EntitySkill(const std::string& type, std::vector<Skill> skills);

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Arg<std::string>("type"), Arg<std::vector<Skill>>("skills"));
    }

    /// The unit type of a "type" text; nothing for any other text.
    static std::optional<Entities::EntityType> ParseType(std::string_view name);
    /// The unit type a "target" text names, or `own` for any other text.
    static Entities::EntityType TargetType(std::string_view target, Entities::EntityType own);

    Entities::EntityType Type() const { return type_; }
    const std::vector<Skill>& Skills() const { return skills_; }

private:
    Entities::EntityType type_;
    std::vector<Skill> skills_;
};

/// The skill table of one empire or of the mercenaries, bound from {"entities": [...]}: by unit
/// type, a later entry of a type replacing an earlier one.
class SkillConfig {
public:
    SkillConfig() = default;
    explicit SkillConfig(std::vector<EntitySkill> entities);

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Arg<std::vector<EntitySkill>>("entities"));
    }

    const std::map<Entities::EntityType, EntitySkill>& EntitySkills() const { return entitySkills_; }
    /// The skills of `type`, or null when the table has none.
    const EntitySkill* Find(Entities::EntityType type) const;

    /// A whole skill-table text, parsed, bound and checked (no negative price or maximum). Throws
    /// Host::Json::ParseError or BindError naming the field.
    static SkillConfig Read(std::string_view text);

private:
    std::map<Entities::EntityType, EntitySkill> entitySkills_;
};

}  // namespace Engine::Strategy::Skill
