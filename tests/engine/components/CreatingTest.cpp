// Production timers made from the level's timer template and stepped by the battle: training time
// with the training booster's reduction, one unit after another with the train button's ring and
// counter, pause and resume, cancelling, a side's queue in which only the head's timer runs, and
// the bonus timer.
#include "engine/components/Creating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/ControlTestKit.h"
#include "engine/components/CreatingBonus.h"
#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

using namespace ControlTest;
using Engine::Components::Creating;
using Engine::Components::CreatingBonus;
using Engine::Components::ICreateButton;
using Engine::Manager::IDBooster;

namespace {

// A train button: a ring image whose first child holds the count text, and a cancel control.
class TestButton : public Host::Component, public ICreateButton {
public:
    Host::UI::Image* GetProgress() const override { return ring; }
    void ShowCancelButton() override { cancelShown = true; }
    void HideCancelButton() override { cancelShown = false; }

    // The count sits under the ring, not beside it, because GetProgress hands out only the ring
    // and the text has to be reachable from there.
    Host::UI::Image* ring = nullptr;
    Host::UI::Text* count = nullptr;
    bool cancelShown = false;

    static TestButton* Make() {
        auto* go = Host::GameObject::Create("Button");
        auto* b = go->AddComponent<TestButton>();
        auto* ring = Host::GameObject::Create("Ring", go->transform());
        b->ring = ring->AddComponent<Host::UI::Image>();
        b->count = Host::GameObject::Create("Count", ring->transform())->AddComponent<Host::UI::Text>();
        return b;
    }
    bool RingShown() const { return ring->gameObject()->activeSelf(); }
};

struct Report {
    FactionType side;
    EntityType type;
    std::string classResult;
    bool finished, cancelled;
    // Holds the value of Timers::step when the report arrived. The difference between two reports
    // gives the steps from one to the other.
    int step;
};

// Timers from the shipped template, registered in a battle world, reporting into one list.
struct Timers {
    // Instantiates the template and fills the timer in before it joins the hub, so side, button
    // and callback are set when the first step reaches it. The new timer is left paused: a test
    // calls StartCreate and then Resume. The callback captures this, so the Timers object must
    // stay in place while its timers can still report.
    Creating* Make(FactionType side, EntityType type, ICreateButton* button) {
        auto t = Host::Resources::LoadTemplate("Prefabs/Levels/Creator");
        auto* go = Host::Instantiate(*t);
        auto* timer = go->GetComponent<Creating>();
        timer->IsAlly = side == FactionType::Ally;
        timer->Initalize(side, type, button, [this](FactionType s, EntityType e, const std::string& c, bool f, bool x) {
            reports.push_back({s, e, c, f, x, step});
        });
        w.world.hub->AddEntity(go->GetComponent<Engine::Entities::Creator>());
        return timer;
    }
    void Steps(int n) {
        // Steps the world one step at a time so that `step` is right when a report arrives in the
        // middle of a run. It goes up after the world's step, so a report in the very first step
        // carries 0.
        for (int i = 0; i < n; ++i, ++step) w.Steps(1);
    }
    // Steps until a report comes (at most `limit`); the steps taken, counting the reporting one.
    int UntilReport(int limit = 100000) {
        size_t before = reports.size();
        int n = 0;
        while (reports.size() == before && n < limit) Steps(1), ++n;
        return n;
    }

    ControlWorld w;
    std::vector<Report> reports;
    int step = 0;
};

// The first step at which more than `seconds` have been counted from 0.
int FirstStepPast(float seconds) {
    int n = 0;
    float t = 0;
    do {
        t += ControlWorld::kStep;
        ++n;
    } while (!(t > seconds));
    return n;
}

}  // namespace

HOST_REGISTER_COMPONENT(TestButton, "TestCreateButton");

