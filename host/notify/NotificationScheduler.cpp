/*
 * Opens a schedule file when the component awakes and passes calls on to it. Until then schedule_
 * is null, so the calls here that return something give an empty optional and the others do
 * nothing.
 */
#include "host/notify/NotificationScheduler.h"

#include "host/core/Clock.h"
#include "host/core/Paths.h"
#include "host/scene/ComponentRegistry.h"

namespace Host::Notify {
namespace {

std::filesystem::path& FileOverride() {
    static std::filesystem::path file;
    return file;
}

}  // namespace

HOST_REGISTER_COMPONENT(NotificationScheduler, "NotificationScheduler");

// The path is read in Awake and stays set for later schedulers until SetFile is called again; a
// schedule already open keeps its file.
void NotificationScheduler::SetFile(std::filesystem::path file) { FileOverride() = std::move(file); }

void NotificationScheduler::Awake() {
    std::filesystem::path file = FileOverride().empty() ? Paths::DataDir() / "notifications.json" : FileOverride();
    schedule_ = std::make_unique<NotificationSchedule>(file, WallClock::Current().UtcNow());
}

void NotificationScheduler::RegisterChannel(const NotificationChannel& channel) {
    if (schedule_) schedule_->RegisterChannel(channel);
}

std::optional<Notification> NotificationScheduler::CreateNotification() const {
    if (!schedule_) return std::nullopt;
    return Notification{};
}

std::optional<int> NotificationScheduler::ScheduleNotification(const Notification& notification) {
    if (!schedule_) return std::nullopt;
    // The id matters to a caller that set none, since the schedule then chooses it.
    return schedule_->Schedule(notification);
}

void NotificationScheduler::SetReschedule(int id, bool reschedule) {
    if (schedule_) schedule_->SetReschedule(id, reschedule);
}

void NotificationScheduler::CancelNotification(int id) {
    if (schedule_) schedule_->Cancel(id);
}

}  // namespace Host::Notify
