/*
 * Checks the notification schedule against real files in a temporary folder: what it writes, what
 * a second schedule reads back, and what becomes of a file it cannot use. The current time is
 * passed to the constructor, and entries due before it are dropped on loading, so a test lets time
 * pass by reopening the file with a later time. A file can be reopened while the first schedule is
 * still alive, because Schedule has already written its entry.
 */
#include "host/notify/NotificationSchedule.h"

#include <fstream>
#include <iterator>
#include <optional>

#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/core/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Host::Notify::Notification;
using Host::Notify::NotificationSchedule;
using Host::Notify::TimePoint;

// A fixed time, 500000 h * 3600 = 1,800,000,000 seconds after the epoch, so no result depends on
// the machine's clock.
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
        // The flag given here does not keep the entry: due after one hour, it is gone when the
        // file is opened two hours on.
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
    // Id 1 is taken, so this replaces "first" with its title and time; three calls leave two
    // entries, 1 and 7.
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
    // `s` is still open, so this reads what Schedule has already put in the file. The id chosen
    // next must differ from `b`, which is still pending there.
    NotificationSchedule reopened(dir / "n.json", kNow);
    EXPECT_NE(reopened.Schedule(Make(std::nullopt, "c", kNow + 1h)), b);
}

TEST(NotificationScheduleTest, DamagedFileIsMovedAsideNotLost) {
    Host::Testing::TempDir dir;
    auto file = dir / "n.json";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the schedule opens it.
    std::ofstream(file) << "{ not json";
    Host::LogCapture log;
    NotificationSchedule s(file, kNow);
    EXPECT_TRUE(s.Pending().empty());
    EXPECT_EQ(log.Count("is damaged"), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "n.json.corrupt"));
    s.Schedule(Make(1, "fresh", kNow + 1h));
    EXPECT_EQ(NotificationSchedule(file, kNow).Pending().size(), 1u);
}

TEST(NotificationScheduleTest, EveryDamagedFileIsKeptUnderANameOfItsOwn) {
    Host::Testing::TempDir dir;
    auto file = dir / "n.json";
    // Three kinds of damage: text that is not JSON, an entry whose id is a string, and JSON whose
    // top level is an array.
    const char* damaged[] = {"{ not json", R"({"channels":[],"pending":[{"id":"one"}]})", "[1,2,3]"};
    for (const char* text : damaged) {
        std::ofstream(file) << text;
        Host::LogCapture log;
        NotificationSchedule s(file, kNow);
        EXPECT_TRUE(s.Pending().empty()) << text;
        EXPECT_EQ(log.Count("is damaged"), 1) << text;
        s.Schedule(Make(1, "fresh", kNow + 1h));  // the fresh schedule writes over the file only
    }
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(dir / "n.json.corrupt"), damaged[0]);
    // Later names count from 2, so the copy from the first round is not overwritten.
    EXPECT_EQ(read(dir / "n.json-2.corrupt"), damaged[1]);
    EXPECT_EQ(read(dir / "n.json-3.corrupt"), damaged[2]);
    EXPECT_EQ(NotificationSchedule(file, kNow).Pending().size(), 1u);
}

TEST(NotificationScheduleTest, NumbersOutOfRangeAreClampedOrRefusedNeverOverflowed) {
    // Each entry as the file holds it; `due` is the delivery time read (seconds since 1970), or
    // nothing when the whole file is refused as damaged.
    const int64_t latest = 7'258'118'400;  // 2200-01-01
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(kNow.time_since_epoch()).count();
    const struct {
        const char* name;
        std::string entry;
        std::optional<int64_t> due;
        // Lines logged as warnings. A clamped time logs one and a refused file none, which tells
        // the two apart when `due` is empty.
        int warnings;
    } cases[] = {
        {"in range", R"({"id":1,"title":"t","body":"b","group":"g","delivery":)" + std::to_string(now + 60) + "}",
         now + 60, 0},
        {"largest 64-bit", R"({"id":1,"title":"t","body":"b","group":"g","delivery":9223372036854775807})", latest,
         1},
        {"past the clock's range", R"({"id":1,"title":"t","body":"b","group":"g","delivery":9300000000000})",
         latest, 1},
        {"smallest 64-bit (delivered)",
         R"({"id":1,"title":"t","body":"b","group":"g","delivery":-9223372036854775808})", std::nullopt, 1},
        {"beyond 64 bits", R"({"id":1,"title":"t","body":"b","group":"g","delivery":1e30})", std::nullopt, 0},
        {"id beyond int", R"({"id":4294967296,"title":"t","body":"b","group":"g","delivery":1})", std::nullopt, 0},
        {"fractional badge", R"({"id":1,"title":"t","body":"b","group":"g","delivery":1,"badge":1e300})",
         std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host::Testing::TempDir dir;
        auto file = dir / "n.json";
        std::ofstream(file) << R"({"next_id":1000,"channels":[],"pending":[)" << c.entry << "]}";
        Host::LogCapture log;
        NotificationSchedule s(file, kNow);
        // The largest 64-bit value and 9300000000000 are both clamped to `latest` and stay
        // pending. The smallest is clamped too, but to a time before `now`, so it is dropped as
        // delivered.
        if (c.due && *c.due > now) {
            ASSERT_EQ(s.Pending().size(), 1u);
            EXPECT_EQ(s.Pending()[0].notification.deliveryTime, Host::Notify::TimePoint(std::chrono::seconds(*c.due)));
        } else {
            EXPECT_TRUE(s.Pending().empty());
        }
        EXPECT_EQ(log.Count(Host::LogLevel::Warning), c.warnings);
        // Refused means neither a time nor a warning: the delivery 1e30, the id 4294967296 (2^32,
        // which would become 0 if cut to 32 bits) and the badge 1e300. Only then is the file moved
        // aside; clamping leaves it in place.
        const bool refused = !c.due && c.warnings == 0;
        EXPECT_EQ(std::filesystem::exists(dir / "n.json.corrupt"), refused);
    }
}

TEST(NotificationScheduleTest, ChosenIdsStartOverAtTheTopOfTheRange) {
    Host::Testing::TempDir dir;
    auto file = dir / "n.json";
    std::ofstream(file) << R"({"next_id":2147483647,"channels":[],"pending":[]})";
    NotificationSchedule s(file, kNow);
    // 2147483647 is the largest 32-bit int, so counting on would overflow; the next id is 1000
    // instead.
    EXPECT_EQ(s.Schedule(Make(std::nullopt, "last", kNow + 1h)), 2147483647);
    EXPECT_EQ(s.Schedule(Make(std::nullopt, "again", kNow + 1h)), 1000);
}

}  // namespace
