// Skill tables and the skill manager: how plan points and stored levels become effects per unit
// type, and what each effect does to a unit.
#include <gtest/gtest.h>

#include "engine/BalanceTestKit.h"
#include "engine/BattleTestKit.h"
#include "engine/MechanicsTestKit.h"
#include "engine/components/Behaviours.h"
#include "engine/components/Mining.h"
#include "engine/components/DamageDealer.h"
#include "engine/components/GoldSpawnable.h"
#include "engine/components/Health.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/manager/DefaultLevelManager.h"
#include "engine/strategy/skill/DefaultSkillManager.h"
#include "engine/strategy/weapon/IWeapon.h"
#include "host/core/Log.h"

using namespace BattleTest;
using Engine::Strategy::Level::EnemyConfig;
using Engine::Strategy::Level::EnemyStrategy;
using Engine::Strategy::Skill::DefaultSkillManager;
using Engine::Strategy::Skill::IDSkill;
using Engine::Strategy::Skill::SkillConfig;
using Engine::Strategy::Skill::SkillConfigData;
using Engine::Strategy::Skill::SkillElement;

namespace {

// Sword: three skills, the third with an unknown effect aimed at a type that is no target. Miner,
// Catapult, Giant, Statue and Wizard one or two each; Minotaur in both tables.
constexpr const char* kEmpireSkills = R"({"entities":[
  {"type":"Sword","skills":[
    {"name":"s0","price":100,"max":5,"elements":[{"id":"health","target":"","amount":20}]},
    {"name":"s1","price":100,"max":5,"elements":[{"id":"damage","target":"Sword","amount":2},
                                                 {"id":"speed_move","target":"","amount":10}]},
    {"name":"s2","price":100,"max":5,"elements":[{"id":"speed_attack","target":"","amount":10},
                                                 {"id":"shield","target":"Healer","amount":5}]}]},
  {"type":"Miner","skills":[
    {"name":"m0","elements":[{"id":"bag","target":"","amount":5}]},
    {"name":"m1","elements":[{"id":"speed_attack","target":"","amount":20}]}]},
  {"type":"Catapult","skills":[{"name":"c0","elements":[{"id":"range","target":"","amount":2}]}]},
  {"type":"Giant","skills":[{"name":"g0","elements":[{"id":"health","target":"","amount":100}]}]},
  {"type":"Statue","skills":[{"name":"t0","elements":[{"id":"gold","target":"","amount":3},
                                                      {"id":"camp_size","target":"","amount":2}]},
                             {"name":"t1","elements":[{"id":"defense","target":"Sword","amount":4}]}]},
  {"type":"Wizard","skills":[{"name":"w0","elements":[{"id":"minion","target":"","amount":1}]}]},
  {"type":"Minotaur","skills":[{"name":"own","elements":[{"id":"health","target":"","amount":1}]}]}]})";

// Minotaur's 999 here against 1 in the empire table is what lets a test tell which table was read.
// Troll is in this table alone, so a Troll element can come from nowhere else.
constexpr const char* kMercenarySkills = R"({"entities":[
  {"type":"Minotaur","skills":[{"name":"merc","elements":[{"id":"health","target":"","amount":999}]}]},
  {"type":"Troll","skills":[{"name":"t","elements":[{"id":"health","target":"","amount":50}]}]}]})";

