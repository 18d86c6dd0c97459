#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "host/core/Component.h"
#include "host/notify/NotificationSchedule.h"

namespace Host::Notify {

/// The notification layer as the game sees it: a component on a persistent object that creates,
/// schedules and cancels local notifications on the device's schedule (NotificationSchedule, file
/// "notifications.json" in the data folder unless SetFile chose another). The schedule is opened
/// when the component awakes. Main thread only.
class NotificationScheduler : public Component {
public:
    /// Where the next scheduler that awakes keeps its schedule (tests); empty for the default.
    static void SetFile(std::filesystem::path file);

    void RegisterChannel(const NotificationChannel& channel);
    /// A blank notification to fill in; none while the schedule is not open (before Awake).
    std::optional<Notification> CreateNotification() const;
    /// Schedules it (a pending one with the same id is replaced); returns its id, or nothing when
    /// the schedule is not open.
    std::optional<int> ScheduleNotification(const Notification& notification);
    /// Sets whether the device schedules the entry again after a restart.
    void SetReschedule(int id, bool reschedule);
    void CancelNotification(int id);

    /// The schedule, or null before Awake.
    const NotificationSchedule* Schedule() const { return schedule_.get(); }

protected:
    void Awake() override;

private:
    std::unique_ptr<NotificationSchedule> schedule_;
};

}  // namespace Host::Notify
