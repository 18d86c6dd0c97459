#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/entities/EntityType.h"
#include "engine/strategy/provider/EntityCreator.h"
#include "engine/strategy/provider/MagicMinion.h"
#include "engine/strategy/provider/MineCreator.h"
#include "host/json/Json.h"

namespace Ironvale::UI {

/// The unit table of one empire: one balance record per unit type, the mine and the mage's
/// minions, each under its JSON member name. A member the JSON lacks leaves its field empty.
/// Built by the preload service and shared read-only.
class CreatorConfig {
public:
    using EntityCreator = Engine::Strategy::Provider::EntityCreator;

    std::optional<EntityCreator> statue, miner, sword, archer, archer_tower, spear, wizard, giant, minion, boss,
        healer, spear_legend, catapult, minotaur, troll, werewolf;
    std::optional<Engine::Strategy::Provider::MineCreator> mine;
    std::optional<Engine::Strategy::Provider::MagicMinion> magic_minion;

    /// The record of a unit type; null for a type without one (Unknown and Mine among them).
    const Engine::Strategy::Provider::IEntityCreator* GetEntityCreator(Engine::Entities::EntityType entityType) const;

    /// Binds a JSON object: members matched to the field names without regard to letter case (the
    /// last of several matches wins), others ignored. Throws Host::Json::BindError naming the field.
    static CreatorConfig Bind(const Host::Json::OrderedJson& object);
    /// Checks what the battle relies on: a record for each of `required` and the mine and minion
    /// records; in every record present a type matching its member, a damage range of two values,
    /// and no negative or non-finite number. Throws Host::Json::BindError naming the field.
    void Check(const std::vector<Engine::Entities::EntityType>& required, bool needsMineAndMinion) const;
};

}  // namespace Ironvale::UI
