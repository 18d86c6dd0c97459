// The shipped unit templates through the real factory: every army's kinds make units of their class
// with the parts their rules read, on their side's physics layer; a template or record that would
// leave a unit unable to fight makes nothing, says which template and field, and the battle goes on.
#include <gtest/gtest.h>

#include "engine/UnitTestKit.h"
#include "engine/components/BeatenComponent.h"
#include "engine/components/CountDown.h"
#include "engine/components/Droppers.h"
#include "engine/components/Health.h"
#include "engine/entities/UnitCheck.h"
#include "engine/ui/HealthBar.h"
#include "engine/utils/BattleLayers.h"
#include "host/behavior/BehaviorTree.h"
#include "host/core/Log.h"

using namespace UnitTest;
using Engine::Strategy::Provider::EntityProvider;
using Engine::Utils::BattleLayers;
using namespace Engine::Components;

namespace {

// One row of the expectation table. `trained` says whether the made unit must carry a CountDown,
// `thrown` whether it must carry a BeatenComponent; false means the part must be absent, not
// merely optional. `cls` is a reference, so every row needs a real class record and a row cannot
// be reassigned.
struct Kind {
    const char* name;
    const Engine::Utils::ClassInfo& cls;
    bool trained;
    bool thrown;
};

// The table is built on the first call, after static initialisation, and the returned reference
// stays valid until the program ends.
const std::vector<Kind>& Kinds() {
    using namespace Engine::Entities;
    // A kind's name and its class may differ: SpearLegend is made as a Spear, yet is not trained,
    // while the plain Spear is. The type is therefore checked against the name and the class
    // against `cls`.
    static const std::vector<Kind> kinds = {
        {"Sword", Sword::StaticClass(), true, true},        {"Archer", Archer::StaticClass(), true, true},
        {"Spear", Spear::StaticClass(), true, true},        {"Wizard", Wizard::StaticClass(), true, true},
        {"Giant", Giant::StaticClass(), true, false},       {"Minion", Minion::StaticClass(), false, true},
        {"Boss", Boss::StaticClass(), false, false},        {"Healer", Healer::StaticClass(), false, true},
        {"SpearLegend", Spear::StaticClass(), false, true},
    };
    return kinds;
}

}  // namespace

// The main loop makes 6 empires x 9 kinds x 2 sides = 108 units in one world and never steps it,
// so the checks see each unit just as the factory returned it.
TEST(UnitTemplates, EveryArmyMakesEveryKindWithItsClassPartsAndLayer) {
    UnitWorld w;
    // Capturing starts before the first spawn, so the two counts at the end cover each template
    // loaded in this test.
    Host::LogCapture log;
    for (const char* empire : {"", "roman", "viking", "japan", "egypt", "mongolia"}) {
        for (const Kind& k : Kinds()) {
            SCOPED_TRACE(std::string(empire) + " " + k.name);
            for (FactionType side : {FactionType::Ally, FactionType::Enemy}) {
                auto* unit = w.Spawn(k.name, side, 0, 0, empire);
                // The lines below dereference the unit, so a null has to end the test here; the
                // trace above then tells which empire and kind failed.
                ASSERT_NE(unit, nullptr);
                EXPECT_STREQ(unit->Class().name, k.cls.name);
                EXPECT_EQ(unit->Type(), EntityCreator::ParseType(k.name));
                EXPECT_EQ(unit->gameObject()->layer(), BattleLayers::UnitLayer(side));
                // Comparing two booleans tests both directions: a Sword without a CountDown fails,
                // and so does a Minion that has one.
                EXPECT_EQ(unit->GetComponent<CountDown>() != nullptr, k.trained);
                EXPECT_EQ(unit->GetComponent<BeatenComponent>() != nullptr, k.thrown);
                EXPECT_NE(unit->GetComponent<Dropper>(), nullptr) << "leaves a ghost";
                EXPECT_NE(unit->health()->Bar(), nullptr) << "a health bar";
                EXPECT_NE(unit->shootable()->Weapon(), nullptr) << "the weapon was built at registration";
            }
        }
    }
    // Three template names share one class, so the class name expected here is fixed instead of
    // being taken from the kind.
    for (const char* kind : {"Minotaur", "Troll", "Werewolf"}) {
        auto* unit = w.Spawn(kind, FactionType::Ally, 0, 0, "viking");
        ASSERT_NE(unit, nullptr) << kind;
        EXPECT_STREQ(unit->Class().name, "Minotaur");
        EXPECT_EQ(unit->GetComponent<CountDown>(), nullptr) << "mercenaries do not count in the army";
    }
    // The typed Spawn gives a Catapult pointer, which ShotSpot() needs. Unlike the mercenaries
    // above, the catapult must have a CountDown.
    auto* catapult = w.Spawn<Engine::Entities::Catapult>("Catapult", FactionType::Ally, 0, 0, "roman");
    ASSERT_NE(catapult, nullptr);
    EXPECT_NE(catapult->ShotSpot(), nullptr);
    EXPECT_NE(catapult->GetComponent<CountDown>(), nullptr);
    // This boss and the minion below repeat combinations the loop has already asserted to be
    // non-null, so they are used without another null check.
    auto* boss = w.Spawn("Boss", FactionType::Enemy, 0, 0, "egypt");
    EXPECT_NE(boss->GetComponent<BossDropper>(), nullptr) << "the boss's fall wins the level";
    auto* ninja = w.Spawn("Minion", FactionType::Ally, 0, 0, "japan");
    EXPECT_TRUE(ninja->IsInvisible) << "the ninja starts hidden";
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 0);
    // Warnings must be zero too: a template that still makes a unit but logs a complaint fails the
    // test.
    EXPECT_EQ(log.Count(Host::LogLevel::Warning), 0);
}

