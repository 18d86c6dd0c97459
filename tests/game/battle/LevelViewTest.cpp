// The army coordinator on a shipped level template, after the game's own start-up: the fixed-step
// accumulator, the training queues and their refunds, population, the enemy's army by level, the
// archer towers, the offers' spawns, the start units and the end of the battle.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/components/CreatingBonus.h"
#include "engine/entities/Miner.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/IEntityManager.h"
#include "game/Record.h"
#include "game/battle/BattleRun.h"
#include "game/manager/BonusManager.h"
#include "game/ui/LevelView.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/TempDir.h"
#include "host/scene/Template.h"

namespace {

using namespace BattleRunKit;
using Engine::Components::FactionType;
using Engine::Entities::EntityType;
using Engine::Strategy::Level::LevelMode;
using Ironvale::UI::LevelView;
using Ironvale::Manager::ServiceLocator;

// The view's own step length, taken from LevelView so that the step counts worked out from seconds
// below follow it if it changes.
constexpr float kStep = LevelView::TimeStep;

/// A started game and a level view made from a shipped template, initialised with recording
/// callbacks.
class LevelViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed, installed before the launch, so that start-up and each battle after it
        // draw the same numbers on every run. SetDefault hands back the generator it replaces,
        // which TearDown needs.
        random_ = std::make_shared<Host::Random>(17);
        previous_ = Host::Random::SetDefault(random_);
        run_ = std::make_unique<BattleRun>(dir_.Path());
        ASSERT_TRUE(run_->StartUp());
    }
    void TearDown() override {
        // The launch goes first, while the seeded generator is still the default and while the
        // lists that the view's callbacks write to still exist. Left to the destructor, run_ would
        // outlive those lists, since members are destroyed in reverse order of declaration.
        run_.reset();
        Host::Random::SetDefault(previous_);
    }

    /// The view of `path` for `level` (the level store's last level too).
    LevelView* Open(int32_t level = 1, LevelMode mode = LevelMode::Dual,
                    const std::string& path = "Prefabs/Levels/Level", bool withBonusTimer = false) {
        // The store and the view are given the same level, so code that asks the store and code
        // that uses Initialize's argument agree.
        ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>()->Setlevel(level);
        // Everything a battle makes here hangs under this root, the optional bonus timer included.
        // Tests that open several views destroy the view's parent, which is this object, to clear
        // one battle before the next.
        auto* root = Host::GameObject::Create("Battle");
        Host::GameObject* go = Host::Instantiate(*Host::Resources::LoadTemplateOrThrow(path), root->transform());
        auto* view = go->GetComponent<LevelView>();
        Ironvale::UI::SceneCallback callbacks;
        callbacks.GoldCallback = [this](int32_t g) { golds.push_back(g); };
        callbacks.GoldNotEnoughCallback = [this] { ++notEnough; };
        callbacks.OnLevelCompleted = [this](bool win) { completed.push_back(win); };
        callbacks.ChangeMusic = [](auto, auto, bool) {};
        Ironvale::UI::SoldierCountCallback population;
        // The population callback never reports a full army, so the scene's cap plays no part in
        // these tests; SetCount only records what would be displayed.
        population.IsFull = [] { return false; };
        population.SetCount = [this](int32_t n) { shown = n; };
        Engine::Components::CreatingBonus* bonus = nullptr;
        if (withBonusTimer) bonus = Host::GameObject::Create("Bonus", root->transform())->AddComponent<Engine::Components::CreatingBonus>();
        // Subscribed before Initialize, so the lists can also hold units that come out during
        // initialisation. A test that counts later spawns clears them first.
        view->EventSoldierSpawned.Subscribe([this](Engine::Entities::Soldier* s, bool ally) {
            (ally ? allySpawns : enemySpawns).push_back(s->Type());
        });
        // Initialize is a task: Forget lets it go without waiting and the driver then runs until
        // the view says it is ready. The check is an EXPECT because a gtest ASSERT returns without
        // a value, which a function returning a pointer cannot do.
        Ironvale::Utils::TaskExtensions::Forget(view->Initialize(level, mode, {}, bonus, callbacks, population));
        EXPECT_TRUE(run_->driver->RunUntil([view] { return view->Initialized(); }, 60));
        return view;
    }

    /// Frames of one fixed step each.
    void Steps(LevelView* view, int n) {
        // The view and the driver each advance by the same amount, so after n passes the battle's
        // clock and the frame clock have both moved n times kStep. A zero or negative n does
        // nothing.
        for (int i = 0; i < n; ++i) {
            view->Step(kStep);
            run_->driver->Step(kStep);
        }
    }

    static int Count(LevelView* view, FactionType side, EntityType type) {
        int n = 0;
        // The entity list can hold units that are dead or carry no faction, so both are tested; f
        // is checked for null before its side is read. The bool result adds 1 or 0.
        for (auto* e : view->EntityManager()->Entities()) {
            auto* f = e->GetComponent<Engine::Components::FactionComponent>();
            n += e->IsAlive() && e->Type() == type && f && f->Faction() == side;
        }
        return n;
    }

    // Declared before run_ so that the folder outlives the launch that works in it.
    Host::Testing::TempDir dir_;
    std::shared_ptr<Host::Random> random_, previous_;
    std::unique_ptr<BattleRun> run_;
    std::vector<int32_t> golds;
    std::vector<bool> completed;
    std::vector<EntityType> allySpawns, enemySpawns;
    int notEnough = 0;
    // Starts at -1, which no population can be, so a callback that was never called differs from a
    // reported count of 0.
    int32_t shown = -1;
};