// A preload service whose basic and roman tables are kEmpireSkills, with one level's plan.
struct Battle {
    // Each index of enemyPoints is a plan slot; the tests below use slot 1 for Sword, 5 for Giant
    // or Catapult and 6 for Statue. The tables and the plan are put into preload before the level
    // manager is built from it, and only then does the hub get the manager.
    explicit Battle(std::vector<int32_t> enemyPoints) {
        BalanceTest::TextConfig texts;
        for (const char* key : {"entity_skills_v2", "roman_entity_skills", "viking_entity_skills",
                                "japan_entity_skills_v2", "egypt_entity_skills", "mongolia_entity_skills"})
            texts.texts[key] = kEmpireSkills;
        texts.texts["mercenary_entity_skills"] = kMercenarySkills;
        preload.skills = SkillConfigData(texts);
        preload.config = EnemyConfig({EnemyStrategy(1, "dual", {}, std::move(enemyPoints), {}, 0, 0)});
        level = std::make_unique<Engine::Manager::DefaultLevelManager>(world.hub.get(), preload,
                                                                        Engine::Manager::LevelCallback{}, 1);
        // The hub is handed a raw pointer while this struct keeps the ownership. Members are
        // destroyed in reverse order, so level, declared last, goes before the preload and the
        // world it was built with.
        world.hub->SetLevelManager(level.get());
    }
    World world;
    BalanceTest::FakePreload preload;
    std::unique_ptr<Engine::Manager::DefaultLevelManager> level;
};

// Value is the level of an element, not its strength: in {IDSkill::Defense, 1, 4} the level is 1
// and the amount per level 4. The order of the list is kept, so callers can compare element by
// element.
std::vector<int32_t> Levels(const std::vector<SkillElement>& list) {
    std::vector<int32_t> levels;
    for (const auto& e : list) levels.push_back(e.Value);
    return levels;
}

// Stands in for a unit's spawner and counts how often the income is started. BeginSpawn counts
// every call but answers true only for the first, so a second start shows up as begun == 2.
struct CountingSpawner : Engine::Strategy::Weapon::IWeapon {
    int begun = 0;
    Engine::Strategy::Weapon::WeaponType Type() const override { return Engine::Strategy::Weapon::WeaponType::Spawn; }
    bool BeginShoot(Engine::Entities::Entity*) override { return false; }
    bool BeginSpawn() override { return ++begun == 1; }
    bool EndShoot() override { return false; }
    bool EndSpawn() override { return false; }
    void Update(float) override {}
};

}  // namespace

// The points of a slot are shared among the skills, not the elements, and each element then takes
// its skill's level. With 7 points over three skills each gets 2 and the one left over goes to
// skill 0, giving 3, 2, 2; skills 1 and 2 have two elements each, so the list reads 3, 2, 2, 2, 2.
// With 2 points the third skill stays at 0. A negative number counts as 0.
TEST(SkillManager, EnemyPointsSpreadOverTheTypesSkillsFirstOnesFirst) {
    InstalledRecord record;
    // Sword has three skills and five elements: health (skill 0), damage and speed_move (1),
    // speed_attack and the unknown one (2).
    const std::pair<int32_t, std::vector<int32_t>> cases[] = {
        {7, {3, 2, 2, 2, 2}}, {2, {1, 1, 1, 0, 0}}, {0, {0, 0, 0, 0, 0}}, {3, {1, 1, 1, 1, 1}}, {-4, {0, 0, 0, 0, 0}}};
    for (const auto& [points, levels] : cases) {
        Battle battle({0, points});
        DefaultSkillManager skills(battle.world.hub.get(), battle.preload);
        // A slot with 0 points still yields a list, filled with zero levels, so this holds for
        // every case. It is an ASSERT because at() on the next line would throw for a missing
        // type.
        ASSERT_TRUE(skills.EnemySkillList().count(EntityType::Sword)) << points;
        const auto& sword = skills.EnemySkillList().at(EntityType::Sword);
        EXPECT_EQ(Levels(sword), levels) << points;
        EXPECT_EQ(sword[4].Id, IDSkill::Unknown) << "an unknown id is listed, and applying skips it";
        EXPECT_EQ(skills.EnemySkillList().count(EntityType::Healer), 0u) << "Healer is no target: own type";
    }
}

