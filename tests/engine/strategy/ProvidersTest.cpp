// Unit and pooled factories: the template tables of the six armies, the target kinds, and the set-up
// of a new unit from its balance record.
#include <gtest/gtest.h>

#include <set>

#include "engine/BattleTestKit.h"
#include "engine/components/Behaviours.h"
#include "engine/components/DamageDealer.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/Health.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/strategy/BalanceTable.h"
#include "engine/strategy/provider/EntityCreator.h"
#include "engine/strategy/provider/EntityProvider.h"
#include "engine/strategy/provider/PoolableProvider.h"
#include "host/core/Log.h"
#include "host/json/Json.h"

using namespace BattleTest;
using Engine::Components::ReceiverType;
using Engine::Components::SoldierState;
using Engine::Strategy::Provider::EntityCreator;
using Engine::Strategy::Provider::EntityProvider;
using Engine::Strategy::Provider::PoolableProvider;

namespace {

// The numbers differ from those of the test template, for example health 150 against the
// template's 100, so a statistic that was not copied from the record is noticed.
EntityCreator SwordRecord() {
    return Engine::Strategy::BindRecord<EntityCreator>(
        Host::Json::Parse(R"({"type":"Sword","health":150,"damage":[12,18],"damage_charge":12,"speed_move":1.25,
                              "speed_attack":0.9,"range":2,"cost":125,"time":8})"),
        "sword");
}

}  // namespace

TEST(EntityProvider, EveryArmyHasItsTwelveTypesInItsFolderAndTheSharedMercenaries) {
    // The folder is empty for the base army, so its templates lie directly under
    // "Prefabs/Entities/". The text is used both to build the expected paths and to pick out Rome.
    const std::pair<const char*, const EntityProvider::PathTable*> armies[] = {
        {"", &EntityProvider::entityPath()},           {"Rome/", &EntityProvider::entityPath_Rome()},
        {"Viking/", &EntityProvider::entityPath_Viking()}, {"Japan/", &EntityProvider::entityPath_Japan()},
        {"Egypt/", &EntityProvider::entityPath_Egypt()}, {"Mongolia/", &EntityProvider::entityPath_Mongolia()}};
    // The tables are compared by index, so the order of this list is part of what is fixed here:
    // moving an entry in a table fails the test even if its path is right.
    const std::vector<std::pair<EntityType, std::string>> order = {
        {EntityType::Miner, "Miner"},   {EntityType::Sword, "Sword"},   {EntityType::Archer, "Archer"},
        {EntityType::Spear, "Spear"},   {EntityType::Wizard, "Wizard"}, {EntityType::Giant, "Giant"},
        {EntityType::ArcherTower, "ArcherTower"}, {EntityType::Minion, "Minion"}, {EntityType::Boss, "Boss"},
        {EntityType::Healer, "Healer"}, {EntityType::SpearLegend, "SpearLegend"}, {EntityType::Statue, "Statue"}};
    for (auto [folder, table] : armies) {
        SCOPED_TRACE(folder);
        const bool roman = std::string(folder) == "Rome/";
        // Twelve own types and three mercenaries make 15; Rome has the Catapult as well, which
        // makes 16. The size is asserted because the checks below index the table without testing
        // bounds.
        ASSERT_EQ(table->size(), roman ? 16u : 15u);
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ((*table)[i].first, order[i].first);
            // For Viking and Sword the parts join to "Prefabs/Entities/Viking/Sword"; the folder
            // brings its own slash.
            EXPECT_EQ((*table)[i].second, std::string("Prefabs/Entities/") + folder + order[i].second);
        }
        // Checking goes on at index 12, behind the twelve own types. In Rome the Catapult takes
        // that place and moves Minotaur, Troll and Werewolf to 13, 14 and 15; elsewhere they stand
        // at 12, 13 and 14.
        size_t next = order.size();
        if (roman) {
            EXPECT_EQ((*table)[next++], std::make_pair(EntityType::Catapult, std::string("Prefabs/Entities/Rome/Catapult")));
        }
        // These three paths leave the army's folder out, because the armies share one template for
        // each mercenary.
        EXPECT_EQ((*table)[next++], std::make_pair(EntityType::Minotaur, std::string("Prefabs/Entities/Minotaur")));
        EXPECT_EQ((*table)[next++], std::make_pair(EntityType::Troll, std::string("Prefabs/Entities/Troll")));
        EXPECT_EQ((*table)[next++], std::make_pair(EntityType::Werewolf, std::string("Prefabs/Entities/Werewolf")));
    }
    // Rome is chosen by "roman", not by the folder name "rome". A name that does not match
    // exactly, such as "Roman" or the empty one, falls back to the base table and is no error.
    const std::pair<const char*, const EntityProvider::PathTable*> choice[] = {
        {"egypt", &EntityProvider::entityPath_Egypt()},   {"japan", &EntityProvider::entityPath_Japan()},
        {"roman", &EntityProvider::entityPath_Rome()},    {"viking", &EntityProvider::entityPath_Viking()},
        {"mongolia", &EntityProvider::entityPath_Mongolia()}, {"base", &EntityProvider::entityPath()},
        {"", &EntityProvider::entityPath()},              {"Roman", &EntityProvider::entityPath()},
        {"rome", &EntityProvider::entityPath()}};
    // Addresses are compared, not contents: the function must hand out the shared table itself and
    // not a copy of it.
    for (auto [empire, table] : choice) EXPECT_EQ(&EntityProvider::PathsOfEmpire(empire), table) << empire;
}

