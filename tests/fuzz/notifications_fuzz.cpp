// libFuzzer target for the notifications file (notifications.json in the data folder).
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target notifications_fuzz
//   ./build/fuzz/tests/fuzz/notifications_fuzz -max_len=262144 <scratch folder>
//   tests/fuzz/corpus/notifications
//
// Any text must load (or be moved aside as damaged) without crashing. What loads holds only
// notifications due after now, each with an id; after a change the schedule writes a file that reads
// back to the same channels and pending notifications, and a damaged file is never lost.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/core/Log.h"
#include "host/notify/NotificationSchedule.h"

namespace {

using namespace std::chrono_literals;
using Host::Notify::NotificationSchedule;

const Host::Notify::TimePoint kNow = Host::Notify::TimePoint(std::chrono::hours(480000));  // 2024-10

bool SameEntries(const NotificationSchedule& a, const NotificationSchedule& b) {
    if (a.Channels().size() != b.Channels().size() || a.Pending().size() != b.Pending().size()) return false;
    for (size_t i = 0; i < a.Channels().size(); ++i) {
        const auto &x = a.Channels()[i], &y = b.Channels()[i];
        if (x.id != y.id || x.name != y.name || x.description != y.description) return false;
    }
    for (size_t i = 0; i < a.Pending().size(); ++i) {
        const auto &x = a.Pending()[i], &y = b.Pending()[i];
        const auto &n = x.notification, &m = y.notification;
        if (n.id != m.id || n.title != m.title || n.body != m.body || n.group != m.group ||
            n.deliveryTime != m.deliveryTime || n.smallIcon != m.smallIcon || n.largeIcon != m.largeIcon ||
            n.badgeNumber != m.badgeNumber || x.reschedule != y.reschedule)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ironvale-notifications-fuzz-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "notifications.json";
    std::ofstream(file, std::ios::binary) << std::string(reinterpret_cast<const char*>(data), size);

    NotificationSchedule schedule(file, kNow);
    for (const auto& p : schedule.Pending())
        if (!p.notification.id || p.notification.deliveryTime <= kNow) std::abort();
    const bool damaged = std::filesystem::exists(dir / "notifications.json.corrupt");
    if (damaged && (!schedule.Pending().empty() || !schedule.Channels().empty())) std::abort();

    // A change writes the file; it must read back as what is held.
    Host::Notify::Notification n;
    n.title = "fuzz";
    n.deliveryTime = kNow + 1h;
    const int id = schedule.Schedule(n);
    if (!schedule.Find(id)) std::abort();
    NotificationSchedule reread(file, kNow);
    if (!SameEntries(schedule, reread)) std::abort();
    if (damaged && !std::filesystem::exists(dir / "notifications.json.corrupt")) std::abort();
    schedule.Cancel(id);
    return 0;
}
