/*
 * Schedules the game's local reminders through one static scheduler reference. Awake claims that
 * reference for the first live component, Start then registers the channels and renews the
 * retention reminder, and the static calls use the reference from then on. Each Add call turns its
 * delay into a duration and goes through Reminder, which picks and translates the texts, to
 * SendNotification, which fills in and schedules the notification. Cancelling works by the same
 * ids, so a caller must keep or recompute the id it scheduled with.
 */
#include "game/manager/NotificationManager.h"

#include <cstring>

#include "host/core/Clock.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/crypto/Md5.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(NotificationManager, "NotificationManager");

void NotificationManager::Awake() {
    // The first copy keeps the reference. Returning here matters because the code below would
    // otherwise point it at the scheduler of an object that is being destroyed.
    if (manager) {
        Host::Destroy(gameObject());
        return;
    }
    auto* scheduler = GetComponent<Host::Notify::NotificationScheduler>();
    if (!scheduler) {
        Host::Log::Error("[NotificationManager] no NotificationScheduler on " + name() + "; adding one");
        scheduler = gameObject()->AddComponent<Host::Notify::NotificationScheduler>();
    }
    manager = scheduler;
    // The root is kept, not just this object, so the parents above it survive a scene change as
    // well.
    Host::DontDestroyOnLoad(gameObject()->transform()->root()->gameObject());
}

void NotificationManager::Start() {
    // A copy that destroyed itself in Awake must not touch the live manager's schedule.
    if (IsDestroying() || manager.Get() != GetComponent<Host::Notify::NotificationScheduler>()) return;
    // The channels come before the first reminder, because RetentionReminder files its
    // notification under ReminderChannelId.
    manager->RegisterChannel({std::string(ChannelId), "Game Alerts", "Game notifications"});
    manager->RegisterChannel({std::string(NewsChannelId), "News", "News and Events"});
    manager->RegisterChannel({std::string(ReminderChannelId), "Reminders", "Reminder notifications"});
    // Cancelling before scheduling restarts the wait, so the 24 hours count from this start and
    // not from an earlier one.
    RemoveNotification(retention_id);
    RetentionReminder();
}

void NotificationManager::SendNotification(std::optional<int> id, std::string_view title, std::string_view body,
                                           TimePoint deliveryTime, std::optional<int> badgeNumber, bool reschedule,
                                           std::string_view channelId, std::string_view smallIcon,
                                           std::string_view largeIcon) {
    auto* scheduler = manager.Get();
    if (!scheduler) return;
    std::optional<Host::Notify::Notification> notification = scheduler->CreateNotification();
    if (!notification) return;
    notification->id = id;
    notification->title = title;
    notification->body = body;
    notification->group = channelId.empty() ? std::string(ChannelId) : std::string(channelId);
    notification->deliveryTime = deliveryTime;
    notification->smallIcon = smallIcon;
    notification->largeIcon = largeIcon;
    notification->badgeNumber = badgeNumber;
    // The flag is set on the id the scheduler returns, since the caller may have passed none. When
    // nothing was scheduled there is no id to mark.
    std::optional<int> scheduled = scheduler->ScheduleNotification(*notification);
    if (scheduled) scheduler->SetReschedule(*scheduled, reschedule);
}

void NotificationManager::Reminder(std::optional<int> id, std::chrono::system_clock::duration fromNow,
                                   std::string_view titleKey, std::string_view bodyKey1, std::string_view bodyKey2,
                                   std::string_view largeIcon) {
    // One of the two bodies is drawn at scheduling time, so the choice is fixed long before
    // delivery.
    std::string_view bodyKey = Host::Random::Default().Range(0, 2) == 0 ? bodyKey1 : bodyKey2;
    SendNotification(id, Host::I18n::Catalogue::Get(std::string(titleKey)), Host::I18n::Catalogue::Get(std::string(bodyKey)),
                     Host::WallClock::Current().UtcNow() + fromNow, std::nullopt, false, ReminderChannelId, ic_game,
                     largeIcon);
}

void NotificationManager::RetentionReminder() {
    Reminder(retention_id, std::chrono::hours(24), "retention_title_noti", "retention_content_noti",
             "retention_content2_noti", ic_retention);
}

void NotificationManager::AddUpgradeNotification(int id, double hours) {
    // Fractions of an hour count: 1.5 becomes 5400 seconds before the cast to clock ticks, which
    // drops any remainder smaller than a tick.
    auto fromNow = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double, std::ratio<3600>>(hours));
    Reminder(id, fromNow, "upgrade_title_noti", "upgrade_content_noti", "upgrade_content2_noti", ic_upgrade);
}

void NotificationManager::AddHourlyGiftNotification(double minutes) {
    auto fromNow = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double, std::ratio<60>>(minutes));
    Reminder(hourly_id, fromNow, "hourly_title_noti", "hourly_content_noti", "hourly_content2_noti", ic_hourly);
}

void NotificationManager::AddSubscriptionResetNotification() {
    Reminder(subscription_id, std::chrono::hours(12), "sub_title_noti", "sub_content_noti", "sub_content2_noti",
             ic_subscription);
}

void NotificationManager::RemoveNotification(int id) {
    if (auto* scheduler = manager.Get()) scheduler->CancelNotification(id);
}

int32_t NotificationManager::HashString(std::string_view content) {
    // The digest depends on the text alone, so a later run computes the same id and can cancel
    // what an earlier one scheduled.
    std::array<uint8_t, 16> digest = Host::Crypto::Md5(content);
    uint32_t bits = uint32_t(digest[0]) | uint32_t(digest[1]) << 8 | uint32_t(digest[2]) << 16 | uint32_t(digest[3]) << 24;
    int32_t id;
    // Copying the bits keeps the full range, negative ids included: bytes 01 00 00 80 give
    // 0x80000001, which is -2147483647.
    std::memcpy(&id, &bits, sizeof id);
    return id;
}