TEST_F(LevelViewTest, FramesRunWholeFixedStepsCarryTheRestAndAHitchIsCappedAtTheCatchUpLimit) {
    LevelView* view = Open();
    struct Frame {
        float seconds;
        int64_t steps;
        float carried;
    };
    // From an empty accumulator each time.
    const Frame frames[] = {{0.04f, 2, 0.04f - 2 * kStep}, {0.01f, 0, 0.01f}, {kStep, 1, 0},
                            {5.0f, view->maxCatchUpSteps, 0}, {0, 0, 0}, {-1, 0, 0}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.seconds);
        // Empty the carry with the rest of a step.
        if (view->AccumulatedTime() > 0) view->Step(kStep - view->AccumulatedTime());
        // Read after the emptying step above, which itself completes a step and must not count
        // towards the row.
        int64_t before = view->StepsRun();
        view->Step(f.seconds);
        EXPECT_EQ(view->StepsRun() - before, f.steps);
        EXPECT_NEAR(view->AccumulatedTime(), f.carried, 1e-5);
    }
}

TEST_F(LevelViewTest, OrdersQueueByTypeAndOnlyTheFirstQueuedTypesTimerRuns) {
    LevelView* view = Open();
    view->SetGold(FactionType::Ally, 100000);
    using T = EntityType;
    // Sword, Archer, Sword: the second sword is not next to the first, which shows that the queue
    // keeps the order of purchase and does not group by type.
    ASSERT_TRUE(view->CreateNewCreator(T::Sword, FactionType::Ally, "class_buy_done"));
    ASSERT_TRUE(view->CreateNewCreator(T::Archer, FactionType::Ally, "class_buy_done"));
    ASSERT_TRUE(view->CreateNewCreator(T::Sword, FactionType::Ally, "class_buy_done"));
    EXPECT_EQ(view->CreateQueue(FactionType::Ally), (std::vector<T>{T::Sword, T::Archer, T::Sword}));
    auto* sword = view->Creator(FactionType::Ally, T::Sword);
    auto* archer = view->Creator(FactionType::Ally, T::Archer);
    ASSERT_TRUE(sword && archer);
    // There is one creator per type, not per order: both swords share this one, and its total is
    // the number still to train.
    EXPECT_EQ(sword->Total(), 2);
    EXPECT_FALSE(sword->IsPaused());
    EXPECT_TRUE(archer->IsPaused());
    // The first swordsman comes out: his timer pauses with one left and the archer's runs.
    Steps(view, static_cast<int>(sword->FinalSeconds() / kStep) + 3);
    // The finished order left from the front, so the remaining sword now waits behind the archer
    // although its creator is older.
    EXPECT_EQ(view->CreateQueue(FactionType::Ally), (std::vector<T>{T::Archer, T::Sword}));
    EXPECT_EQ(sword->Total(), 1);
    EXPECT_TRUE(sword->IsPaused());
    EXPECT_FALSE(archer->IsPaused());
    // The archer comes out: his timer is gone and the swordsman's runs again.
    Steps(view, static_cast<int>(archer->FinalSeconds() / kStep) + 3);
    // The type's last order is done and its creator is gone, so the archer pointer must not be
    // used from here on. Its FinalSeconds was read above, before the steps ran.
    EXPECT_EQ(view->Creator(FactionType::Ally, T::Archer), nullptr);
    // The same object as at the start: a paused creator is kept and resumed, not made anew.
    ASSERT_EQ(view->Creator(FactionType::Ally, T::Sword), sword);
    EXPECT_FALSE(sword->IsPaused());
    // One sword, not two: the second has only just had its timer resumed.
    EXPECT_EQ(std::count(allySpawns.begin(), allySpawns.end(), T::Sword), 1);
    EXPECT_EQ(std::count(allySpawns.begin(), allySpawns.end(), T::Archer), 1);
}