TEST(CreatingTimer, AUnitIsDoneOnTheFirstStepPastItsReducedTime) {
    struct Case {
        float seconds;
        std::optional<float> reduce;
        int step;
    };
    // The time that counts is seconds x (1 - reduce). 10 s at 0.25 leaves 7.5 s, which is passed
    // at step 450; 2 s at 0.5 leaves 1 s and needs 61 steps; 10 s at 1.5 gives -5 s, which the
    // first step already passes.
    const Case cases[] = {
        {10, 0.25f, 450},         // more than 7.5 s
        {10, std::nullopt, 600},  // 10.0000191 s
        {2, 0.5f, 61},
        {1, std::nullopt, 61},
        {10, 1.5f, 1},  // a reduction past 100 % finishes at once
        {0, std::nullopt, 1},
    };
    for (const Case& k : cases) {
        Timers t;
        auto* timer = t.Make(FactionType::Enemy, EntityType::Sword, nullptr);
        timer->SetReduce(k.reduce);
        timer->StartCreate(k.seconds, 1);
        timer->Resume();
        EXPECT_EQ(t.UntilReport(), k.step) << k.seconds << " s";
        // Checks the table's literal step against a sum made the timer's way, so a wrong entry in
        // the table shows up as well as a wrong timer.
        EXPECT_EQ(k.step, FirstStepPast(timer->BaseSeconds() * (1 - k.reduce.value_or(0))));
        ASSERT_EQ(t.reports.size(), 1u);
        EXPECT_TRUE(t.reports[0].finished);
        EXPECT_FALSE(t.reports[0].cancelled);
        EXPECT_EQ(t.reports[0].classResult, "class_buy_done");
        EXPECT_FALSE(timer->IsCreating());
    }
}

TEST(CreatingTimer, QueuedUnitsReportInTurnWithTheRingRefilledAndTheCountRewritten) {
    Timers t;
    auto* button = TestButton::Make();
    auto* timer = t.Make(FactionType::Ally, EntityType::Sword, button);
    // Hidden beforehand, so that the next checks prove StartCreate itself shows the ring.
    button->ring->gameObject()->SetActive(false);
    timer->StartCreate(1, 3);
    EXPECT_TRUE(button->RingShown());
    EXPECT_TRUE(button->cancelShown);
    EXPECT_EQ(button->ring->fillAmount(), 1.0f);
    EXPECT_EQ(button->count->text(), "3");
    // 100 steps are more than the 61 one unit needs, so an empty list can only mean that the timer
    // did not count.
    t.Steps(100);
    EXPECT_TRUE(t.reports.empty()) << "a new timer waits to be resumed";
    timer->Resume();
    t.Steps(30);
    // After 30 steps about 0.5 s of the unit's 1 s has gone, so the ring is about half full. The
    // divisor 1 is the unit's time in seconds.
    EXPECT_FLOAT_EQ(button->ring->fillAmount(), (1 - StepTime(30)) / 1) << "the ring empties as the unit nears done";
    // 30 + 31 makes the 61 steps of the first unit. The report says not finished because two units
    // remain, and the ring is full again for the next one.
    t.Steps(31);
    ASSERT_EQ(t.reports.size(), 1u);
    EXPECT_FALSE(t.reports[0].finished);
    EXPECT_EQ(button->ring->fillAmount(), 1.0f);
    EXPECT_EQ(button->count->text(), "2");
    t.UntilReport();
    EXPECT_EQ(button->count->text(), "1");
    t.UntilReport();
    ASSERT_EQ(t.reports.size(), 3u);
    // The count restarts from 0 for each unit and the overshoot of the last step is dropped.
    // Carried over, it would shorten the following units to about 60 steps.
    EXPECT_EQ(t.reports[1].step - t.reports[0].step, 61);
    EXPECT_EQ(t.reports[2].step - t.reports[1].step, 61);
    EXPECT_TRUE(t.reports[2].finished);
    EXPECT_FALSE(button->RingShown());
    EXPECT_FALSE(button->cancelShown);
    t.Steps(200);
    EXPECT_EQ(t.reports.size(), 3u) << "a stopped timer reports nothing more";
}

