/*
 * Checks three pieces of the hourly gift: the arithmetic of its save record, the hop of the
 * button's box, and the building of both gift buttons from template text. The record tests put the
 * delay into the configuration and take the time from the shell fixture's clock, which they
 * advance by hand, so nothing waits for real. The button tests do without that fixture: a headless
 * driver steps frames of a chosen length, the box's height is sampled after each frame, and the
 * samples are then searched by time window.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/dialog/HourlyRewardSaveData.h"
#include "game/ui/GiftButtons.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"
#include "tests/game/manager/ShellTest.h"

namespace Ironvale::Testing {
namespace {

using Dialog::HourlyRewardSaveData;
using Manager::StoredTime;
using Shop::GiftState;

class HourlyRewardSaveDataTest : public ShellTest {};

TEST_F(HourlyRewardSaveDataTest, TheCountdownTakesTheConfiguredMinutesAndOnlyACountingTabCanBeClaimed) {
    struct Case {
        const char* config;  // function_config
        float minutes;
        bool warned;
    };
    // Rows cover a number, a number given as text, zero, a missing key, a negative value and one
    // far too large. The last two fall back to zero minutes with one logged line, while zero and a
    // missing key give zero silently.
    const Case cases[] = {
        {R"({"hourly_gift_delay_minute":90})", 90, false},
        {R"({"hourly_gift_delay_minute":"1.5"})", 1.5f, false},
        {R"({"hourly_gift_delay_minute":0})", 0, false},
        {R"({})", 0, false},
        {R"({"hourly_gift_delay_minute":-3})", 0, true},
        {R"({"hourly_gift_delay_minute":1e30})", 0, true},
    };
    const StoredTime::Ticks now = Now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        config->SetDefaultString("function_config", c.config);
        // Opened anew for each row and before SetStartTime, so the count below belongs to this
        // row's reading of the delay.
        Host::LogCapture log;
        HourlyRewardSaveData data(GiftState::Counting, 3);
        data.SetStartTime(now);
        EXPECT_EQ(log.Count("[HourlyRewardSaveData] hourly_gift_delay_minute"), c.warned ? 1 : 0);
        EXPECT_FLOAT_EQ(data.time, c.minutes);
        EXPECT_EQ(data.startTime, now);
        // Whole seconds first, then ticks: 1.5 minutes give 90 seconds, and only then the
        // multiplication by TicksPerSecond. The end itself is claimable, one tick earlier is not.
        const auto delay = static_cast<StoredTime::Ticks>(c.minutes * 60) * StoredTime::TicksPerSecond;
        EXPECT_EQ(data.endTime, now + delay);
        EXPECT_FALSE(data.CanGetReward(now + delay - 1));
        EXPECT_TRUE(data.CanGetReward(now + delay));
        // The end time has been reached here, so the state is the one thing left that can refuse
        // the claim.
        for (GiftState other : {GiftState::Ready, GiftState::NotReady, GiftState::Claimed}) {
            data.state = other;
            EXPECT_FALSE(data.CanGetReward(now + delay)) << static_cast<int>(other);
        }
    }
}

TEST_F(HourlyRewardSaveDataTest, AStartNearTheLatestMomentEndsThereAndTheClockDecidesByDefault) {
    config->SetDefaultString("function_config", R"({"hourly_gift_delay_minute":60})");
    HourlyRewardSaveData late(GiftState::Counting, 0);
    // The start lies one minute before the largest tick value and the delay is 60 minutes, so a
    // plain sum would run 59 minutes past the range. The end has to stop at MaxValue instead.
    late.SetStartTime(StoredTime::MaxValue - StoredTime::TicksPerMinute);
    EXPECT_EQ(late.endTime, StoredTime::MaxValue);

    HourlyRewardSaveData data(GiftState::Counting, 0);
    data.SetStartTime(Now());
    // Called without a time, the check reads the clock. Advancing by exactly 60 minutes lands on
    // the end, which already counts as reached.
    EXPECT_FALSE(data.CanGetReward());
    clock->Advance(std::chrono::minutes(60));
    EXPECT_TRUE(data.CanGetReward());
}

/// The hub's gift button with its box resting at (5, 7).
struct HourlyButton {
    // The driver is a member, so it exists before this body creates objects, and it is destroyed
    // after the destructor's body has removed the button. The step comes last, so the first frame
    // already finds the box and its resting place set.
    HourlyButton() {
        auto* object = Host::GameObject::Create("Hourly Gift Button");
        button = object->AddComponent<HourlyGiftButton>();
        box = Host::GameObject::Create("Box", object->transform());
        box->transform()->SetLocalPosition(kRest);
        button->boxImage = Host::Ref<Host::Transform>(box->transform());
        button->originBoxImagePosition = kRest;
        driver.Step();
    }
    ~HourlyButton() { Host::DestroyImmediate(button->gameObject()); }

    /// The box's height above its resting place after each frame of 0.01 s, for `seconds`.
    std::vector<float> Heights(float seconds) {
        std::vector<float> heights;
        // Adding a half rounds to the nearest frame count; without it a product just under a whole
        // number would lose a frame. Entry i holds the height after (i + 1) * 0.01 s.
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) {
            driver.Step(0.01f);
            const Host::Vector3 p = box->transform()->localPosition();
            EXPECT_FLOAT_EQ(p.x, kRest.x);
            heights.push_back(p.y - kRest.y);
        }
        return heights;
    }

    static constexpr Host::Vector3 kRest{5, 7, 0};
    Host::HeadlessDriver driver;
    HourlyGiftButton* button = nullptr;
    Host::GameObject* box = nullptr;
};

// Turns seconds into entries at 100 per second, the end excluded: 0.6 to 0.9 looks at entries 60
// to 89. The end is cut to the samples there are, but the start is not, so it must lie before the
// last sample or there is no maximum to read.
float Highest(const std::vector<float>& heights, float from, float to) {
    auto first = heights.begin() + static_cast<int>(from * 100);
    auto last = heights.begin() + std::min<int>(static_cast<int>(to * 100), static_cast<int>(heights.size()));
    return *std::max_element(first, last);
}

TEST(HourlyGiftButton, TheBoxRestsTwoSecondsThenHopsTenFiveAndTwoAndStartsOver) {
    HourlyButton b;
    b.button->StartMoveAnimation();
    const std::vector<float> heights = b.Heights(6.0f);
    const float lowest = *std::min_element(heights.begin(), heights.end());
    EXPECT_GE(lowest, -0.001f) << "the box never sinks below its resting place";
    struct Window {
        float from, to, highest;
    };
    // One cycle lasts three seconds: two of rest, then hops of about 0.5, 0.3 and 0.2 s. The
    // windows reach 0.02 s over the hops' edges, and the one from 4.98 repeats the one from 1.98
    // to show that the cycle starts over.
    const Window windows[] = {
        {0.0f, 1.98f, 0}, {1.98f, 2.52f, 10}, {2.52f, 2.82f, 5}, {2.82f, 3.02f, 2},
        {3.02f, 4.98f, 0}, {4.98f, 5.52f, 10},
    };
    for (const Window& w : windows) EXPECT_NEAR(Highest(heights, w.from, w.to), w.highest, 0.05f) << w.from;
    // Entry 224 is the height at 2.25 s, a quarter of a second into the first hop.
    EXPECT_NEAR(heights[224], 10, 0.001f) << "the box waits at the top before coming back";
}

TEST(HourlyGiftButton, ASecondStartKeepsTheRunningHopAndAStopPutsTheBoxBackForGood) {
    HourlyButton b;
    b.button->StartMoveAnimation();
    b.Heights(1.5f);
    b.button->StartMoveAnimation();  // would rest two more seconds if it began again
    // After 1.5 s half a second of rest is left, so 0.6 to 0.9 s from here is 2.1 to 2.4 s of the
    // first cycle, where the box is at its top. A restarted cycle would still be resting.
    EXPECT_NEAR(Highest(b.Heights(1.0f), 0.6f, 0.9f), 10, 0.05f);
    b.button->StopMoveAnimation();
    // Compared without stepping a frame, so stopping itself has to move the box back.
    EXPECT_EQ(b.box->transform()->localPosition(), HourlyButton::kRest);
    b.button->StartMoveAnimation();
    // Four seconds outlast the rest and a whole cycle, so a hop that had started again would show
    // up here.
    const std::vector<float> after = b.Heights(4.0f);
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0) << "a stopped hop does not come back";
}

TEST(HourlyGiftButton, WithoutABoxNothingMoves) {
    Host::HeadlessDriver driver;
    auto* object = Host::GameObject::Create("Hourly Gift Button");
    auto* button = object->AddComponent<HourlyGiftButton>();
    button->StartMoveAnimation();
    button->StopMoveAnimation();
    driver.RunFrames(10, 0.1f);
    EXPECT_FALSE(button->MoveSequence().IsValid());
    Host::DestroyImmediate(object);
}

TEST(GiftButtons, TemplatesNameBothButtonsAndTheirFields) {
    // The components are named by type as text, the references are left null and the vector is
    // given as an array, so this covers the registration of both types and of the fields named
    // here.
    const char* text = R"({
      "name": "Hub",
      "children": [
        {"name": "Hourly", "components": [{"type": "HourlyGiftButton", "boxImage": null, "reminderIcon": null,
                                           "originBoxImagePosition": [1, 2, 0]}]},
        {"name": "Gift", "components": [{"type": "SubscriptionGiftButton", "reminderIcon": null}]}
      ]
    })";
    auto parsed = Host::Template::Parse("GiftButtonsTest", text);
    ASSERT_NE(parsed, nullptr);
    Host::HeadlessDriver driver;
    Host::GameObject* hub = Host::Instantiate(*parsed);
    ASSERT_NE(hub, nullptr);
    auto* hourly = hub->GetComponentInChildren<HourlyGiftButton>();
    ASSERT_NE(hourly, nullptr);
    EXPECT_EQ(hourly->originBoxImagePosition, (Host::Vector3{1, 2, 0}));
    EXPECT_NE(hub->GetComponentInChildren<SubscriptionGiftButton>(), nullptr);
    Host::DestroyImmediate(hub);
}

}  // namespace
}  // namespace Ironvale::Testing