TEST(UnitTemplates, EveryPathOfTheArmyTablesThatIsAFightingUnitHasATemplate) {
    for (const char* empire : {"base", "roman", "viking", "japan", "egypt", "mongolia"})
        for (const auto& [type, path] : EntityProvider::PathsOfEmpire(empire)) {
            // These three types are passed over because the test covers fighting units only; a new
            // type in the tables is checked unless it is added to this line.
            if (type == EntityType::Miner || type == EntityType::Statue || type == EntityType::ArcherTower) continue;
            // A missing template does not stop the loop, so one run lists all the missing paths.
            EXPECT_TRUE(Host::Resources::LoadTemplate(path)) << path;
        }
}

// Bad input: what the check finds in a unit, named by its field.
TEST(UnitTemplates, TheCheckNamesTheFirstPartClipOrNumberAUnitLacks) {
    UnitWorld w;
    // Each row differs from the shipped swordsman in at most one thing, so the reported problem
    // can only come from that change. An empty `problem` means the unit must pass.
    struct Case {
        const char* what;
        const char* remove;  // a component type taken out of the shipped swordsman
        const char* skeleton;
        EntityCreator record;
        const char* problem;
    };
    // As the rows below show, the arguments are the kind, health, damage values, attack speed,
    // range and, optionally, movement speed.
    const EntityCreator good = Record("Sword", 160, {14, 20}, 1, 1);
    // Damage is read as low-high pairs: {14, 20} is one pair and {14, 20, 30, 40} two, both
    // accepted, while {14} leaves half a pair and {20, 14} is reversed. The NAN row matters
    // because each ordered comparison with NaN is false, so a plain "below zero" test would let it
    // through.
    const Case cases[] = {
        {"the shipped swordsman", nullptr, "Skeletons/Sword", good, ""},
        {"no receiver", "DamageReceiver", "Skeletons/Sword", good, "DamageReceiver: missing"},
        {"no movement", "Move", "Skeletons/Sword", good, "Move: missing"},
        {"no tree", "BehaviorTree", "Skeletons/Sword", good, "BehaviorTree: missing"},
        {"no body to move", "Rigidbody2D", "Skeletons/Sword", good, "Rigidbody2D: missing"},
        {"a skeleton without its clips", nullptr, "Skeletons/MagicBurst", good, "clip Run: not in the skeleton"},
        {"a strike without its hit", nullptr, "Skeletons/Test/SwordWithoutHit", good, "clip Slash: has no \"hit\" event"},
        {"health of 0", nullptr, "Skeletons/Sword", Record("Sword", 0, {14, 20}, 1, 1), "record health: 0 is out of range"},
        {"damage from high to low", nullptr, "Skeletons/Sword", Record("Sword", 160, {20, 14}, 1, 1),
         "record damage: [20, 14] is out of range"},
        {"one damage value", nullptr, "Skeletons/Sword", Record("Sword", 160, {14}, 1, 1),
         "record damage: 1 values, expected low-high pairs"},
        {"merged tables (pairs appended)", nullptr, "Skeletons/Sword", Record("Sword", 160, {14, 20, 30, 40}, 1, 1), ""},
        {"no attack pace", nullptr, "Skeletons/Sword", Record("Sword", 160, {14, 20}, 0, 1),
         "record speed_attack: 0 is out of range"},
        {"negative reach", nullptr, "Skeletons/Sword", Record("Sword", 160, {14, 20}, 1, -3),
         "record range: -3 is out of range"},
        {"walking at no number", nullptr, "Skeletons/Sword", Record("Sword", 160, {14, 20}, 1, 1, NAN),
         "record speed_move: nan is out of range"},
    };
    const auto& shipped = Host::Resources::LoadTemplateOrThrow("Prefabs/Entities/Sword")->root();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `auto` drops the reference, so this is a copy: edits for one case reach neither the
        // shipped template nor the next case.
        auto doc = shipped;
        auto& components = doc["components"];
        // Null keeps all the components. The loop rereads the size on each pass, since erasing
        // shortens the array.
        if (c.remove)
            for (size_t i = 0; i < components.size(); ++i)
                if (components[i]["type"] == c.remove) components.erase(i);
        // The skeleton is found by position: first child, its first child, first component.
        // Rearranging the Sword template's hierarchy means changing this path as well.
        doc["children"][0]["children"][0]["components"][0]["skeleton"] = c.skeleton;
        auto t = Host::Template::Parse(std::string("Prefabs/Entities/Test/Bad/") + c.what, doc.dump());
        Host::GameObject* go = Host::Instantiate(*t);
        auto* unit = go->GetComponent<Engine::Entities::Entity>();
        // The check is called directly, without the factory, so the exact text is compared and
        // nothing has to be logged.
        EXPECT_EQ(Engine::Entities::UnitCheck::Problem(*unit, &c.record), c.problem);
        Host::Destroy(go);
    }
}