TEST(CreatingTimer, TakingOffQueuedUnitsCancelsAtNoneLeft) {
    Timers t;
    auto* button = TestButton::Make();
    auto* timer = t.Make(FactionType::Ally, EntityType::Archer, button);
    timer->StartCreate(1, 2);
    timer->Resume();
    t.Steps(20);
    // One of two units is taken off while the first is 20 steps under way. One is left, so the
    // timer goes on and nothing is reported.
    timer->RemoveWait(1);
    EXPECT_EQ(button->count->text(), "1");
    EXPECT_TRUE(t.reports.empty());
    timer->AddWaitMore(2);
    EXPECT_EQ(button->count->text(), "3");
    // 1 + 2 - 3 leaves none. The cancel report comes from within RemoveWait, with no step in
    // between, and has both flags set: finished because the timer is over, cancelled because no
    // unit was made.
    timer->RemoveWait(3);
    ASSERT_EQ(t.reports.size(), 1u);
    EXPECT_TRUE(t.reports[0].finished);
    EXPECT_TRUE(t.reports[0].cancelled);
    EXPECT_EQ(t.reports[0].type, EntityType::Archer);
    EXPECT_FALSE(timer->IsCreating());
    EXPECT_FALSE(button->RingShown());
    t.Steps(200);
    EXPECT_EQ(t.reports.size(), 1u) << "no unit comes of a cancelled timer";
}

TEST(CreatingTimer, APausedTimerHoldsItsCountAndGoesOnFromIt) {
    Timers t;
    auto* timer = t.Make(FactionType::Ally, EntityType::Spear, nullptr);
    timer->StartCreate(1, 1);
    timer->Resume();
    t.Steps(30);
    timer->Pause();
    float held = timer->TimeProgress();
    // 500 steps would be enough for eight units, so the unchanged progress and the empty list show
    // that the pause stops counting altogether.
    t.Steps(500);
    EXPECT_EQ(timer->TimeProgress(), held);
    EXPECT_TRUE(t.reports.empty());
    timer->Resume();
    EXPECT_EQ(t.UntilReport(), 31) << "61 counted steps in all";
}

TEST(CreatingTimer, AnEnemyTimerWithoutAButtonCountsAndReportsTheSame) {
    Timers t;
    auto* timer = t.Make(FactionType::Enemy, EntityType::Giant, nullptr);
    // The side picks the control manager, so an enemy timer follows the enemy's boosters and not
    // the player's.
    EXPECT_EQ(timer->ControlManager(), &t.w.enemy);
    timer->StartCreate(1, 2);
    timer->Resume();
    t.UntilReport();
    t.UntilReport();
    ASSERT_EQ(t.reports.size(), 2u);
    EXPECT_EQ(t.reports[0].side, FactionType::Enemy);
    EXPECT_FALSE(t.reports[0].finished);
    EXPECT_TRUE(t.reports[1].finished);
    EXPECT_EQ(t.reports[1].step - t.reports[0].step, 61);
}

TEST(CreatingTimer, TheTrainingReductionLastsUntilAUnitIsDoneAfterTheBoosterEnded) {
    Timers t;
    auto* timer = t.Make(FactionType::Ally, EntityType::Sword, nullptr);
    EXPECT_EQ(timer->ControlManager(), &t.w.ally);
    // The training booster is looked up under the miner type even though this timer trains swords.
    // The fraction used for the time is the one given to SetReduce.
    t.w.ally.EnableBooster(EntityType::Miner, IDBooster::SpeedTraining, 50);
    timer->SetReduce(0.5f);
    timer->StartCreate(2, 3);
    timer->Resume();
    EXPECT_EQ(t.UntilReport(), FirstStepPast(1)) << "halved while the booster runs";
    EXPECT_TRUE(timer->Reduce());
    t.Steps(10);
    // The booster ends 10 steps into the second unit. The reduction is dropped only when a unit is
    // done, so this one still takes 61 steps in all, 51 of them from here.
    t.w.ally.DisableBooster(EntityType::Miner, IDBooster::SpeedTraining);
    EXPECT_EQ(t.UntilReport(), FirstStepPast(1) - 10) << "the unit under way keeps the reduction";
    EXPECT_FALSE(timer->Reduce());
    // Without the reduction the third unit takes its full 2 s, which is 121 steps.
    EXPECT_EQ(t.UntilReport(), FirstStepPast(2)) << "the next takes the full time";
}