// Slot 5 holds 4 points and belongs to one of two types depending on the player's empire. Both
// have a single skill in the table, so all 4 points land on it. Slot 6 gives the statue 2 points,
// and the 9 in slot 7 belongs to no type.
TEST(SkillManager, EnemySlotFiveIsTheCatapultAgainstARomanPlayerAndSlotSixTheStatue) {
    for (bool roman : {false, true}) {
        InstalledRecord record;
        // The choice must be in the record before the manager is built, since the lists are made
        // in its constructor.
        record.roman = roman;
        Battle battle({0, 0, 0, 0, 0, 4, 2, 9});
        DefaultSkillManager skills(battle.world.hub.get(), battle.preload);
        const auto& list = skills.EnemySkillList();
        EXPECT_EQ(list.count(EntityType::Catapult), roman ? 1u : 0u);
        EXPECT_EQ(list.count(EntityType::Giant), roman ? 0u : 1u);
        const EntityType slotFive = roman ? EntityType::Catapult : EntityType::Giant;
        EXPECT_EQ(list.at(slotFive).at(0).Value, 4);
        // The statue's two skills share 2 points; its defence skill targets swordsmen.
        EXPECT_EQ(Levels(list.at(EntityType::Statue)), (std::vector<int32_t>{1, 1}));
        // Slot 1 is 0 here, so the swordsman's own elements all have level 0. The statue's second
        // skill names Sword as its target, and its element is therefore appended to the
        // swordsman's list behind them: level 1 from the shared points, amount 4 from the table.
        // The statue's own list keeps just the two elements of its first skill.
        EXPECT_EQ(list.at(EntityType::Sword).back(), (SkillElement{IDSkill::Defense, 1, 4}));
        EXPECT_EQ(DefaultSkillManager::EnemySkillSlotType(7, roman), EntityType::Unknown) << "no type past slot 6";
    }
}

// Stored levels are matched to skills by index. Sword has levels 1 and 2 for three skills, so the
// third falls back to the first level, 1. Spread over the elements that gives 1 for health, 2 and
// 2 for damage and speed_move, then 1 and 1 for the last skill. Levels beyond a type's skills, as
// for Minotaur, are not used.
TEST(SkillManager, PlayerLevelsPickTheTablePerTypeAndReuseTheFirstLevelPastTheStoredOnes) {
    InstalledRecord record;
    MechanicsTest::FakeServices services;
    services.skills = {{EntityType::Sword, {1, 2}}, {EntityType::Minotaur, {4, 0, 0, 0}}, {EntityType::Troll, {3}},
                       {EntityType::Werewolf, {5}}};
    // With no points at all there is no slot to read and the enemy list stays empty, unlike a slot
    // holding 0, which gives a list of zero levels.
    Battle battle({});
    DefaultSkillManager skills(battle.world.hub.get(), battle.preload);
    EXPECT_EQ(Levels(skills.AllySkillList().at(EntityType::Sword)), (std::vector<int32_t>{1, 2, 2, 1, 1}));
    EXPECT_EQ(skills.AllySkillList().at(EntityType::Minotaur).at(0), (SkillElement{IDSkill::Health, 4, 1}))
        << "a type in both tables comes from the empire's";
    EXPECT_EQ(skills.AllySkillList().at(EntityType::Troll).at(0), (SkillElement{IDSkill::Health, 3, 50}));
    EXPECT_EQ(skills.AllySkillList().count(EntityType::Werewolf), 0u) << "no table has it";
    EXPECT_TRUE(skills.EnemySkillList().empty());

    auto* sword = battle.world.Make(FactionType::Ally, EntityType::Sword);
    // The total adds the level of every element, not of every skill: 1 + 2 + 2 + 1 + 1 = 7, where
    // the three skills alone would give 4. A side without a list for the type, or a null unit,
    // totals 0.
    EXPECT_EQ(skills.GetTotalSkill(sword, FactionType::Ally), 7);
    EXPECT_EQ(skills.GetTotalSkill(sword, FactionType::Enemy), 0);
    EXPECT_EQ(skills.GetTotalSkill(nullptr, FactionType::Ally), 0);

    // The menu form reads the tables and lists nothing.
    DefaultSkillManager menu(battle.preload);
    EXPECT_TRUE(menu.AllySkillList().empty());
    // GetEntitySkill searches the mercenary table as well, which is where Troll comes from. A type
    // in neither table gives a null pointer, so callers must check before they dereference.
    EXPECT_EQ(menu.GetEntitySkill(EntityType::Troll)->Skills().at(0).name, "t");
    EXPECT_EQ(menu.GetEntitySkill(EntityType::Archer), nullptr);
}