TEST(EntityProvider, TargetKindsCoverEveryTypeWithATemplate) {
    const auto& receivers = EntityProvider::entityReceiver();
    EXPECT_EQ(receivers.at(EntityType::Miner), ReceiverType::Other);
    EXPECT_EQ(receivers.at(EntityType::ArcherTower), ReceiverType::NotReceiver);
    EXPECT_EQ(receivers.at(EntityType::Statue), ReceiverType::Statue);
    for (EntityType t : {EntityType::Sword, EntityType::Archer, EntityType::Spear, EntityType::Wizard, EntityType::Giant,
                         EntityType::Minion, EntityType::Boss, EntityType::Healer, EntityType::SpearLegend,
                         EntityType::Catapult, EntityType::Minotaur, EntityType::Troll, EntityType::Werewolf})
        EXPECT_EQ(receivers.at(t), ReceiverType::Soldier) << int(t);
    // Mine and Unknown have no entry, so at() would throw for them; code that may meet these types
    // has to look them up in another way.
    EXPECT_EQ(receivers.count(EntityType::Mine), 0u);
    EXPECT_EQ(receivers.count(EntityType::Unknown), 0u);
    // Rome's table is enough for this loop: it holds the fifteen types of the other armies and the
    // Catapult besides. A template added there without a target kind is caught here.
    for (const auto& [type, path] : EntityProvider::entityPath_Rome()) EXPECT_EQ(receivers.count(type), 1u) << path;
}

TEST(EntityProvider, ANewUnitTakesSideTargetKindAndEveryStatisticOfItsRecord) {
    World w;
    // Type and template disagree on purpose: a Spear factory is given the Sword template and later
    // a Sword record. The unit must still come out as a Spear, so neither of them may decide its
    // type.
    EntityProvider provider(EntityType::Spear, "Prefabs/Entities/Test/Sword");
    ASSERT_TRUE(provider.HasTemplate());
    const EntityCreator record = SwordRecord();
    Engine::Entities::Entity* unit = provider.CreateInstance(w.hub.get(), FactionType::Enemy, &record);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Type(), EntityType::Spear) << "the factory's type, not the template's";
    auto* faction = unit->GetComponent<Engine::Components::FactionComponent>();
    EXPECT_EQ(faction->Faction(), FactionType::Enemy);
    EXPECT_EQ(faction->Receiver(), ReceiverType::Soldier);
    // The faction component keeps pointers to the unit's own receiver and health. They must be the
    // very components of this unit, not those of the template it was made from.
    EXPECT_EQ(faction->DamageReceiver(), unit->GetComponent<Engine::Components::DamageReceiver>());
    EXPECT_EQ(faction->Health(), unit->GetComponent<Engine::Components::Health>());
    EXPECT_FLOAT_EQ(unit->GetComponent<Engine::Components::Move>()->Speed(), 1.25f);
    EXPECT_FLOAT_EQ(unit->GetComponent<Engine::Components::Health>()->MaxHealth(), 150);
    auto* shootable = unit->GetComponent<Engine::Components::Shootable>();
    EXPECT_FLOAT_EQ(shootable->Speed(), 0.9f);
    // The record stores damage as whole numbers and Shootable stores floats, so the list is
    // converted on the way.
    EXPECT_EQ(shootable->Amount(), (std::vector<float>{12, 18}));
    EXPECT_FLOAT_EQ(shootable->ChargeAmount(), 12.0f);
    EXPECT_EQ(unit->GetComponent<Engine::Components::Soldiering>()->State(), SoldierState::Idle);

    // The bare instance only has its type; a second unit is a new object.
    Engine::Entities::Entity* bare = provider.CreateInstance();
    // This overload takes no battle, side or record, so nothing replaces the template's
    // statistics; the health of 100 checked below is the template's own.
    ASSERT_NE(bare, nullptr);
    EXPECT_NE(bare, unit);
    EXPECT_EQ(bare->Type(), EntityType::Spear);
    EXPECT_FLOAT_EQ(bare->GetComponent<Engine::Components::Health>()->MaxHealth(), 100) << "the template's value";
}

