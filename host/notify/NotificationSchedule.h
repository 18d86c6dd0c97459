#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Host::Notify {

using TimePoint = std::chrono::system_clock::time_point;

/// A channel (group) notifications are filed under, as the device's settings list them.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

/// A local notification: what the device shows at `deliveryTime` (UTC).
struct Notification {
    /// Chosen by the schedule when absent.
    std::optional<int> id;
    std::string title;
    std::string body;
    /// The channel id.
    std::string group;
    TimePoint deliveryTime{};
    std::string smallIcon;
    std::string largeIcon;
    std::optional<int> badgeNumber;
};

/// One scheduled entry.
struct PendingNotification {
    Notification notification;  // its id is always set
    /// Whether the device schedules it again after a restart of the device.
    bool reschedule = false;
};

/// The local stand-in for the device's notification scheduler: the channels and the pending
/// notifications, kept in a JSON file in the data folder so that what the game schedules outlives
/// the process, as on a phone. A notification whose delivery time has passed when the file is
/// loaded counts as delivered and is dropped; a stored delivery time outside 1970..2200 is read as
/// the nearer end (logged). A damaged file is moved aside ("<file>.corrupt", then "<file>-2.corrupt"
/// and so on: never over an earlier one; logged) and the schedule starts empty; when it cannot be
/// moved, the schedule goes on in memory and the file is left alone. A file that cannot be written
/// is logged and the schedule goes on in memory. Main thread only.
class NotificationSchedule {
public:
    /// Loads `file` when it exists; `now` decides what was delivered meanwhile.
    NotificationSchedule(std::filesystem::path file, TimePoint now);

    /// Adds or replaces (same id) a channel.
    void RegisterChannel(const NotificationChannel& channel);
    /// Schedules `notification`, replacing a pending one with the same id; returns its id.
    int Schedule(Notification notification, bool reschedule = false);
    /// Sets the reschedule flag of a pending entry; false when none has this id.
    bool SetReschedule(int id, bool reschedule);
    /// Cancels the pending notification with this id; false when none was pending.
    bool Cancel(int id);

    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    /// Pending entries in the order they were scheduled.
    const std::vector<PendingNotification>& Pending() const { return pending_; }
    const PendingNotification* Find(int id) const;
    const std::filesystem::path& File() const { return file_; }

private:
    void Load(TimePoint now);
    void Save() const;

    std::filesystem::path file_;
    std::vector<NotificationChannel> channels_;
    std::vector<PendingNotification> pending_;
    int nextId_ = 1000;  // ids the schedule chooses stay clear of the game's small fixed ones
    bool keepFile_ = false;  // a damaged file that could not be moved aside is never written over
};

}  // namespace Host::Notify
