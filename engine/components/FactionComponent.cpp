/*
 * Keeps an entity's side and derives its physics layer and Spine skin name from it. Setting the
 * side first bumps a counter shared by all these components, so that readers can tell their cached
 * values are stale, and then moves the object to the side's layer. A skin name is a prefix chosen
 * by side, empire and unit type plus a number; the setters that build one all end in the string
 * overload of SetSkin, which does nothing without a SpineAnimation.
 */
#include "engine/components/FactionComponent.h"

#include "engine/components/DamageReceiver.h"
#include "engine/components/Health.h"
#include "host/scene/ComponentRegistry.h"

#include <algorithm>
#include <initializer_list>

#include <fmt/format.h>

#include "engine/components/SpineAnimation.h"
#include "engine/entities/Entity.h"
#include "engine/manager/IRecord.h"
#include "engine/utils/BattleLayers.h"
#include "engine/utils/SkinNameUtils.h"
#include "host/core/GameObject.h"

namespace Engine::Components {

uint64_t FactionComponent::changes_ = 0;

void FactionComponent::Reflect(Host::Fields<FactionComponent>& f) {
    // This setter only stores the value and moves nothing: a layer kind set after the side takes
    // effect at the next SetFaction, so it stands before Faction here.
    f.Property<Components::SideLayer>("SideLayer", [](const FactionComponent& c) { return c.sideLayer_; },
                                      [](FactionComponent& c, Components::SideLayer v) { c.sideLayer_ = v; });
    f.Property<FactionType>("Faction", [](const FactionComponent& c) { return c.faction_; },
                            [](FactionComponent& c, FactionType v) { c.SetFaction(v); });
    f.Property<ReceiverType>("Receiver", [](const FactionComponent& c) { return c.receiver_; },
                             [](FactionComponent& c, ReceiverType v) { c.SetReceiver(v); });
}

void FactionComponent::SetFaction(FactionType faction) {
    faction_ = faction;
    ++changes_;
    if (sideLayer_ == Components::SideLayer::None) return;
    int layer = sideLayer_ == Components::SideLayer::Unit ? Utils::BattleLayers::UnitLayer(faction)
                                                           : Utils::BattleLayers::ShotLayer(faction);
    gameObject()->SetLayer(layer);
}

Components::DamageReceiver* FactionComponent::DamageReceiver() const {
    // The link is held as a plain Host::Object because the header only forward-declares the class;
    // the cast holds since the setter accepts nothing else.
    return static_cast<Components::DamageReceiver*>(damageReceiver_.Get());
}
void FactionComponent::SetDamageReceiver(Components::DamageReceiver* receiver) { damageReceiver_ = receiver; }
Components::Health* FactionComponent::Health() const { return static_cast<Components::Health*>(health_.Get()); }
void FactionComponent::SetHealth(Components::Health* health) { health_ = health; }

namespace {

using Entities::EntityType;

bool IsMercenaryType(EntityType t) {
    return t == EntityType::Minotaur || t == EntityType::Troll || t == EntityType::Werewolf;
}

// One row of the prefix tables: an empire and the unit types that keep the plain prefix.
struct PrefixRow {
    bool active;
    const char* prefix;
    std::initializer_list<EntityType> excluded;
};

// Only the first active row counts: when it excludes the type the search ends, even if a later row
// is active too. With the Roman row active a Sword gets "lama" and a Giant falls through to
// "Level".
std::string ChoosePrefix(EntityType type, std::initializer_list<PrefixRow> rows) {
    for (const auto& row : rows) {
        if (!row.active) continue;
        bool excluded = std::find(row.excluded.begin(), row.excluded.end(), type) != row.excluded.end();
        if (!excluded) return row.prefix;
        break;
    }
    return IsMercenaryType(type) ? "default" : "Level";
}

}  // namespace

std::string FactionComponent::GetSkinName() const {
    const auto& r = Manager::IRecord::Current();
    // Without an entity the type is Unknown, which no row excludes, so an active empire's prefix
    // still applies.
    EntityType t = Entity() ? Entity()->Type() : EntityType::Unknown;
    using E = EntityType;
    return ChoosePrefix(t, {{r.IsRoman(), "lama", {E::Healer, E::Boss, E::Catapult, E::Giant, E::Statue}},
                            {r.IsViking(), "viking", {E::Healer, E::Boss, E::Catapult, E::Statue, E::Wizard}},
                            {r.IsJapan(), "japan", {E::Healer, E::Boss, E::Catapult, E::Statue}},
                            {r.IsEgypt(), "egypt", {E::Healer, E::Boss, E::Catapult, E::Statue}},
                            {r.IsMongolia(), "mongolia", {E::Healer, E::Boss, E::Catapult, E::Statue, E::Wizard}}});
}

std::string FactionComponent::GetEnemySkinName() const {
    const auto& r = Manager::IRecord::Current();
    EntityType t = Entity() ? Entity()->Type() : EntityType::Unknown;
    using E = EntityType;
    return ChoosePrefix(t, {{r.IsEnemyRoman(), "lama", {E::Healer, E::Boss, E::Catapult, E::Giant, E::Statue}},
                            {r.IsEnemyViking(), "viking", {E::Healer, E::Boss, E::Catapult, E::Statue, E::Wizard}},
                            {r.IsEnemyJapan(), "japan", {E::Healer, E::Boss, E::Catapult, E::Statue}},
                            {r.IsEnemyEgypt(), "egypt", {E::Healer, E::Boss, E::Catapult, E::Statue}}});
}

std::string FactionComponent::SkinWithSkill(int skill) const {
    auto* e = Entity();
    if (!e) return {};
    // A special skin wins over everything below, the mercenaries' "default" included.
    if (auto special = Utils::SkinNameUtils::GetSpecialSkinName(faction_, *e, skill)) return *special;
    EntityType t = e->Type();
    std::string prefix = GetSkinName();
    if (t == EntityType::Statue || t == EntityType::Boss) prefix = "Level";
    if (faction_ == FactionType::Enemy) {
        const auto& r = Manager::IRecord::Current();
        prefix = "Enemy";
        // The Roman row does not exclude Sword, so without this test an enemy Sword would become
        // "Enemy_lama" instead of plain "Enemy".
        bool romanKeepsPlain = r.IsEnemyRoman() && (t == EntityType::Sword || t == EntityType::Boss);
        if (!romanKeepsPlain && (r.IsEnemyEgypt() || r.IsEnemyJapan() || r.IsEnemyRoman() || r.IsEnemyViking())) {
            std::string enemy = GetEnemySkinName();
            // "Level" means the enemy's empire has no look of its own for this type: a Viking
            // Wizard stays "Enemy", a Viking Sword becomes "Enemy_viking".
            if (enemy != "Level") prefix = "Enemy_" + enemy;
        }
    }
    if (IsMercenaryType(t)) return "default";
    // Ten levels share a tier: 1 to 10 give 0, 11 to 20 give 1, and 31 and up stay at 3. Level 0
    // gives 0 as well, because -1 / 10 truncates to zero. An allied Viking Sword at 25 without a
    // special skin is "viking2".
    int tier = skill - 1 < 40 ? (skill - 1) / 10 : 3;
    return fmt::format("{}{}", prefix, tier);
}

void FactionComponent::SetSkinWithSkill(int skill) {
    if (!GetComponent<SpineAnimation>()) return;
    SetSkin(SkinWithSkill(skill));
}

// A side still Unknown passes this test and gets the own-empire prefix, so the side should be set
// first.
void FactionComponent::SetSkin() {
    auto* e = Entity();
    if (!e || e->Type() == EntityType::Statue || e->Type() == EntityType::Unknown || faction_ == FactionType::Ally)
        return;
    SetSkinWithSkill(0);
}

// The number goes in as it is, not as a tier, and the enemy's empire is ignored: an enemy at 3 is
// "Enemy3".
void FactionComponent::SetSkinManual(int skill) {
    std::string prefix = faction_ == FactionType::Enemy ? std::string("Enemy") : GetSkinName();
    auto* e = Entity();
    if (faction_ != FactionType::Enemy && e && (e->Type() == EntityType::Statue || e->Type() == EntityType::Boss))
        prefix = "Level";
    SetSkin(fmt::format("{}{}", prefix, skill));
}

// Levels count from 1: 5 gives "statue5" and 6 starts again at "statue1".
void FactionComponent::SetSkinWithLevel(int level) { SetSkin(fmt::format("statue{}", (level - 1) % 5 + 1)); }

void FactionComponent::SetSkin(const std::string& skin) {
    if (auto* animation = GetComponent<SpineAnimation>()) animation->SetSkin(skin);
}

HOST_REGISTER_COMPONENT(FactionComponent, "FactionComponent");

}  // namespace Engine::Components