// The factory refuses what the check finds: nothing is made, one log line per factory names the
// template and the field, and the battle goes on.
TEST(UnitTemplates, TheFactoryMakesNothingOfABadTemplateOrRecordAndTheBattleGoesOn) {
    UnitWorld w;
    struct Case {
        const char* path;
        EntityCreator record;
        const char* line;
    };
    // The first row pairs a bad template with a good record, the second a shipped template with a
    // bad record, so either one alone must be enough for a refusal.
    const Case cases[] = {
        {"Prefabs/Entities/Test/SwordWithoutHit", Record("Sword", 160, {14, 20}, 1, 1),
         "[EntityProvider] \"Prefabs/Entities/Test/SwordWithoutHit\": clip Slash: has no \"hit\" event; no unit is made"},
        {"Prefabs/Entities/Rome/Spear", Record("Spear", -5, {14, 20}, 1, 1),
         "[EntityProvider] \"Prefabs/Entities/Rome/Spear\": record health: -5 is out of range; no unit is made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each case starts the counts at zero.
        Host::LogCapture log;
        // The provider is created outside the attempt loop because the limit of one line holds per
        // factory; a new one per attempt could log three times.
        EntityProvider provider(EntityType::Sword, c.path);
        for (int attempt = 0; attempt < 3; ++attempt)
            EXPECT_EQ(provider.CreateInstance(w.hub.get(), FactionType::Ally, &c.record), nullptr);
        EXPECT_EQ(log.Count(Host::LogLevel::Error), 1) << "one line per factory";
        // Together with the total of 1 above, this proves that the single error is exactly the
        // expected line.
        EXPECT_EQ(log.Count(c.line), 1);
    }
    // The same hub has now been through six refused attempts, two cases of three, and must still
    // take and run a good unit.
    auto* sword = w.Spawn("Sword", FactionType::Ally, 0);
    ASSERT_NE(sword, nullptr);
    w.Run(0.5f);
    EXPECT_EQ(w.hub->Entities().size(), 1u) << "the refused units left nothing to step";
}
