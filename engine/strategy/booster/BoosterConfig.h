#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entities/BoosterType.h"
#include "engine/entities/EntityType.h"
#include "engine/manager/IControlManager.h"
#include "host/json/Record.h"

namespace Engine::Strategy::Booster {

/// One effect of a booster: {"id", "target", "amount", "time_effect"}.
struct ElementBooster {
    /// The kind of effect (ConvertToIDBooster).
    std::string id;
    /// The unit type it acts on (ConvertToEntityType).
    std::string target;
    /// Strength or count, by kind.
    int32_t amount = 0;
    /// Seconds, for the timed kinds.
    int32_t time_effect = 0;

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("id", &ElementBooster::id), Field("target", &ElementBooster::target),
                      Field("amount", &ElementBooster::amount), Field("time_effect", &ElementBooster::time_effect));
    }
};

/// One booster (immutable): {"type", "name", "description", "price", "elements"}. "type" is the
/// exact name of a BoosterType value; any other text makes the record unbuildable (RecordError).
class EntityBooster {
public:
    EntityBooster(const std::string& type, std::string name, std::string description, int32_t price,
                  std::vector<ElementBooster> elements);

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Arg<std::string>("type"), Arg<std::string>("name"), Arg<std::string>("description"),
                      Arg<int32_t>("price"), Arg<std::vector<ElementBooster>>("elements"));
    }

    Entities::BoosterType Type() const { return type_; }
    /// Translation keys of the display name and the description.
    const std::string& Name() const { return name_; }
    const std::string& Description() const { return description_; }
    /// Price in the shop, gems.
    int32_t Price() const { return price_; }
    /// The effects, applied together in this order.
    const std::vector<ElementBooster>& Elements() const { return elements_; }

private:
    Entities::BoosterType type_;
    std::string name_;
    std::string description_;
    int32_t price_;
    std::vector<ElementBooster> elements_;
};

/// The booster table, bound from {"boosters": [...]}: by type, a later record of a type replacing
/// an earlier one. Read once at start-up and kept read-only.
class BoosterConfig {
public:
    BoosterConfig() = default;
    explicit BoosterConfig(std::vector<EntityBooster> boosters);

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Arg<std::vector<EntityBooster>>("boosters"));
    }

    const std::map<Entities::BoosterType, EntityBooster>& EntityBoosters() const { return entityBoosters_; }
    /// The record of `type`, or null when the table has none.
    const EntityBooster* Find(Entities::BoosterType type) const;

    /// A whole booster-table text, parsed, bound and checked (no negative price, amount or
    /// duration). Throws Host::Json::ParseError or BindError naming the field.
    static BoosterConfig Read(std::string_view text);

private:
    std::map<Entities::BoosterType, EntityBooster> entityBoosters_;
};

/// The booster of an exact BoosterType name; nothing for any other text.
std::optional<Entities::BoosterType> ParseBoosterType(std::string_view name);
/// The effect kind of an "id" text ("speed_dig", ..., "ambush"); Unknown for any other text.
Manager::IDBooster ConvertToIDBooster(std::string_view id);
/// The unit type of a "target" text ("Miner", "Sword", "Archer", "Spear", "Wizard", "Giant",
/// "Statue", "ArcherTower", "Boss", "SpearLegend", "Healer"); Unknown for any other text.
Entities::EntityType ConvertToEntityType(std::string_view target);

}  // namespace Engine::Strategy::Booster