TEST_F(LevelViewTest, GoldPaysForAnOrderAtItsCostAndNotOneBelow) {
    LevelView* view = Open();
    int32_t cost = view->CostOf(EntityType::Sword);
    ASSERT_GT(cost, 0);
    view->SetGold(FactionType::Ally, cost - 1);
    // One coin short refuses the order as a whole: the alarm sounds once, the gold stays at cost -
    // 1 and nothing is queued.
    EXPECT_FALSE(view->CreateNewCreator(EntityType::Sword, FactionType::Ally, "class_buy_done"));
    EXPECT_EQ(notEnough, 1);
    EXPECT_EQ(view->Gold(FactionType::Ally), cost - 1);
    EXPECT_TRUE(view->CreateQueue(FactionType::Ally).empty());
    view->SetGold(FactionType::Ally, cost);
    EXPECT_TRUE(view->CreateNewCreator(EntityType::Sword, FactionType::Ally, "class_buy_done"));
    EXPECT_EQ(view->Gold(FactionType::Ally), 0);
    // The display callback heard the balance after payment, not the one before it.
    EXPECT_EQ(golds.back(), 0);
    // The enemy pays from its own gold and raises no alarm.
    view->SetGold(FactionType::Enemy, 0);
    EXPECT_FALSE(view->CreateNewEnemyCreator(EntityType::Sword));
    // Still 1 from the player's refusal above, so the enemy's refusal did not reach the player's
    // notice.
    EXPECT_EQ(notEnough, 1);
}

