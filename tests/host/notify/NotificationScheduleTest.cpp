#include "host/notify/NotificationSchedule.h"

#include <fstream>

#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/core/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Host::Notify::Notification;
using Host::Notify::NotificationSchedule;
using Host::Notify::TimePoint;

const TimePoint kNow = TimePoint(std::chrono::hours(500000));

Notification Make(std::optional<int> id, std::string title, TimePoint due) {
    Notification n;
    n.id = id;
    n.title = std::move(title);
    n.body = "body";
    n.group = "reminder_channel1";
    n.deliveryTime = due;
    n.smallIcon = "icon_game";
    return n;
}

TEST(NotificationScheduleTest, SurvivesTheProcessAndDropsWhatWasDelivered) {
    Host::Testing::TempDir dir;
    auto file = dir / "notifications.json";
    {
        NotificationSchedule s(file, kNow);
        s.RegisterChannel({"game_channel0", "Game Alerts", "Game notifications"});
        s.Schedule(Make(1, "soon", kNow + 1h), true);
        s.Schedule(Make(5, "later", kNow + 24h));
    }
    NotificationSchedule reopened(file, kNow + 2h);  // the first one was shown meanwhile
    ASSERT_EQ(reopened.Channels().size(), 1u);
    EXPECT_EQ(reopened.Channels()[0].name, "Game Alerts");
    ASSERT_EQ(reopened.Pending().size(), 1u);
    EXPECT_EQ(reopened.Pending()[0].notification.title, "later");
    EXPECT_EQ(reopened.Pending()[0].notification.deliveryTime, kNow + 24h);
    EXPECT_FALSE(reopened.Pending()[0].reschedule);
}

TEST(NotificationScheduleTest, SameIdReplacesAndCancelRemovesOnlyItsOwn) {
    Host::Testing::TempDir dir;
    NotificationSchedule s(dir / "n.json", kNow);
    s.Schedule(Make(1, "first", kNow + 1h));
    s.Schedule(Make(7, "other", kNow + 1h));
    s.Schedule(Make(1, "second", kNow + 3h));
    ASSERT_EQ(s.Pending().size(), 2u);
    EXPECT_EQ(s.Find(1)->notification.title, "second");
    EXPECT_TRUE(s.Cancel(7));
    EXPECT_FALSE(s.Cancel(7));
    EXPECT_EQ(s.Pending().size(), 1u);
    EXPECT_TRUE(s.SetReschedule(1, true));
    EXPECT_TRUE(s.Find(1)->reschedule);
}

TEST(NotificationScheduleTest, ChoosesIdsWhenNoneIsGiven) {
    Host::Testing::TempDir dir;
    NotificationSchedule s(dir / "n.json", kNow);
    int a = s.Schedule(Make(std::nullopt, "a", kNow + 1h));
    int b = s.Schedule(Make(std::nullopt, "b", kNow + 1h));
    EXPECT_NE(a, b);
    EXPECT_EQ(s.Pending().size(), 2u);
    NotificationSchedule reopened(dir / "n.json", kNow);
    EXPECT_NE(reopened.Schedule(Make(std::nullopt, "c", kNow + 1h)), b);
}

TEST(NotificationScheduleTest, DamagedFileIsMovedAsideNotLost) {
    Host::Testing::TempDir dir;
    auto file = dir / "n.json";
    std::ofstream(file) << "{ not json";
    Host::LogCapture log;
    NotificationSchedule s(file, kNow);
    EXPECT_TRUE(s.Pending().empty());
    EXPECT_EQ(log.Count("is damaged"), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "n.json.corrupt"));
    s.Schedule(Make(1, "fresh", kNow + 1h));
    EXPECT_EQ(NotificationSchedule(file, kNow).Pending().size(), 1u);
}

}  // namespace
