// Boosters in battle: the booster service applying a table's records through the level's
// BoosterControl and its Boostable: timed effects started, lengthened, restarted, counted down and
// removed in the player's control manager (never the enemy's), and the instant kinds.
#include "engine/components/Boostable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ControlTestKit.h"
#include "engine/entities/BoosterControl.h"
#include "engine/manager/DefaultBoosterManager.h"
#include "host/core/Log.h"
#include "host/scene/Template.h"

using namespace ControlTest;
using Engine::Components::Boostable;
using Engine::Entities::BoosterControl;
using Engine::Entities::BoosterType;
using Engine::Manager::DefaultBoosterManager;
using Engine::Manager::IDBooster;
using Engine::Strategy::Booster::BoosterConfig;

namespace {

// Small table covering each way an element can act. SwordRage and RainArrow both time damage for
// Sword, so they can overlap on one pair. The elements with a time_effect of 0 act at once.
// Griffon holds an id and a target that the converters don't know, for the test of unknown kinds.
const char* kTable = R"({"boosters":[
  {"type":"SwordRage","name":"n","description":"d","price":5,"elements":[
    {"id":"speed_attack","target":"Sword","amount":50,"time_effect":20},
    {"id":"damage","target":"Sword","amount":30,"time_effect":20}]},
  {"type":"RainArrow","name":"n","description":"d","price":5,"elements":[
    {"id":"damage","target":"Sword","amount":60,"time_effect":10}]},
  {"type":"Healer","name":"n","description":"d","price":5,"elements":[
    {"id":"health","target":"Statue","amount":1000,"time_effect":0}]},
  {"type":"GoldenSpear","name":"n","description":"d","price":5,"elements":[
    {"id":"provider","target":"SpearLegend","amount":3,"time_effect":0}]},
  {"type":"Ambush","name":"n","description":"d","price":5,"elements":[
    {"id":"ambush","target":"Sword","amount":4,"time_effect":0}]},
  {"type":"Griffon","name":"n","description":"d","price":5,"elements":[
    {"id":"fly","target":"Giant","amount":1,"time_effect":5},
    {"id":"defense","target":"Dragon","amount":7,"time_effect":5}]}
]})";

// Collects the soldiers an ambush call hands to its ambience.
struct Ambience : Engine::Entities::IAmbushAmbience {
    // Each soldier is kept with the side flag it was handed over with.
    std::vector<std::pair<Engine::Entities::Soldier*, bool>> soldiers;
    void AddSoldier(Engine::Entities::Soldier* s, bool ally) override { soldiers.emplace_back(s, ally); }
};

// A level's BoosterControl (with its Boostable) registered in a battle world, and the battle's
// booster service over it recording the progress it forwards.
struct Boosted {
    // The Boostable is added before the control joins the hub, and the manager is made last, when
    // the control is already there to be found. The callback captures this, so a Boosted must stay
    // where it was built. Its parameter hides the member of the same name, hence this->progress.
    explicit Boosted(const std::string& table = kTable) {
        control = w.Make<BoosterControl>("BoosterControl");
        control->gameObject()->AddComponent<Boostable>();
        w.world.hub->AddEntity(control);
        manager = std::make_unique<DefaultBoosterManager>(
            w.world.hub.get(), BoosterConfig::Read(table),
            [this](BoosterType type, float progress) { this->progress.emplace_back(type, progress); });
    }
    bool On(EntityType type, IDBooster id) const { return w.ally.IsBoosterEnable(type, id); }
    int32_t Amount(EntityType type, IDBooster id) const { return w.ally.GetBoosterAmount(type, id); }
    // Looks at 16 pairs of type and booster, and counts a pair as touched if it is either enabled
    // or has an amount left. Unknown is among the types because an unrecognised target ends up
    // there.
    bool EnemyTouched() const {
        for (auto type : {EntityType::Unknown, EntityType::Sword, EntityType::Statue, EntityType::Miner})
            for (auto id : {IDBooster::SpeedAttack, IDBooster::Damage, IDBooster::Defense, IDBooster::SpeedTraining})
                if (w.enemy.IsBoosterEnable(type, id) || w.enemy.GetBoosterAmount(type, id) != 0) return true;
        return false;
    }
    // Gives -1 when nothing has been forwarded yet, which can't be mistaken for a real progress of
    // 0.
    float LastProgress() const { return progress.empty() ? -1 : progress.back().second; }