TEST(CreatingQueue, OnlyTheTimerOfTheTypeAtTheHeadOfTheQueueRuns) {
    // The battle view's part: one timer per type, a queue in order of payment, the head's timer
    // resumed and the others paused.
    struct View {
        Timers t;
        std::deque<EntityType> queue;
        std::map<EntityType, Creating*> timers;
        std::vector<EntityType> created;
        std::map<EntityType, float> seconds{{EntityType::Sword, 1}, {EntityType::Archer, 2}};

        // Adds to the type's timer if there is one, otherwise makes one that starts paused. It
        // resumes the timer only when the new order is alone in the queue; otherwise the head's
        // timer is already running and must stay the only one.
        void Order(EntityType type) {
            auto it = timers.find(type);
            if (it != timers.end()) {
                it->second->AddWaitMore(1);
            } else {
                auto* timer = t.Make(FactionType::Ally, type, nullptr);
                timer->StartCreate(seconds[type], 1);
                timers[type] = timer;
            }
            queue.push_back(type);
            if (queue.size() == 1) timers[type]->Resume();
        }
        void Cancel(EntityType type) {
            // Searches from the back, so the latest order of the type goes and the earlier ones
            // keep their places.
            for (auto it = queue.rbegin(); it != queue.rend(); ++it)
                if (*it == type) {
                    // The base of a reverse iterator points one element further on, so
                    // next(it).base() is the forward iterator to the element found. The loop must
                    // end here, as the erase invalidates its iterators.
                    queue.erase(std::next(it).base());
                    break;
                }
            timers[type]->RemoveWait(1);
        }
        // Must run once after each report and before the next step, or the reporting timer would
        // go on counting out of turn.
        void Done() {
            const Report& r = t.reports.back();
            // A cancelled order has already left the queue in Cancel, so popping here would drop
            // someone else's.
            if (!r.cancelled) {
                queue.pop_front();
                created.push_back(r.type);
            }
            if (r.finished) {
                // The timer leaves the hub before its object is destroyed, so the hub is not left
                // holding a destroyed entity. Erasing the map entry makes the next order of this
                // type start with a new timer.
                t.w.world.hub->RemoveEntity(timers[r.type]->Entity());
                Host::Destroy(timers[r.type]->gameObject());
                timers.erase(r.type);
            } else {
                // Units of this type are still waiting, but the next head may be another type. If
                // it is the same one, the Resume below undoes this pause at once.
                timers[r.type]->Pause();
            }
            if (!queue.empty()) timers[queue.front()]->Resume();
        }
        int Run() {
            int n = t.UntilReport();
            Done();
            return n;
        }
    } v;

    // The queue is sword, archer, sword, archer, with one timer for each type. After the cancel
    // below, the archer's only unit runs between the two swords.
    v.Order(EntityType::Sword);
    v.Order(EntityType::Archer);
    v.Order(EntityType::Sword);
    v.Order(EntityType::Archer);
    EXPECT_EQ(v.timers.size(), 2u);
    EXPECT_EQ(v.timers[EntityType::Sword]->Total(), 2);
    EXPECT_EQ(v.Run(), 61);
    EXPECT_EQ(v.timers[EntityType::Sword]->TimeProgress(), 0.0f);
    v.Cancel(EntityType::Archer);  // the last archer: one remains queued
    // Had the archer's timer also counted during the sword's 61 steps, only 60 would be left here
    // instead of the whole 121.
    EXPECT_EQ(v.Run(), 121) << "the archer's timer only ran while it led the queue";
    EXPECT_EQ(v.timers.count(EntityType::Archer), 0u);
    EXPECT_EQ(v.Run(), 61);
    EXPECT_EQ(v.created, (std::vector<EntityType>{EntityType::Sword, EntityType::Archer, EntityType::Sword}));
    EXPECT_TRUE(v.timers.empty());
    EXPECT_TRUE(v.queue.empty());
}

