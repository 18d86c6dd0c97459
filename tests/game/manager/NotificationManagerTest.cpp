/*
 * Checks which reminders NotificationManager plans: their ids, delivery times, channels and texts.
 * The fixture fixes the wall clock, the random source, the language and the schedule file, so a
 * launch always plans the same things. Launch() creates the object with its scheduler and manager
 * and runs two frames, after which tests call the static methods and read the result through
 * Manager()->Schedule(). Because the schedule file outlives a driver, two launches in one test act
 * like two runs of the game.
 */
#include "game/manager/NotificationManager.h"

#include <gtest/gtest.h>

#include "host/core/Clock.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/i18n/Catalogue.h"

namespace {

using namespace std::chrono_literals;
using Host::Notify::NotificationScheduler;

// 480000 hours are exactly 20000 days, so the launch falls on a day boundary and the offsets below
// are easy to read.
const Host::WallClock::TimePoint kLaunch = Host::WallClock::TimePoint(std::chrono::hours(480000));

class NotificationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<Host::FakeWallClock>(kLaunch);
        // The clock and the random source are process-wide; each setter returns the one it
        // replaces, which TearDown puts back.
        previousClock = Host::WallClock::SetCurrent(clock);
        previousRandom = Host::Random::SetDefault(std::make_shared<Host::Random>(7));
        NotificationScheduler::SetFile(dir / "notifications.json");
        Host::I18n::Catalogue::Reset();
    }
    void TearDown() override {
        NotificationScheduler::SetFile({});
        Host::WallClock::SetCurrent(previousClock);
        Host::Random::SetDefault(previousRandom);
    }

    /// One launch of the game: the first scene's object with the manager and its scheduler.
    void Launch(Host::HeadlessDriver& driver) {
        auto* go = Host::GameObject::Create("Notifications");
        go->AddComponent<NotificationScheduler>();
        go->AddComponent<NotificationManager>();
        driver.RunFrames(2);
    }

    Host::Testing::TempDir dir;
    std::shared_ptr<Host::FakeWallClock> clock;
    std::shared_ptr<const Host::WallClock> previousClock;
    std::shared_ptr<Host::Random> previousRandom;
};

TEST_F(NotificationManagerTest, EachLaunchLeavesOneRetentionReminderADayAfterIt) {
    {
        // The block ends this driver before the second launch, so what remains of the first launch
        // is what the schedule file holds.
        Host::HeadlessDriver driver;
        Launch(driver);
    }
    clock->Advance(5h);
    Host::HeadlessDriver driver;
    Launch(driver);
    const auto* schedule = NotificationManager::Manager()->Schedule();
    // The reminder has a fixed id, so the second launch replaces the one from the first instead of
    // adding to it.
    ASSERT_EQ(schedule->Pending().size(), 1u);
    const auto& retention = schedule->Pending()[0].notification;
    EXPECT_EQ(retention.id, NotificationManager::retention_id);
    // Counted from the second launch: 5 h + 24 h, so 29 h after the first one.
    EXPECT_EQ(retention.deliveryTime, kLaunch + 5h + 24h);
    EXPECT_EQ(retention.group, "reminder_channel1");
    EXPECT_EQ(retention.smallIcon, "icon_game");
    EXPECT_EQ(retention.largeIcon, "icon_retention");
    EXPECT_EQ(retention.title, "Your army is waiting!");  // translated from "retention_title_noti"
    // The body is one of two texts, so either is accepted and the test does not depend on the
    // seed.
    EXPECT_TRUE(retention.body == Host::I18n::Catalogue::Get("retention_content_noti") ||
                retention.body == Host::I18n::Catalogue::Get("retention_content2_noti"));
    EXPECT_EQ(schedule->Channels().size(), 3u);
}

TEST_F(NotificationManagerTest, UpgradeRemindersAreKeyedByTheirTextAndCancelledAlone) {
    Host::HeadlessDriver driver;
    Launch(driver);
    int sword = NotificationManager::HashString("Sword0");
    int archer = NotificationManager::HashString("Archer2");
    EXPECT_EQ(sword, NotificationManager::HashString("Sword0"));
    EXPECT_NE(sword, archer);
    NotificationManager::AddUpgradeNotification(sword, 2);
    // The delay is in hours and may be a fraction: 0.5 is due 30 minutes after launch.
    NotificationManager::AddUpgradeNotification(archer, 0.5);
    // Cancelling goes by id alone, so the archer reminder planned in between has to survive.
    NotificationManager::RemoveNotification(sword);
    const auto* schedule = NotificationManager::Manager()->Schedule();
    EXPECT_EQ(schedule->Find(sword), nullptr);
    ASSERT_NE(schedule->Find(archer), nullptr);
    EXPECT_EQ(schedule->Find(archer)->notification.deliveryTime, kLaunch + 30min);
}

TEST_F(NotificationManagerTest, HashStringReadsTheDigestLittleEndian) {
    // MD5("abc") begins 90 01 50 98.
    EXPECT_EQ(NotificationManager::HashString("abc"), static_cast<int32_t>(0x98500190u));
}

TEST_F(NotificationManagerTest, FixedIdsReplaceAndEmptyChannelsFallBackToGameAlerts) {
    Host::HeadlessDriver driver;
    Launch(driver);
    NotificationManager::AddHourlyGiftNotification(60);
    // Same id as the call before it, so the 90-minute reminder takes the place of the 60-minute
    // one.
    NotificationManager::AddHourlyGiftNotification(90);
    NotificationManager::AddSubscriptionResetNotification();
    // The empty text after the flag is the channel, which falls back to "game_channel0"; the 3 is
    // the badge number and `true` asks for rescheduling.
    NotificationManager::SendNotification(77, "t", "b", kLaunch + 1h, 3, true, "", "icon_game", "");
    const auto* schedule = NotificationManager::Manager()->Schedule();
    EXPECT_EQ(schedule->Find(NotificationManager::hourly_id)->notification.deliveryTime, kLaunch + 90min);
    EXPECT_EQ(schedule->Find(NotificationManager::subscription_id)->notification.deliveryTime, kLaunch + 12h);
    const auto* custom = schedule->Find(77);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->notification.group, "game_channel0");
    EXPECT_EQ(custom->notification.badgeNumber, 3);
    EXPECT_TRUE(custom->reschedule);
}

TEST_F(NotificationManagerTest, ASecondManagerDestroysItsOwnObject) {
    Host::HeadlessDriver driver;
    Launch(driver);
    auto* first = NotificationManager::Manager();
    auto* copy = Host::GameObject::Create("Copy");
    copy->AddComponent<NotificationScheduler>();
    copy->AddComponent<NotificationManager>();
    // A reference that turns empty once the object is destroyed. The raw `copy` pointer must not
    // be used after the frames below.
    Host::Ref<Host::GameObject> copyRef(copy);
    driver.RunFrames(2);
    EXPECT_FALSE(copyRef);
    EXPECT_EQ(NotificationManager::Manager(), first);
    // The second manager leaves the first one's schedule as it was, with its single retention
    // reminder.
    EXPECT_EQ(first->Schedule()->Pending().size(), 1u);
}

TEST_F(NotificationManagerTest, NothingHappensWithoutAManager) {
    Host::HeadlessDriver driver;
    EXPECT_EQ(NotificationManager::Manager(), nullptr);
    // There is nothing to compare afterwards; the test passes if both calls return without a
    // manager to act on.
    NotificationManager::RetentionReminder();
    NotificationManager::RemoveNotification(1);
}

}  // namespace