TEST(EntityProvider, DefaultConfigOnAnExistingEntitySkipsTheComponentsItLacks) {
    World w;
    const EntityCreator record = SwordRecord();
    // A Statue provider is applied to a unit made as a Sword, so that the target kind set below
    // can come from the provider alone.
    EntityProvider statues(EntityType::Statue, "Prefabs/Entities/Test/Statue");
    // A unit with a dealer and nothing else of the list.
    auto* unit = w.Make(FactionType::Unknown, EntityType::Sword);
    auto* dealer = unit->gameObject()->AddComponent<Engine::Components::MeleeDamageDealer>();
    statues.SetDefaultConfig(FactionType::Ally, unit, &record);
    // The record's range goes to the damage dealer, here the melee one. The other statistics find
    // no component on this unit and have to be passed over without a crash.
    EXPECT_FLOAT_EQ(dealer->Range(), 2);
    auto* faction = unit->GetComponent<Engine::Components::FactionComponent>();
    EXPECT_EQ(faction->Faction(), FactionType::Ally);
    // Statue is the kind that belongs to the provider's type; the unit's own type, Sword, would
    // have given Soldier.
    EXPECT_EQ(faction->Receiver(), ReceiverType::Statue);
    EXPECT_EQ(faction->Health(), nullptr);
    // Without a record only the side and target kind are set.
    auto* other = w.Make(FactionType::Unknown, EntityType::Sword);
    // 7 is neither the record's 150 nor the template's 100, so finding it unchanged afterwards
    // proves that no health value was written.
    other->gameObject()->AddComponent<Engine::Components::Health>()->SetMaxHealth(7);
    statues.SetDefaultConfig(FactionType::Enemy, other, nullptr);
    EXPECT_FLOAT_EQ(other->GetComponent<Engine::Components::Health>()->MaxHealth(), 7);
    EXPECT_EQ(other->GetComponent<Engine::Components::FactionComponent>()->Faction(), FactionType::Enemy);
    // No expectation follows: the call passes if a null entity is ignored and the test gets to its
    // end.
    statues.SetDefaultConfig(FactionType::Enemy, nullptr, &record);
}

TEST(EntityProvider, AMissingTemplateMakesNothingAndSaysSoOnce) {
    World w;
    // The capture starts before the factory is built, so the message is counted whether it is
    // logged at construction or at the first use.
    Host::LogCapture log;
    EntityProvider provider(EntityType::Giant, "Prefabs/Entities/Test/NoSuchGiant");
    EXPECT_FALSE(provider.HasTemplate());
    const EntityCreator record = SwordRecord();
    // Battle and record are both valid here, which leaves the missing template as the one reason
    // for the null result.
    EXPECT_EQ(provider.CreateInstance(w.hub.get(), FactionType::Ally, &record), nullptr);
    EXPECT_EQ(provider.CreateInstance(), nullptr);
    // The count of 1 covers construction, HasTemplate and two failed requests, so a factory that
    // is asked again and again does not fill the log.
    EXPECT_EQ(log.Count("[EntityProvider] no template at \"Prefabs/Entities/Test/NoSuchGiant\""), 1);
}

TEST(PoolableProvider, InstancesComeFromTheBattlesPoolAsNonTargets) {
    World w;
    PoolableProvider arrows("Prefabs/Entities/Test/Arrow");
    ASSERT_TRUE(arrows.HasTemplate());
    // The overload without a battle has no pool to draw from. It raises an error in the caller's
    // code, whereas a missing battle or template in the full call gives null.
    EXPECT_THROW(arrows.CreateInstance(), std::logic_error);
    // The null record is allowed: side and target kind are still set, and the target kind is
    // NotReceiver, so that units do not pick a projectile as their target.
    Engine::Entities::Entity* arrow = arrows.CreateInstance(w.hub.get(), FactionType::Enemy, nullptr);
    ASSERT_NE(arrow, nullptr);
    auto* faction = arrow->GetComponent<Engine::Components::FactionComponent>();
    EXPECT_EQ(faction->Faction(), FactionType::Enemy);
    EXPECT_EQ(faction->Receiver(), ReceiverType::NotReceiver);

    // The two expected lines come from different factories: `arrows` logs that it was called
    // without a battle, and `missing` logs its absent template once for its two calls.
    Host::LogCapture log;
    EXPECT_EQ(arrows.CreateInstance(nullptr, FactionType::Ally, nullptr), nullptr);
    PoolableProvider missing("Prefabs/Entities/Test/NoSuchArrow");
    EXPECT_EQ(missing.CreateInstance(w.hub.get(), FactionType::Ally, nullptr), nullptr);
    EXPECT_EQ(missing.CreateInstance(w.hub.get(), FactionType::Ally, nullptr), nullptr);
    EXPECT_EQ(log.Count("[PoolableProvider]"), 2) << "one line per factory";
}