TEST(SkillManager, EachEffectChangesItsComponentAndNothingWithoutIt) {
    World w;
    // One effect on one unit: read fetches the value the effect should change, before is that
    // value with the components just set up, and after is the value once the element was applied.
    struct Case {
        const char* what;
        EntityType type;
        SkillElement element;
        std::function<float(Engine::Entities::Entity*)> read;
        float before, after;
    };
    // These two helpers are captured by reference in the read functions below, so they have to
    // stay in the same scope as the table.
    auto shootable = [](Engine::Entities::Entity* e) { return e->GetComponent<Engine::Components::Shootable>(); };
    auto mining = [](Engine::Entities::Entity* e) { return e->GetComponent<Engine::Components::Mining>(); };
    // Effects scale as level times amount. Plain values add the product: health 100 + 3 x 20 =
    // 160, bag 30 + 2 x 5 = 40, range 10 + 2 x 3 = 16. Speeds are factors starting at 1 and take
    // the product as percent: 2 x 25 gives 1.5, and 3 x 10 gives 1.3. Level 0 leaves a factor at
    // 1. Generic lambdas need the word template before GetComponent because the type of e depends
    // on the argument.
    const Case cases[] = {
        {"health", EntityType::Sword, {IDSkill::Health, 3, 20},
         [](auto* e) { return e->template GetComponent<Engine::Components::Health>()->MaxHealth(); }, 100, 160},
        {"damage", EntityType::Sword, {IDSkill::Damage, 2, 5}, [&](auto* e) { return shootable(e)->SkillDamage(); }, 0, 10},
        {"defense", EntityType::Sword, {IDSkill::Defense, 4, 3},
         [&](auto* e) { return float(shootable(e)->SkillDefense()); }, 0, 12},
        {"speed_attack archer", EntityType::Archer, {IDSkill::SpeedAttack, 2, 25},
         [&](auto* e) { return shootable(e)->SkillSpeed(); }, 1, 1.5f},
        {"speed_attack archer level 0", EntityType::Archer, {IDSkill::SpeedAttack, 0, 25},
         [&](auto* e) { return shootable(e)->SkillSpeed(); }, 1, 1},
        {"speed_attack miner digs", EntityType::Miner, {IDSkill::SpeedAttack, 1, 50},
         [&](auto* e) { return mining(e)->SkillDig(); }, 1, 1.5f},
        {"speed_attack miner level 0", EntityType::Miner, {IDSkill::SpeedAttack, 0, 50},
         [&](auto* e) { return mining(e)->SkillDig(); }, 1, 1},
        {"speed_attack miner leaves the shootable", EntityType::Miner, {IDSkill::SpeedAttack, 1, 50},
         [&](auto* e) { return shootable(e)->SkillSpeed(); }, 1, 1},
        {"speed_move", EntityType::Sword, {IDSkill::SpeedMove, 3, 10},
         [](auto* e) { return e->template GetComponent<Engine::Components::Move>()->SkillSpeed(); }, 1, 1.3f},
        {"bag", EntityType::Miner, {IDSkill::Bag, 2, 5}, [&](auto* e) { return float(mining(e)->BagGolds()); }, 30, 40},
        {"range", EntityType::Catapult, {IDSkill::Range, 2, 3},
         [](auto* e) { return e->template GetComponent<Engine::Components::CatapultDamageDealer>()->Range(); }, 10, 16},
        {"gold", EntityType::Statue, {IDSkill::Gold, 2, 3},
         [](auto* e) { return float(e->template GetComponent<Engine::Components::GoldSpawnable>()->SkillAmount()); }, 0, 6},
        {"speed_buy does nothing on the unit", EntityType::Sword, {IDSkill::SpeedBuy, 3, -100},
         [&](auto* e) { return shootable(e)->SkillSpeed(); }, 1, 1},
        {"unknown", EntityType::Sword, {IDSkill::Unknown, 3, 7}, [&](auto* e) { return shootable(e)->SkillDamage(); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a fresh unit with the same set of components, whatever its type. A miner
        // therefore has both Mining and Shootable, and its attack speed skill going to the dig
        // factor cannot be explained by a component that is absent.
        auto* e = w.Make(FactionType::Enemy, c.type);
        auto* go = e->gameObject();
        go->AddComponent<Engine::Components::Health>()->SetMaxHealth(100);
        go->AddComponent<Engine::Components::Shootable>();
        go->AddComponent<Engine::Components::Move>();
        go->AddComponent<Engine::Components::Mining>()->SetBagGolds(30);
        go->AddComponent<Engine::Components::CatapultDamageDealer>()->SetRange(10);
        auto* gold = go->AddComponent<Engine::Components::GoldSpawnable>();
        auto spawner = std::make_shared<CountingSpawner>();
        // The spawner has to be in place before the effect runs, because the gold effect calls
        // BeginSpawn on it besides raising the skill amount.
        gold->SetSpawner(spawner);
        EXPECT_FLOAT_EQ(c.read(e), c.before);
        // ApplyEffect is static and takes the element as it is, so no tables, plan or stored
        // levels are involved here.
        DefaultSkillManager::ApplyEffect(e, c.element);
        EXPECT_FLOAT_EQ(c.read(e), c.after);
        EXPECT_EQ(spawner->begun, c.element.Id == IDSkill::Gold ? 1 : 0) << "the gold skill starts the income";
    }

    // The mage's minion limit; a bare entity takes every effect without a component and without error.
    auto* mage = w.Make<Engine::Entities::Wizard>(FactionType::Enemy, EntityType::Wizard);
    // The limit belongs to the Wizard class and not to a component, which is why this unit is made
    // as that class. The skill adds level times amount to it: 3 + 2 x 1 = 5.
    mage->SetMaxMinion(3);
    DefaultSkillManager::ApplyEffect(mage, {IDSkill::Minion, 2, 1});
    EXPECT_EQ(mage->MaxMinion(), 5);
    auto* bare = w.Make(FactionType::Enemy, EntityType::Sword);
    // Nothing is asserted after these calls; the loop passes if none of them crashes or throws. It
    // covers the ids 0 to 11, so an id added beyond that needs the bound raised.
    for (int id = 0; id <= 11; ++id) DefaultSkillManager::ApplyEffect(bare, {IDSkill(id), 2, 5});
}

// The side is chosen by the method called, not by the unit: all units here are made as allies, yet
// ApplyEnemySkill reads the enemy list for them. The swordsman has level 2 of 20 health, so 100
// becomes 140. Slot 5 gives the giant 3 levels of 100, so 100 becomes 400.
TEST(SkillManager, ApplyingUsesTheSideListOfTheUnitsType) {
    InstalledRecord record;
    MechanicsTest::FakeServices services;
    services.skills = {{EntityType::Sword, {2, 0, 0}}};
    Battle battle({0, 0, 0, 0, 0, 3});
    DefaultSkillManager skills(battle.world.hub.get(), battle.preload);
    auto make = [&](EntityType type) {
        auto* e = battle.world.Make(FactionType::Ally, type);
        e->gameObject()->AddComponent<Engine::Components::Health>()->SetMaxHealth(100);
        return e;
    };
    auto* sword = make(EntityType::Sword);
    skills.ApplyAllySkill(sword);
    EXPECT_FLOAT_EQ(sword->GetComponent<Engine::Components::Health>()->MaxHealth(), 140);
    // The enemy's Sword list exists with level 0 throughout, so applying it adds 0 x 20 on top of
    // the allied bonus already there.
    skills.ApplyEnemySkill(sword);
    EXPECT_FLOAT_EQ(sword->GetComponent<Engine::Components::Health>()->MaxHealth(), 140) << "no enemy sword points";
    auto* giant = make(EntityType::Giant);
    skills.ApplyEnemySkill(giant);
    EXPECT_FLOAT_EQ(giant->GetComponent<Engine::Components::Health>()->MaxHealth(), 400);
    skills.ApplyAllySkill(nullptr);
}

TEST(SkillConfig, TypeNamesAreTheTwelveSkilledTypesAndPricesAreNotNegative) {
    // The upper-case key is accepted, so keys are matched without regard to case. Type names are
    // not: the lower-case sword below is refused.
    const auto ok = SkillConfig::Read(R"({"ENTITIES":[{"type":"Troll","skills":[]},{"type":"Troll","skills":[{"name":"b"}]}]})");
    EXPECT_EQ(ok.Find(EntityType::Troll)->Skills().size(), 1u) << "a later entry of a type replaces an earlier one";
    for (const char* type : {"Minion", "Boss", "Healer", "SpearLegend", "sword", ""}) {
        // A valid Sword entry comes first so that the refused one sits at index 1, and the path in
        // the error has to name that index instead of just the first entry.
        const std::string text = std::string(R"({"entities":[{"type":"Sword"},{"type":")") + type + "\"}]}";
        try {
            SkillConfig::Read(text);
            // Reached only if Read did not throw, which would mean the name was accepted.
            ADD_FAILURE() << type;
        } catch (const Host::Json::BindError& error) {
            EXPECT_EQ(error.Path(), "entities[1].type") << type;
        }
    }
    for (const char* skill : {R"({"price":-1})", R"({"max":-2})"}) {
        // The empty object in front shows that a skill may leave out price and max; it is the
        // negative value in the second skill that makes the read fail.
        const std::string text = std::string(R"({"entities":[{"type":"Spear","skills":[{},)") + skill + "]}]}";
        EXPECT_THROW(SkillConfig::Read(text), Host::Json::BindError) << skill;
    }
}

// The two broken tables fail in different ways: the viking one is well-formed JSON with a type
// name that is not known, the mercenary one is cut off in the middle. Each is replaced on its own,
// and the other tables keep their remote text.
TEST(SkillConfigData, ARemoteTableThatDoesNotReadGivesWayToTheShippedOneWithOneLine) {
    BalanceTest::TextConfig texts;
    for (const char* key : {"entity_skills_v2", "roman_entity_skills", "viking_entity_skills", "japan_entity_skills_v2",
                            "egypt_entity_skills", "mongolia_entity_skills", "mercenary_entity_skills"})
        texts.texts[key] = kEmpireSkills;
    texts.texts["viking_entity_skills"] = R"({"entities":[{"type":"Dragon"}]})";
    texts.texts["mercenary_entity_skills"] = R"({"entities":[)";
    // The capture has to exist before the tables are built, since the lines are written while
    // SkillConfigData is constructed.
    Host::LogCapture log;
    SkillConfigData data(texts);
    // The remote table gives Sword three skills and the shipped one four, so the count tells which
    // of them was read.
    EXPECT_EQ(data.SkillConfigBasic().Find(EntityType::Sword)->Skills().size(), 3u) << "the remote table binds";
    EXPECT_EQ(log.Count("\"viking_entity_skills\": entities[0].type"), 1);
    EXPECT_EQ(log.Count("\"mercenary_entity_skills\""), 1);
    // Two errors in all means that the five readable tables logged none.
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 2);
    // The shipped tables stand in: every unit type has its four skills.
    EXPECT_EQ(data.SkillConfigViking().Find(EntityType::Sword)->Skills().size(), 4u);
    // Werewolf is in none of the texts above, so finding it shows that the shipped mercenary table
    // is in use.
    EXPECT_NE(data.MercenarySkillConfig().Find(EntityType::Werewolf), nullptr);
    // Comparing addresses shows that OfEmpire returns the stored table itself and not a copy. A
    // name it does not know gives the basic table rather than an error.
    EXPECT_EQ(&data.OfEmpire("viking"), &data.SkillConfigViking());
    EXPECT_EQ(&data.OfEmpire("base"), &data.SkillConfigBasic());
    EXPECT_EQ(&data.OfEmpire("atlantis"), &data.SkillConfigBasic());
}
