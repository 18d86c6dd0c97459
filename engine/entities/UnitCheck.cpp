/*
 * Validates a soldier's template and balance numbers and returns the first problem as text. The
 * static Problem makes a short-lived checker, hands it to the soldier's CheckTemplate, which calls
 * back the checks its class needs, and then tests the record if there is one. The checks return
 * the checker itself so that they can be chained, and they report through Fail, which keeps the
 * earliest message.
 */
#include "engine/entities/UnitCheck.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/components/SpineAnimation.h"
#include "engine/entities/Soldier.h"
#include "engine/strategy/provider/EntityCreator.h"
#include "host/skeleton/SkeletonAnimation.h"
#include "host/skeleton/SkeletonData.h"

namespace Engine::Entities {

namespace {

// Bounds of sane balance numbers: past them the numbers are a typing error, not a design.
constexpr float kMaxHealth = 1e7f;
// Caps both the damage pairs and the charge damage.
constexpr float kMaxDamage = 1e6f;
// Shared upper bound of move speed, attack speed and range.
constexpr float kMaxPace = 1e4f;

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

// Keeps a reference, so the unit must outlive the checker.
UnitCheck::UnitCheck(const Entity& unit) : unit_(unit) {}

// A unit that is not a Soldier passes with an empty text, and its record is not looked at. For a
// soldier the record is checked even after a template problem, but the template's message stands
// because it came first.
std::string UnitCheck::Problem(const Entity& unit, const Strategy::Provider::IEntityCreator* record) {
    auto* soldier = dynamic_cast<const Soldier*>(&unit);
    if (!soldier) return {};
    UnitCheck check(unit);
    soldier->CheckTemplate(check);
    if (record) check.Record(*record);
    return check.problem_;
}

// Later failures are dropped: after "SpineAnimation: missing", a bad health value leaves the text
// unchanged.
void UnitCheck::Fail(const std::string& field, const std::string& why) {
    if (problem_.empty()) problem_ = field + ": " + why;
}

UnitCheck& UnitCheck::Field(bool present, const char* name) {
    if (!present) Fail(name, "not set");
    return *this;
}

UnitCheck& UnitCheck::Clip(Components::ActionAnimation action, bool strike) {
    // With a problem already recorded, nothing found here could be kept, so the skeleton search is
    // skipped.
    if (!Ok()) return *this;
    auto* animation = unit_.gameObject()->GetComponent<Components::SpineAnimation>();
    auto* player = animation ? animation->SkeletonPlayer() : nullptr;
    auto data = player ? player->skeletonData() : nullptr;
    // Covers three cases at once: no animation component, no player in it, or a player without
    // data.
    if (!data) {
        Fail("SpineAnimation", "no skeleton");
        return *this;
    }
    std::string clipName(Components::ClipName(action));
    const Host::Skeleton::ClipData* clip = data->FindClip(clipName);
    if (!clip) {
        Fail("clip " + clipName, "not in the skeleton");
        return *this;
    }
    if (!strike) return *this;
    // One event named exactly "hit" is enough; its time and the number of such events do not
    // matter.
    for (const auto& e : clip->events)
        if (e.name == "hit") return *this;
    Fail("clip " + clipName, "has no \"hit\" event");
    return *this;
}

UnitCheck& UnitCheck::Record(const Strategy::Provider::IEntityCreator& r) {
    // Names the field and shows the refused value, as in "record health: 0 is out of range".
    auto number = [this](const char* field, float value, bool ok) {
        if (!ok) Fail(fmt::format("record {}", field), fmt::format("{} is out of range", value));
    };
    float health = static_cast<float>(r.Health());
    number("health", health, health > 0 && health <= kMaxHealth);
    const auto& damage = r.Damage();
    // The count is tested first because the loop reads two values at a time. An empty list or {3,
    // 5, 8} fails here; {3, 5, 8, 9} goes on as the pairs 3-5 and 8-9.
    if (damage.size() < 2 || damage.size() % 2 != 0) {
        Fail("record damage", fmt::format("{} values, expected low-high pairs", damage.size()));
    } else {
        for (size_t i = 0; i + 1 < damage.size(); i += 2) {
            float low = static_cast<float>(damage[i]), high = static_cast<float>(damage[i + 1]);
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // too. The pair 5-3 fails on low <= high, while 4-4 is a valid fixed damage.
            if (!(low >= 0 && low <= high && high <= kMaxDamage))
                Fail("record damage", fmt::format("[{}, {}] is out of range", low, high));
        }
    }
    float charge = static_cast<float>(r.DamageCharge());
    // Zero is accepted for charge damage, move speed and range, whereas health and attack speed
    // must be above it.
    number("damage_charge", charge, charge >= 0 && charge <= kMaxDamage);
    number("speed_move", r.SpeedMove(), Finite(r.SpeedMove()) && r.SpeedMove() >= 0 && r.SpeedMove() <= kMaxPace);
    number("speed_attack", r.SpeedAttack(),
           Finite(r.SpeedAttack()) && r.SpeedAttack() > 0 && r.SpeedAttack() <= kMaxPace);
    float range = static_cast<float>(r.Range());
    number("range", range, range >= 0 && range <= kMaxPace);
    return *this;
}

}  // namespace Engine::Entities
