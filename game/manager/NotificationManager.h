#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/core/Component.h"
#include "host/notify/NotificationScheduler.h"

/// The game's local reminders (retention, finished upgrade, hourly gift, gift-track reset). One
/// component on a persistent object of the first scene, beside a Host::Notify::NotificationScheduler;
/// a second copy destroys its own object. Everything else calls the static operations, which do
/// nothing while no scheduler is up. Titles and bodies are translated when scheduled. Main thread only.
class NotificationManager : public Host::Component {
public:
    using TimePoint = Host::Notify::TimePoint;

    static constexpr std::string_view ChannelId = "game_channel0";
    static constexpr std::string_view ReminderChannelId = "reminder_channel1";
    static constexpr std::string_view NewsChannelId = "news_channel2";

    static constexpr int retention_id = 1;
    static constexpr int subscription_id = 4;
    static constexpr int hourly_id = 5;

    static constexpr std::string_view ic_game = "icon_game";
    static constexpr std::string_view ic_upgrade = "icon_upgrade";
    static constexpr std::string_view ic_hourly = "icon_hourly";
    static constexpr std::string_view ic_subscription = "icon_subscription";
    static constexpr std::string_view ic_retention = "icon_retention";

    /// The scheduler of the one live manager, or null.
    static Host::Notify::NotificationScheduler* Manager() { return manager.Get(); }

    /// Schedules one notification (an empty channel files it under "game_channel0"); nothing when
    /// the scheduler gives no notification.
    static void SendNotification(std::optional<int> id, std::string_view title, std::string_view body,
                                 TimePoint deliveryTime, std::optional<int> badgeNumber, bool reschedule,
                                 std::string_view channelId, std::string_view smallIcon, std::string_view largeIcon);
    /// Come back tomorrow: 24 hours from now, id 1.
    static void RetentionReminder();
    /// A timed upgrade finishes `hours` from now; `id` from HashString of the unit and skill.
    static void AddUpgradeNotification(int id, double hours);
    /// The hourly gift is ready again `minutes` from now, id 5.
    static void AddHourlyGiftNotification(double minutes);
    /// The gift track resets 12 hours from now, id 4.
    static void AddSubscriptionResetNotification();
    static void RemoveNotification(int id);
    /// The id for a text: the first four bytes of its MD5 digest as a little-endian int32.
    static int32_t HashString(std::string_view content);

protected:
    void Awake() override;
    void Start() override;

private:
    static void Reminder(std::optional<int> id, std::chrono::system_clock::duration fromNow, std::string_view titleKey,
                         std::string_view bodyKey1, std::string_view bodyKey2, std::string_view largeIcon);

    static inline Host::Ref<Host::Notify::NotificationScheduler> manager;
};
