#include "host/notify/NotificationSchedule.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "host/core/Log.h"

namespace Host::Notify {
namespace {

using Json = nlohmann::ordered_json;

int64_t ToSeconds(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

TimePoint FromSeconds(int64_t s) { return TimePoint(std::chrono::seconds(s)); }

Json ToJson(const PendingNotification& p) {
    const Notification& n = p.notification;
    Json j = {{"id", n.id.value_or(0)},           {"title", n.title},          {"body", n.body},
              {"group", n.group},                 {"delivery", ToSeconds(n.deliveryTime)},
              {"small_icon", n.smallIcon},        {"large_icon", n.largeIcon}, {"reschedule", p.reschedule}};
    if (n.badgeNumber) j["badge"] = *n.badgeNumber;
    return j;
}

PendingNotification FromJson(const Json& j) {
    PendingNotification p;
    Notification& n = p.notification;
    n.id = j.at("id").get<int>();
    n.title = j.at("title").get<std::string>();
    n.body = j.at("body").get<std::string>();
    n.group = j.at("group").get<std::string>();
    n.deliveryTime = FromSeconds(j.at("delivery").get<int64_t>());
    n.smallIcon = j.value("small_icon", "");
    n.largeIcon = j.value("large_icon", "");
    if (j.contains("badge")) n.badgeNumber = j.at("badge").get<int>();
    p.reschedule = j.value("reschedule", false);
    return p;
}

}  // namespace

NotificationSchedule::NotificationSchedule(std::filesystem::path file, TimePoint now) : file_(std::move(file)) {
    Load(now);
}

void NotificationSchedule::Load(TimePoint now) {
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        Json j = Json::parse(text.str());
        for (const Json& c : j.at("channels"))
            channels_.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                                 c.at("description").get<std::string>()});
        size_t delivered = 0;
        for (const Json& e : j.at("pending")) {
            PendingNotification p = FromJson(e);
            if (p.notification.deliveryTime <= now) {
                ++delivered;
                continue;
            }
            pending_.push_back(std::move(p));
        }
        nextId_ = std::max(nextId_, j.value("next_id", nextId_));
        if (delivered) Save();
    } catch (const std::exception& e) {
        channels_.clear();
        pending_.clear();
        std::filesystem::path aside = file_;
        aside += ".corrupt";
        std::filesystem::rename(file_, aside, error);
        Log::Errorf("[Notifications] {} is damaged ({}); moved to {} and starting empty", file_.string(), e.what(),
                    aside.string());
    }
}

void NotificationSchedule::Save() const {
    Json j;
    j["next_id"] = nextId_;
    j["channels"] = Json::array();
    for (auto& c : channels_) j["channels"].push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}});
    j["pending"] = Json::array();
    for (auto& p : pending_) j["pending"].push_back(ToJson(p));

    // Written beside and renamed over, so a crash mid-write never leaves half a file.
    std::filesystem::path temp = file_;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << '\n';
        if (!out) {
            Log::Errorf("[Notifications] cannot write {}; the schedule is kept in memory only", temp.string());
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, file_, error);
    if (error) Log::Errorf("[Notifications] cannot replace {}: {}", file_.string(), error.message());
}

void NotificationSchedule::RegisterChannel(const NotificationChannel& channel) {
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](auto& c) { return c.id == channel.id; });
    if (it != channels_.end())
        *it = channel;
    else
        channels_.push_back(channel);
    Save();
}

int NotificationSchedule::Schedule(Notification notification, bool reschedule) {
    if (!notification.id) notification.id = nextId_++;
    int id = *notification.id;
    std::erase_if(pending_, [id](auto& p) { return p.notification.id == id; });
    pending_.push_back({std::move(notification), reschedule});
    Save();
    return id;
}

bool NotificationSchedule::SetReschedule(int id, bool reschedule) {
    for (auto& p : pending_)
        if (p.notification.id == id) {
            p.reschedule = reschedule;
            Save();
            return true;
        }
    return false;
}

bool NotificationSchedule::Cancel(int id) {
    size_t removed = std::erase_if(pending_, [id](auto& p) { return p.notification.id == id; });
    if (removed) Save();
    return removed > 0;
}

const PendingNotification* NotificationSchedule::Find(int id) const {
    for (auto& p : pending_)
        if (p.notification.id == id) return &p;
    return nullptr;
}

}  // namespace Host::Notify