    ControlWorld w;
    BoosterControl* control = nullptr;
    std::unique_ptr<DefaultBoosterManager> manager;
    std::vector<std::pair<BoosterType, float>> progress;
};

// Steps of the battle until a count-down of `seconds` has run out (elapsed time reaches it).
int StepsToRunOut(float seconds) {
    // Adds the step in float instead of dividing, so that rounding builds up as it does in a
    // running clock. The result is the first step at which the sum reaches the limit, which is
    // 1201 for 20 seconds. A limit of zero or less gives 0.
    int n = 0;
    for (float t = 0; t < seconds; t += ControlWorld::kStep) ++n;
    return n;
}

}  // namespace

// Runs three purchase histories of one booster and looks at its effects on both sides of each
// turning point. A progress value is elapsed time over total time, so a longer total lowers it.
TEST(BoosterCountDown, TimedBoostersStartLengthenRestartAndRunOutOnThePlayersSideOnly) {
    const int twenty = StepsToRunOut(20);
    ASSERT_EQ(twenty, 1201);
    struct Check {
        int step;           // after this many steps from the first purchase
        bool on;            // both SwordRage effects for swordsmen
        float progress;     // the last progress forwarded; < 0: not checked
    };
    struct Case {
        const char* name;
        std::vector<int> purchases;  // steps at which SwordRage is bought again
        std::vector<Check> checks;
    };
    const int forty = StepsToRunOut(40);
    // In the second row the purchase at step 600 doubles the total from 20 to 40 while the elapsed
    // time is kept, so progress falls from about 0.5 to about 0.25 one step later. In the third
    // the effect has ended at step 1201, so the purchase at 1300 counts from 0 again and runs out
    // at 2501.
    const Case cases[] = {
        {"counts down and is removed",
         {},
         {{1, true, StepTime(1) / 20}, {600, true, StepTime(600) / 20}, {twenty - 1, true, -1}, {twenty, false, 1},
          {twenty + 200, false, 1}}},
        {"bought again while it runs: lengthened, not restarted",
         {600},
         {{600, true, StepTime(600) / 20}, {601, true, StepTime(601) / 40}, {twenty, true, StepTime(twenty) / 40},
          {forty - 1, true, -1}, {forty, false, 1}}},
        {"bought again after it ran out: restarted from 0",
         {1300},
         {{twenty, false, 1}, {1300, false, 1}, {1301, true, StepTime(1) / 20}, {1300 + twenty - 1, true, -1},
          {1300 + twenty, false, 1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Boosted b;
        b.manager->ApplyBooster(BoosterType::SwordRage);
        EXPECT_TRUE(b.On(EntityType::Sword, IDBooster::SpeedAttack));
        EXPECT_EQ(b.Amount(EntityType::Sword, IDBooster::SpeedAttack), 50);
        EXPECT_EQ(b.Amount(EntityType::Sword, IDBooster::Damage), 30);
        int step = 0;
        size_t purchase = 0;
        // The step count carries over from check to check, so checks must be listed in rising
        // order.
        for (const Check& c : k.checks) {
            while (step < c.step) {
                // A purchase at step N is made just before step N + 1 is taken. A check at 600
                // therefore still sees the old total, and one at 601 is the first to see the new
                // one.
                if (purchase < k.purchases.size() && k.purchases[purchase] == step) {
                    b.manager->ApplyBooster(BoosterType::SwordRage);
                    ++purchase;
                }
                b.w.Steps(1);
                ++step;
            }
            EXPECT_EQ(b.On(EntityType::Sword, IDBooster::SpeedAttack), c.on) << "step " << c.step;
            EXPECT_EQ(b.On(EntityType::Sword, IDBooster::Damage), c.on) << "step " << c.step;
            if (c.progress >= 0) {
                EXPECT_FLOAT_EQ(b.LastProgress(), c.progress) << "step " << c.step;
            }
            EXPECT_FALSE(b.EnemyTouched());
        }
        for (const auto& [type, p] : b.progress) EXPECT_EQ(type, BoosterType::SwordRage);
        // Each history has run out by now, so the entries stay after their effects end. Buying
        // again reuses them, otherwise there would be four.
        EXPECT_EQ(b.control->boostable()->Boosters().at(BoosterType::SwordRage).size(), 2u) << "one count-down per kind";
    }
}

TEST(BoosterCountDown, TwoBoostersTimingOnePairKeepItOnUntilTheLastRunsOut) {
    Boosted b;
    b.manager->ApplyBooster(BoosterType::SwordRage);  // damage 30 for 20 s
    b.w.Steps(60);
    b.manager->ApplyBooster(BoosterType::RainArrow);  // damage 60 for 10 s
    // The shared pair shows 60 and not 90, so the two amounts are not added together.
    EXPECT_EQ(b.Amount(EntityType::Sword, IDBooster::Damage), 60);
    b.w.Steps(StepsToRunOut(10));
    EXPECT_TRUE(b.On(EntityType::Sword, IDBooster::Damage)) << "the first to run out leaves the other's effect";
    EXPECT_EQ(b.Amount(EntityType::Sword, IDBooster::Damage), 30);
    // Brings the total to exactly StepsToRunOut(20) steps since the first purchase: the 60 before
    // RainArrow, its own run, and the rest. SwordRage ends on the last of them, taking both of its
    // effects with it.
    b.w.Steps(StepsToRunOut(20) - 60 - StepsToRunOut(10));
    EXPECT_FALSE(b.On(EntityType::Sword, IDBooster::Damage));
    EXPECT_FALSE(b.On(EntityType::Sword, IDBooster::SpeedAttack));
}

TEST(BoosterInstant, InstantKindsAskTheLevelManagerAndStartNoCountDown) {
    struct Case {
        const char* name;
        BoosterType type;
        bool refuse;
        size_t requests;
        std::vector<std::pair<FactionType, float>> statue;
    };
    // The requests column counts what the level was asked for, not what it made. A refused ambush
    // therefore has 1 request, because it gives up after the first null instead of trying the
    // other three.
    const Case cases[] = {
        {"a provider of 3 adds one unit", BoosterType::GoldenSpear, false, 1, {}},
        {"health goes to the player's statue", BoosterType::Healer, false, 0, {{FactionType::Ally, 1000}}},
        {"an ambush of 4 drops 4", BoosterType::Ambush, false, 4, {}},
        {"an ambush whose first unit is refused drops none", BoosterType::Ambush, true, 1, {}},
        {"a booster the table lacks does nothing", BoosterType::StatueTurret, false, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Boosted b;
        Ambience ambience;
        // The factory is set on the class and refers to a local ambience, so it must not outlast
        // this round of the loop.
        BoosterControl::SetAmbienceFactory([&] { return &ambience; });
        int made = 0;
        b.w.level.makeInstant = [&](const ScriptedLevel::Instant&) -> Engine::Entities::Entity* {
            if (k.refuse) return nullptr;
            ++made;
            return b.w.world.Make<TestUnit>(FactionType::Ally);
        };
        b.manager->ApplyBooster(k.type);
        // Cleared before the assertion below, which would leave the test on failure and keep a
        // factory pointing to a destroyed ambience.
        BoosterControl::SetAmbienceFactory(nullptr);
        ASSERT_EQ(b.w.level.instants.size(), k.requests);
        for (const auto& r : b.w.level.instants) {
            EXPECT_EQ(r.side, FactionType::Ally);
            EXPECT_EQ(r.classResult, "class_used_booster");
            EXPECT_FALSE(r.limited);
            // Only an ambush chooses where its units appear. The provider leaves the position
            // empty.
            EXPECT_EQ(r.position.has_value(), k.type == BoosterType::Ambush);
        }
        EXPECT_EQ(b.w.level.statueHealth, k.statue);
        // A full ambush hands over 4 soldiers and a refused one none. The provider's unit is made
        // as well but must not reach the ambience.
        EXPECT_EQ(ambience.soldiers.size(), k.type == BoosterType::Ambush ? size_t(made) : 0u);
        for (const auto& [soldier, ally] : ambience.soldiers) EXPECT_TRUE(ally);
        EXPECT_TRUE(b.control->boostable()->Boosters().empty());
    }
}

TEST(BoosterInstant, TheAmbushDropsAtRandomPointsOfTheSpot) {
    ControlWorld w;
    auto t = Host::Resources::LoadTemplate("Prefabs/Levels/BoosterControl");
    ASSERT_NE(t, nullptr);
    auto* control = Host::Instantiate(*t)->GetComponent<BoosterControl>();
    w.world.hub->AddEntity(control);
    ASSERT_NE(control->AmbushSpot(), nullptr);
    control->AmbushSpot()->transform()->SetLocalPosition({6, 1, 2});
    control->AmbushSpot()->transform()->SetLocalScale({4, 1, 1});
    ScriptedRandom random{11};
    // Two values are used for each unit, first for x and then for y. The spot is centred on its
    // position and as wide as its scale, so 0 and 1 are its edges and 0.5 its middle.
    random.floats = {0, 1, 0.5f, 0.5f, 1, 0};
    w.level.makeInstant = [&](const ScriptedLevel::Instant&) -> Engine::Entities::Entity* {
        return w.world.Make<TestUnit>(FactionType::Ally);
    };
    control->ApplyAmbushBooster(BoosterType::Ambush, EntityType::Sword, 3);
    ASSERT_EQ(w.level.instants.size(), 3u);
    // x is 6 + (0 - 0.5) * 4 = 4 and y is 1 + (1 - 0.5) * 1 = 1.5, while z stays at the spot's 2.
    EXPECT_EQ(*w.level.instants[0].position, (Host::Vector3{4, 1.5f, 2}));
    EXPECT_EQ(*w.level.instants[1].position, (Host::Vector3{6, 1, 2}));
    EXPECT_EQ(*w.level.instants[2].position, (Host::Vector3{8, 0.5f, 2}));
    for (const auto& r : w.level.instants) EXPECT_EQ(r.type, EntityType::Sword);
}

TEST(BoosterInstant, UnknownKindsDoNothingAndUnknownTargetsReachNoUnit) {
    Boosted b;
    b.manager->ApplyBooster(BoosterType::Griffon);
    // The target "Dragon" becomes Unknown, and the effect is still stored under that type.
    EXPECT_TRUE(b.On(EntityType::Unknown, IDBooster::Defense)) << "enabled for a type no unit has";
    EXPECT_FALSE(b.On(EntityType::Giant, IDBooster::Unknown));
    // Only the defense element starts a count-down. The "fly" element is dropped and leaves no
    // entry.
    EXPECT_EQ(b.control->boostable()->Boosters().at(BoosterType::Griffon).size(), 1u);
    EXPECT_TRUE(b.w.level.instants.empty());
}

TEST(BoosterManager, MenuFormReadsTheTableAndBattleFormNeedsItsControl) {
    ControlWorld w;
    DefaultBoosterManager menu(BoosterConfig::Read(kTable));
    ASSERT_NE(menu.GetBooster(BoosterType::Ambush), nullptr);
    EXPECT_EQ(menu.GetBooster(BoosterType::Ambush)->Elements()[0].amount, 4);
    EXPECT_EQ(menu.GetBooster(BoosterType::Training), nullptr);
    // This form is given no hub, so applying a booster has no battle to act on. The statue check
    // at the end covers this call too.
    menu.ApplyBooster(BoosterType::Healer);

    // Starts after the menu call, so the count below belongs to the battle form alone.
    Host::LogCapture log;
    DefaultBoosterManager lonely(w.world.hub.get(), BoosterConfig::Read(kTable), nullptr);
    lonely.ApplyBooster(BoosterType::Healer);
    EXPECT_EQ(log.Count("no BoosterControl"), 1);
    EXPECT_TRUE(w.level.statueHealth.empty());
}

TEST(BoosterManager, AControlOutlivingItsManagerNoLongerCallsIt) {
    Boosted b;
    b.manager->ApplyBooster(BoosterType::SwordRage);
    b.w.Steps(10);
    size_t seen = b.progress.size();
    // The control stays in the hub and keeps counting down, so the next steps would still report
    // progress if the manager had left its callback behind.
    b.manager.reset();
    b.w.Steps(10);
    EXPECT_EQ(b.progress.size(), seen);
    EXPECT_TRUE(b.On(EntityType::Sword, IDBooster::Damage)) << "the running effect carries on";
}

// Applies every booster of the shipped table and looks for its result before any step is taken, so
// timed effects must be on at once.
TEST(BoosterShipped, EveryShippedBoosterReachesWhatTheBattleReads) {
    auto text = Host::Resources::LoadText("Configs/entity_booster_lang");
    ASSERT_TRUE(text);
    const BoosterConfig shipped = BoosterConfig::Read(*text);
    EXPECT_EQ(shipped.EntityBoosters().size(), 10u);
    for (const auto& [type, booster] : shipped.EntityBoosters()) {
        SCOPED_TRACE(booster.Name());
        // A new battle for each booster, so that an effect or request from an earlier one can't
        // make this one pass.
        Boosted b(*text);
        b.w.level.makeInstant = [&](const ScriptedLevel::Instant&) -> Engine::Entities::Entity* {
            return b.w.world.Make<TestUnit>(FactionType::Ally);
        };
        b.manager->ApplyBooster(type);
        size_t units = 0;
        for (const auto& e : booster.Elements()) {
            IDBooster id = Engine::Strategy::Booster::ConvertToIDBooster(e.id);
            EntityType target = Engine::Strategy::Booster::ConvertToEntityType(e.target);
            // An unknown id is dropped and an unknown target reaches no unit, both without an
            // error, so a misspelt name in the table would otherwise go unnoticed.
            ASSERT_NE(id, IDBooster::Unknown) << e.id;
            ASSERT_NE(target, EntityType::Unknown) << e.target;
            // A provider adds one unit whatever its amount, while an ambush adds as many as its
            // amount says.
            if (id == IDBooster::Provider) units += 1;
            if (id == IDBooster::Ambush) units += size_t(e.amount);
            // These three act once and enable nothing in the control manager, so the checks for
            // timed effects don't apply to them.
            if (id == IDBooster::Provider || id == IDBooster::Ambush || id == IDBooster::Health) continue;
            EXPECT_TRUE(b.On(target, id)) << e.id;
            EXPECT_GT(e.time_effect, 0) << e.id;
            // The training readers look the booster up under miners.
            if (id == IDBooster::SpeedTraining) {
                EXPECT_EQ(target, EntityType::Miner);
            }
        }
        // For a booster with only timed or health elements this expects 0, so it also proves that
        // no stray unit was asked for.
        EXPECT_EQ(b.w.level.instants.size(), units);
        EXPECT_FALSE(b.EnemyTouched());
    }
}
