#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entities/EntityType.h"
#include "host/json/Record.h"

namespace Engine::Strategy::Provider {

/// The read side of a unit type's balance record.
class IEntityCreator {
public:
    virtual ~IEntityCreator() = default;

    virtual Entities::EntityType Type() const = 0;
    /// Maximum health.
    virtual int32_t Health() const = 0;
    /// Damage of one hit: element 0 the minimum, element 1 the maximum.
    virtual const std::vector<int32_t>& Damage() const = 0;
    virtual int32_t DamageCharge() const = 0;
    /// Walking speed, world units per second before the pace factors.
    virtual float SpeedMove() const = 0;
    /// Seconds between attacks.
    virtual float SpeedAttack() const = 0;
    /// Reach of the unit's damage dealer, world units.
    virtual int32_t Range() const = 0;
    /// Gold price of one unit.
    virtual int32_t Cost() const = 0;
    /// Training time in seconds.
    virtual float Time() const = 0;
};

/// A unit type's balance record (immutable), bound from one JSON object of a creator table:
///
///     {"type": "Sword", "health": 150, "damage": [12, 18], "damage_charge": 30, "speed_move": 1.1,
///      "speed_attack": 1.0, "range": 1, "cost": 125, "time": 4}
///
/// "type" is one of the sixteen unit names, spelled exactly; any other text, or none, makes the
/// record unbuildable (RecordError on "type"). A "damage" array longer than two is what merging
/// several tables leaves (each appends its pair): the last pair is the one that holds, so a later
/// table's damage overrides an earlier one's.
class EntityCreator final : public IEntityCreator {
public:
    EntityCreator(const std::string& type, int32_t health, std::vector<int32_t> damage, int32_t damageCharge,
                  float speedMove, float speedAttack, int32_t range, int32_t cost, int32_t time);

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Arg<std::string>("type"), Arg<int32_t>("health"), Arg<std::vector<int32_t>>("damage"),
                      Arg<int32_t>("damage_charge"), Arg<float>("speed_move"), Arg<float>("speed_attack"),
                      Arg<int32_t>("range"), Arg<int32_t>("cost"), Arg<int32_t>("time"));
    }

    /// The unit type of a "type" text; nothing for any text but the sixteen names.
    static std::optional<Entities::EntityType> ParseType(std::string_view name);
    /// The unit type of a train button's number: 1 Miner, 2 Sword, 3 Archer, 4 Spear, 5 Wizard,
    /// 6 Giant, 7 Catapult, 8 Minotaur, 9 Troll, 10 Werewolf; Unknown for any other number.
    static Entities::EntityType ConvertToEntityType(int32_t type);

    Entities::EntityType Type() const override { return type_; }
    int32_t Health() const override { return health_; }
    const std::vector<int32_t>& Damage() const override { return damage_; }
    int32_t DamageCharge() const override { return damageCharge_; }
    float SpeedMove() const override { return speedMove_; }
    float SpeedAttack() const override { return speedAttack_; }
    int32_t Range() const override { return range_; }
    int32_t Cost() const override { return cost_; }
    float Time() const override { return time_; }

private:
    Entities::EntityType type_;
    int32_t health_;
    std::vector<int32_t> damage_;
    int32_t damageCharge_;
    float speedMove_;
    float speedAttack_;
    int32_t range_;
    int32_t cost_;
    float time_;
};

}  // namespace Engine::Strategy::Provider
