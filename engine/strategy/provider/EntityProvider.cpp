/*
 * Makes units from a template loaded once per provider. The configured CreateInstance instantiates
 * and sets the type, checks the object against its record, and only then lets SetDefaultConfig
 * apply side, target kind and statistics. An object refused on the way is destroyed and the caller
 * gets null. The static tables supply the template paths of each empire and the target kind of
 * each unit type.
 */
#include "engine/strategy/provider/EntityProvider.h"

#include "engine/components/DamageDealer.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/Health.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/components/Behaviours.h"
#include "engine/entities/Entity.h"
#include "engine/entities/UnitCheck.h"
#include "engine/strategy/provider/EntityCreator.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"

namespace Engine::Strategy::Provider {

using Components::FactionType;
using Components::ReceiverType;
using Entities::EntityType;

namespace {

// The types every army has, in the order its factories are built; the empire folder goes between
// "Prefabs/Entities/" and the type name.
constexpr std::pair<EntityType, const char*> kArmy[] = {
    {EntityType::Miner, "Miner"},         {EntityType::Sword, "Sword"},   {EntityType::Archer, "Archer"},
    {EntityType::Spear, "Spear"},         {EntityType::Wizard, "Wizard"}, {EntityType::Giant, "Giant"},
    {EntityType::ArcherTower, "ArcherTower"}, {EntityType::Minion, "Minion"}, {EntityType::Boss, "Boss"},
    {EntityType::Healer, "Healer"},       {EntityType::SpearLegend, "SpearLegend"},
    {EntityType::Statue, "Statue"},
};

// The parts are joined directly, so a folder brings its own trailing slash: "Rome/" and "Sword"
// give "Prefabs/Entities/Rome/Sword". A table has 15 rows, or 16 with the catapult.
EntityProvider::PathTable MakeTable(const std::string& folder, bool withCatapult) {
    EntityProvider::PathTable table;
    for (const auto& [type, name] : kArmy) table.emplace_back(type, "Prefabs/Entities/" + folder + name);
    if (withCatapult) table.emplace_back(EntityType::Catapult, "Prefabs/Entities/" + folder + "Catapult");
    // The mercenaries fight for every empire with one shared template each.
    table.emplace_back(EntityType::Minotaur, "Prefabs/Entities/Minotaur");
    table.emplace_back(EntityType::Troll, "Prefabs/Entities/Troll");
    table.emplace_back(EntityType::Werewolf, "Prefabs/Entities/Werewolf");
    return table;
}

}  // namespace

// The template is loaded before the path is moved from because template_ is declared before _path.
// Members initialize in declaration order, so swapping the two in the header would load from a
// moved-from string.
EntityProvider::EntityProvider(EntityType entityType, std::string path)
    : template_(Host::Resources::LoadTemplate(path)), _entityType(entityType), _path(std::move(path)) {}

// The step both CreateInstance overloads share. It gives null for a missing template, a failed
// instantiation or a root without an Entity, so callers must test the result.
Entities::Entity* EntityProvider::Instantiate() {
    if (!template_) {
        // The template is loaded only in the constructor, so this failure would repeat on every
        // call; the flag keeps it to one line. The two errors further down are logged each time.
        if (!warned_) Host::Log::Errorf("[EntityProvider] no template at \"{}\": no unit is made", _path);
        warned_ = true;
        return nullptr;
    }
    Host::GameObject* object = nullptr;
    // A template that throws while being built costs one unit instead of unwinding into the
    // caller. Nothing is destroyed in the handler because object was never assigned.
    try {
        object = Host::Instantiate(*template_);
    } catch (const std::exception& error) {
        Host::Log::Errorf("[EntityProvider] \"{}\" does not instantiate: {}", _path, error.what());
        return nullptr;
    }
    auto* entity = object->GetComponent<Entities::Entity>();
    if (!entity) {
        Host::Log::Errorf("[EntityProvider] \"{}\" has no entity on its root: no unit is made", _path);
        // The object already exists at this point and no caller will receive it, so it has to be
        // destroyed here.
        Host::Destroy(object);
        return nullptr;
    }
    entity->SetType(_entityType);
    return entity;
}

// Skips both the unit check and the configuration; a caller that needs a side or statistics has to
// apply SetDefaultConfig itself.
Entities::Entity* EntityProvider::CreateInstance() { return Instantiate(); }

Entities::Entity* EntityProvider::CreateInstance(Manager::IEntityManager*, FactionType factionType,
                                                 const IEntityCreator* entityCreator) {
    Entities::Entity* entity = Instantiate();
    if (!entity) return nullptr;
    // A unit that lacks what its class reads, or a record out of range, would stand idle or break
    // the fight: it is not made, and the battle goes on without it.
    if (std::string problem = Entities::UnitCheck::Problem(*entity, entityCreator); !problem.empty()) {
        // The flag covers the provider, not the problem: a later unit refused for a different
        // reason also gives null, but without a log line.
        if (!refused_) Host::Log::Errorf("[EntityProvider] \"{}\": {}; no unit is made", _path, problem);
        refused_ = true;
        Host::Destroy(entity->gameObject());
        return nullptr;
    }
    SetDefaultConfig(factionType, entity, entityCreator);
    return entity;
}

// Works in two stages: side, target kind and the links to the object's own components need no
// record, while the statistics do. Components are looked up one by one, and a missing one skips
// only its own settings. When called directly on an existing entity, no unit check has run before
// it.
void EntityProvider::SetDefaultConfig(FactionType factionType, Entities::Entity* entity,
                                      const IEntityCreator* entityCreator) {
    if (!entity) return;
    Host::GameObject* object = entity->gameObject();
    if (auto* faction = object->GetComponent<Components::FactionComponent>()) {
        faction->SetFaction(factionType);
        const auto& receivers = entityReceiver();
        // A type without a row keeps the target kind it already had.
        if (auto it = receivers.find(_entityType); it != receivers.end()) faction->SetReceiver(it->second);
        faction->SetDamageReceiver(object->GetComponent<Components::DamageReceiver>());
        faction->SetHealth(object->GetComponent<Components::Health>());
    } else {
        Host::Log::Errorf("[EntityProvider] \"{}\": the unit has no FactionComponent", _path);
    }
    // Without a record, the speeds, state, health, range and damage stay as they were on the
    // entity.
    if (!entityCreator) return;
    if (auto* move = object->GetComponent<Components::Move>()) move->SetSpeed(entityCreator->SpeedMove());
    if (auto* soldiering = object->GetComponent<Components::Soldiering>())
        soldiering->SetState(Components::SoldierState::Idle);
    if (auto* health = object->GetComponent<Components::Health>())
        health->SetMaxHealth(static_cast<float>(entityCreator->Health()));
    if (auto* dealer = object->GetComponent<Components::DamageDealer>())
        dealer->SetRange(static_cast<float>(entityCreator->Range()));
    if (auto* shootable = object->GetComponent<Components::Shootable>()) {
        // This value is the seconds between attacks, so a larger number means slower attacks.
        shootable->SetSpeed(entityCreator->SpeedAttack());
        std::vector<float> damage;
        // The order is kept, minimum first: {12, 18} becomes {12.0, 18.0}.
        for (int32_t value : entityCreator->Damage()) damage.push_back(static_cast<float>(value));
        shootable->SetAmount(std::move(damage));
        shootable->SetChargeAmount(static_cast<float>(entityCreator->DamageCharge()));
    }
}

// A function-local static is built on the first call and lives until the program ends, so the
// returned reference can be kept. The empire tables below work the same way.
const EntityProvider::PathTable& EntityProvider::entityPath() {
    static const PathTable table = MakeTable("", false);
    return table;
}
// The one table that asks for a catapult row.
const EntityProvider::PathTable& EntityProvider::entityPath_Rome() {
    static const PathTable table = MakeTable("Rome/", true);
    return table;
}
const EntityProvider::PathTable& EntityProvider::entityPath_Viking() {
    static const PathTable table = MakeTable("Viking/", false);
    return table;
}
const EntityProvider::PathTable& EntityProvider::entityPath_Japan() {
    static const PathTable table = MakeTable("Japan/", false);
    return table;
}
const EntityProvider::PathTable& EntityProvider::entityPath_Egypt() {
    static const PathTable table = MakeTable("Egypt/", false);
    return table;
}
const EntityProvider::PathTable& EntityProvider::entityPath_Mongolia() {
    static const PathTable table = MakeTable("Mongolia/", false);
    return table;
}

// Ids are compared exactly and differ from folder names: "roman" selects the "Rome/" paths, while
// "Rome" or "Egypt" would fall through to the basic army.
const EntityProvider::PathTable& EntityProvider::PathsOfEmpire(std::string_view empire) {
    if (empire == "egypt") return entityPath_Egypt();
    if (empire == "japan") return entityPath_Japan();
    if (empire == "roman") return entityPath_Rome();
    if (empire == "viking") return entityPath_Viking();
    if (empire == "mongolia") return entityPath_Mongolia();
    return entityPath();
}

// A unit type added to the path tables needs a row here too, or SetDefaultConfig leaves its target
// kind untouched.
const std::map<EntityType, ReceiverType>& EntityProvider::entityReceiver() {
    static const std::map<EntityType, ReceiverType> table = {
        {EntityType::Miner, ReceiverType::Other},         {EntityType::ArcherTower, ReceiverType::NotReceiver},
        {EntityType::Statue, ReceiverType::Statue},       {EntityType::Sword, ReceiverType::Soldier},
        {EntityType::Archer, ReceiverType::Soldier},      {EntityType::Spear, ReceiverType::Soldier},
        {EntityType::Wizard, ReceiverType::Soldier},      {EntityType::Giant, ReceiverType::Soldier},
        {EntityType::Minion, ReceiverType::Soldier},      {EntityType::Boss, ReceiverType::Soldier},
        {EntityType::Healer, ReceiverType::Soldier},      {EntityType::SpearLegend, ReceiverType::Soldier},
        {EntityType::Catapult, ReceiverType::Soldier},    {EntityType::Minotaur, ReceiverType::Soldier},
        {EntityType::Troll, ReceiverType::Soldier},       {EntityType::Werewolf, ReceiverType::Soldier},
    };
    return table;
}

}  // namespace Engine::Strategy::Provider