TEST(CreatingTimer, TimesThatAreNotNumbersAreReadSafelyWithALine) {
    Host::LogCapture log;
    Timers t;
    auto* timer = t.Make(FactionType::Enemy, EntityType::Sword, nullptr);
    timer->SetReduce(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(timer->Reduce());
    timer->StartCreate(std::numeric_limits<float>::quiet_NaN(), 1);
    EXPECT_EQ(timer->BaseSeconds(), 0.0f);
    timer->Resume();
    // The unreadable time became 0 s, so the first step already passes it. The limit of 100 ends
    // the test even if no report comes.
    EXPECT_EQ(t.UntilReport(100), 1) << "a queue is never held by a time that never ends";
    // One line for the reduction and one for the time.
    EXPECT_EQ(log.Count("[Creating]"), 2);
}

TEST(CreatingBonusTimer, ShowsTheGiantIconOrTheOtherAndReportsItsCountOnce) {
    // The order of _icons matters: the first entry is shown for a giant, the second for the other
    // type. The progress and text fields name child objects by path.
    auto tmpl = Host::Template::Parse("Prefabs/Test/CreatingBonus", R"({
      "name": "Bonus",
      "components": [
        { "type": "Updater" }, { "type": "CreatorBonus" },
        { "type": "CreatingBonus", "_icons": ["GiantIcon", "OtherIcon"], "_progressRadial": "Ring",
          "_totalText": "Ring/Count" } ],
      "children": [ { "name": "GiantIcon" }, { "name": "OtherIcon" },
                    { "name": "Ring", "components": [ { "type": "Image" } ],
                      "children": [ { "name": "Count", "components": [ { "type": "Text" } ] } ] } ] })");
    for (auto [type, giantIcon] : {std::pair{EntityType::Giant, true}, std::pair{EntityType::Spear, false}}) {
        ControlWorld w;
        auto* go = Host::Instantiate(*tmpl);
        auto* bonus = go->GetComponent<CreatingBonus>();
        w.world.hub->AddEntity(go->GetComponent<Engine::Entities::Entity>());
        std::vector<int32_t> counts;
        bonus->Initalize(FactionType::Ally, type, [&](FactionType, EntityType, int32_t n) { counts.push_back(n); });
        EXPECT_EQ(go->transform()->Find("GiantIcon")->gameObject()->activeSelf(), giantIcon);
        EXPECT_EQ(go->transform()->Find("OtherIcon")->gameObject()->activeSelf(), !giantIcon);
        // No Resume follows, because the bonus timer runs from StartCreate on, unlike a production
        // timer.
        bonus->StartCreate(1, 3);
        auto* ring = go->transform()->Find("Ring")->gameObject();
        EXPECT_EQ(ring->transform()->Find("Count")->gameObject()->GetComponent<Host::UI::Text>()->text(), "3");
        // 60 steps sum to just under 1 s, so the ring is almost empty and nothing is reported
        // until the 61st.
        w.Steps(60);
        EXPECT_TRUE(counts.empty());
        EXPECT_FLOAT_EQ(ring->GetComponent<Host::UI::Image>()->fillAmount(), 1 - StepTime(60));
        w.Steps(1);
        // The three units come as one report carrying the count 3, not as three reports one after
        // another. The timer then turns its own object off.
        EXPECT_EQ(counts, (std::vector<int32_t>{3}));
        EXPECT_FALSE(go->activeSelf());
        w.Steps(120);
        EXPECT_EQ(counts.size(), 1u);
    }
}