TEST_F(LevelViewTest, CancellingRefundsOnlyAnOrderStillQueuedAndMercenariesLeaveThePopulationAlone) {
    using T = EntityType;
    struct Case {
        const char* what;
        std::vector<T> orders;
        T cancel;
        int cancels;
        std::vector<T> queueAfter;
        int populationChange;  // from before the orders to after the cancels
        bool refunded;         // the cancelled units' gold came back
    };
    // In "one of two", two swords are paid for and one is cancelled, so the gold ends one sword's
    // cost below 100000 and the population one above its start. A mercenary is not counted in when
    // ordered, so a cancel that always took one off would give -1 in the last row.
    const Case cases[] = {
        {"the only order", {T::Sword}, T::Sword, 1, {}, 0, true},
        {"one of two", {T::Sword, T::Sword}, T::Sword, 1, {T::Sword}, 1, true},
        {"the last of a type behind another", {T::Sword, T::Archer}, T::Archer, 1, {T::Sword}, 1, true},
        {"a type never ordered", {T::Sword}, T::Archer, 1, {T::Sword}, 1, false},
        {"more cancels than orders", {T::Sword}, T::Sword, 3, {}, 0, true},
        {"a mercenary", {T::Minotaur}, T::Minotaur, 1, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelView* view = Open();
        view->SetGold(FactionType::Ally, 100000);
        // Taken before the orders because the start's miners are already in the count.
        int32_t population = view->SoldierCount;
        for (T t : c.orders) ASSERT_TRUE(view->CreateNewCreator(t, FactionType::Ally, "class_buy_done"));
        int32_t paid = 100000 - view->Gold(FactionType::Ally);
        for (int i = 0; i < c.cancels; ++i) view->CancelCreateNewCreator(c.cancel);
        run_->driver->Step(kStep);
        EXPECT_EQ(view->CreateQueue(FactionType::Ally), c.queueAfter);
        EXPECT_EQ(view->SoldierCount - population, c.populationChange);
        // Refunds are limited by what was ordered: three cancels of one sword give min(3, 1) = 1
        // refund. Without the limit, repeated cancels would create gold.
        int32_t refund = c.refunded ? view->CostOf(c.cancel) * std::min<int>(c.cancels, std::count(c.orders.begin(), c.orders.end(), c.cancel)) : 0;
        EXPECT_EQ(view->Gold(FactionType::Ally), 100000 - paid + refund);
        // A timer runs exactly for the type at the head of the queue.
        if (!c.queueAfter.empty()) {
            auto* head = view->Creator(FactionType::Ally, c.queueAfter.front());
            ASSERT_NE(head, nullptr);
            EXPECT_FALSE(head->IsPaused());
        }
        // A type with no order left must have no creator either, otherwise its timer could still
        // bring out a unit that was refunded.
        if (std::find(c.queueAfter.begin(), c.queueAfter.end(), c.cancel) == c.queueAfter.end()) {
            EXPECT_EQ(view->Creator(FactionType::Ally, c.cancel), nullptr);
        }
        // Takes down the whole battle through the root made in Open, then runs a frame so that the
        // next row starts without it.
        Host::Destroy(view->transform()->parent()->gameObject());
        run_->driver->Step(kStep);
    }
}

// A death counts a unit out only when it was counted in, whether or not it has a count-down trigger.
TEST_F(LevelViewTest, ADeathLowersThePopulationOnlyForAUnitThatWasCountedIn) {
    struct Case {
        const char* what;
        EntityType type;
        bool instant;  // through the level manager's instant spawn (counted), else made directly
        int change;    // population while it lives
    };
    // The last two rows catch a count that drops on every death: units that never raised it would
    // leave it at before - 1. The minion covers the opposite mistake, a counted unit that is never
    // taken off again.
    const Case cases[] = {{"an instant swordsman", EntityType::Sword, true, 1},
                          {"an instant minion (no count-down trigger)", EntityType::Minion, true, 1},
                          {"the statue's bonus swordsman", EntityType::Sword, false, 0},
                          {"a mercenary made directly", EntityType::Troll, false, 0}};
    LevelView* view = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t before = view->SoldierCount;
        auto* unit = c.instant ? view->CreateInstantNewEntity(c.type, FactionType::Ally, "", std::nullopt)
                               : view->CreateNewEntity(c.type, FactionType::Ally, "", std::nullopt, false);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(view->SoldierCount - before, c.change);
        unit->KillMe();
        // A few steps let the death run its course before the count is read.
        Steps(view, 3);
        EXPECT_EQ(view->SoldierCount, before);
    }
}

TEST_F(LevelViewTest, TheEnemyIsEgyptianOnEveryFifthLevelAndRomanOtherwise) {
    // The rule is divisibility by five: 5, 10 and 115 are Egyptian, while 4 and 7 on either side
    // of 5 are not.
    const std::pair<int32_t, bool> levels[] = {{1, false}, {4, false}, {5, true}, {7, false}, {10, true}, {115, true}};
    for (auto [level, egypt] : levels) {
        SCOPED_TRACE(level);
        LevelView* view = Open(level);
        EXPECT_EQ(Ironvale::Record::IsEnemyEgypt(), egypt);
        EXPECT_EQ(Ironvale::Record::IsEnemyRoman(), !egypt);
        Host::Destroy(view->transform()->parent()->gameObject());
        run_->driver->Step(kStep);
    }
}

TEST_F(LevelViewTest, UnitsThatRetreatBehindTheirBaseManATowerForEachThreeUpToFive) {
    LevelView* view = Open();
    std::vector<Engine::Entities::Entity*> units;
    for (int i = 0; i < 20; ++i) units.push_back(view->CreateNewEntity(EntityType::Sword, FactionType::Ally, "", std::nullopt, false));
    // Towers are the retreated units divided by three, rounded up, and at most five: 3 give 1, 4
    // already give 2, 13 give 5, and 20 would give 7 but stay at 5.
    const std::pair<int, size_t> table[] = {{1, 1}, {3, 1}, {4, 2}, {7, 3}, {10, 4}, {13, 5}, {20, 5}};
    int retreated = 0;
    for (auto [n, towers] : table) {
        // The count carries over from row to row, so each row sends back only the difference: one
        // unit, then two more, then one more.
        for (; retreated < n; ++retreated) view->ByPassTheBaseWhenRetreat(units[retreated], FactionType::Ally);
        // A unit retreating again is counted once.
        view->ByPassTheBaseWhenRetreat(units[0], FactionType::Ally);
        EXPECT_EQ(view->RetreatCount(FactionType::Ally), static_cast<size_t>(n));
        EXPECT_EQ(view->TowerCount(FactionType::Ally), towers) << n << " retreated";
    }
    EXPECT_EQ(view->TowerCount(FactionType::Enemy), 0u);
    // Towers are entities of the player's side themselves, so the number reported must match those
    // actually standing.
    EXPECT_EQ(Count(view, FactionType::Ally, EntityType::ArcherTower), 5);
}

TEST_F(LevelViewTest, AdSoldiersComeForThePlayerAndHalfAsManyForTheEnemy) {
    // The enemy's share is half, rounded down: 15 gives 7, 2 gives 1 and a single soldier gives
    // none.
    const std::tuple<int32_t, size_t, size_t> table[] = {{15, 15, 7}, {2, 2, 1}, {1, 1, 0}};
    for (auto [amount, ours, theirs] : table) {
        SCOPED_TRACE(amount);
        LevelView* view = Open();
        // The lists belong to the fixture and are shared by the rows, so they are emptied after
        // Open to leave only the ad's soldiers.
        allySpawns.clear();
        enemySpawns.clear();
        view->OnCreateAdSoldiers(EntityType::Sword, amount);
        // 0.2 s apart from now: the last of fifteen after 2.8 s.
        Steps(view, static_cast<int>(0.2f * (amount - 1) / kStep) - 6);
        // Six steps before the last one is due, the group must be incomplete. For an amount of 1
        // the step count is -6, so no step runs and this checks that the soldier does not appear
        // within the call itself.
        EXPECT_LT(allySpawns.size(), ours);
        // Twelve steps go from six before the last spawn's time to about six after it, which
        // leaves room for rounding.
        Steps(view, 12);
        EXPECT_EQ(allySpawns.size(), ours);
        EXPECT_EQ(enemySpawns.size(), theirs);
        Host::Destroy(view->transform()->parent()->gameObject());
        run_->driver->Step(kStep);
    }
}

TEST_F(LevelViewTest, TheStartBringsTwoMinersASideExceptTheEnemysOnADefenceLevelAndSpendsTheBonusOnce) {
    {
        LevelView* view = Open(1, LevelMode::Dual);
        EXPECT_EQ(Count(view, FactionType::Ally, EntityType::Miner), 2);
        EXPECT_EQ(Count(view, FactionType::Enemy, EntityType::Miner), 2);
        // Four miners stand on the field but only the player's two are counted.
        EXPECT_EQ(view->SoldierCount, 2);
        EXPECT_EQ(shown, 2);
        Host::Destroy(view->transform()->parent()->gameObject());
        run_->driver->Step(kStep);
    }
    {
        LevelView* view = Open(7, LevelMode::Defense, "Prefabs/Levels/LevelDefense");
        EXPECT_EQ(Count(view, FactionType::Ally, EntityType::Miner), 2);
        EXPECT_EQ(Count(view, FactionType::Enemy, EntityType::Miner), 0);
        Host::Destroy(view->transform()->parent()->gameObject());
        run_->driver->Step(kStep);
    }
    auto bonus = ServiceLocator::Resolve<Ironvale::Manager::BonusManager>();
    // Without the scene's bonus timer the bonus stays for later.
    bonus->SetBonusMiner(3);
    bonus->SetBonusSpearman(2);
    {
        LevelView* view = Open(1, LevelMode::Dual, "Prefabs/Levels/Level", false);
        EXPECT_EQ(Count(view, FactionType::Ally, EntityType::Miner), 2);
        EXPECT_EQ(bonus->BonusMiner(), 3);
        Host::Destroy(view->transform()->parent()->gameObject());
        run_->driver->Step(kStep);
    }
    LevelView* view = Open(1, LevelMode::Dual, "Prefabs/Levels/Level", true);
    // The two usual miners plus the three from the bonus; with the two spearmen this makes the
    // population of 7 below, so bonus units are counted in.
    EXPECT_EQ(Count(view, FactionType::Ally, EntityType::Miner), 5);
    EXPECT_EQ(Count(view, FactionType::Ally, EntityType::Spear), 2);
    EXPECT_EQ(view->SoldierCount, 7);
    // Cleared once handed out, so the next battle does not give the same units again.
    EXPECT_EQ(bonus->BonusMiner(), 0);
    EXPECT_EQ(bonus->BonusSpearman(), 0);
    for (auto* e : view->EntityManager()->Entities())
        if (e->Type() == EntityType::Spear) {
            EXPECT_TRUE(e->IsSpecial);
        }
}

TEST_F(LevelViewTest, TheSceneHearsOfTheEndOnceEvenWhenBothEndsAreReported) {
    LevelView* view = Open();
    view->LevelCompleted(true);
    view->LevelCompleted(false);
    // The first report stands and the contradicting second one is dropped, so a battle cannot be
    // both won and lost.
    EXPECT_EQ(completed, (std::vector<bool>{true}));
}

TEST_F(LevelViewTest, ATemplateMissingItsPointsAndStatueIsMendedWithOneLogLineAndStillFights) {
    // The shipped level's view with none of its references.
    const std::string text = R"({"name": "Bare", "components": [{"type": "LevelView"}],
        "children": [{"template": "Prefabs/Levels/EnemyControlDual", "name": "EnemyControl"}]})";
    auto tpl = Host::Template::Parse("Prefabs/Levels/Bare", text);
    ASSERT_NE(tpl, nullptr);
    // Capturing starts after the launch, so the counts below cover only this view.
    Host::LogCapture log;
    auto* root = Host::GameObject::Create("Battle");
    auto* view = Host::Instantiate(*tpl, root->transform())->GetComponent<LevelView>();
    // Set up by hand because Open loads its template by path. The gold and population callbacks
    // stay unset, so the purchase and the steps below also show that the view manages without
    // them.
    Ironvale::UI::SceneCallback callbacks;
    callbacks.OnLevelCompleted = [this](bool win) { completed.push_back(win); };
    callbacks.ChangeMusic = [](auto, auto, bool) {};
    Ironvale::UI::SoldierCountCallback population;
    Ironvale::Utils::TaskExtensions::Forget(view->Initialize(1, LevelMode::Dual, {}, nullptr, callbacks, population));
    ASSERT_TRUE(run_->driver->RunUntil([view] { return view->Initialized(); }, 60));
    // One line covers all the missing pieces together, not one line for each.
    EXPECT_EQ(log.Count("lacks"), 1);
    EXPECT_NE(view->GetAllyStatue(), nullptr);
    EXPECT_GT(view->GetLevelLength(), 0);
    view->SetGold(FactionType::Ally, 10000);
    EXPECT_TRUE(view->CreateNewCreator(EntityType::Sword, FactionType::Ally, "class_buy_done"));
    // Long enough for the ordered swordsman to finish training and stand on the field.
    Steps(view, 600);
    EXPECT_GE(Count(view, FactionType::Ally, EntityType::Sword), 1);
    EXPECT_EQ(log.Count(Host::LogLevel::Exception), 0);
}

}  // namespace
