/*
 * Keeps notification channels and pending notifications in memory and mirrors them to one JSON
 * file. The constructor loads that file once, dropping entries whose delivery time has already
 * come. Each later change edits the lists and then calls Save, which rewrites the whole file. A
 * file that cannot be parsed is moved aside and the schedule starts empty; if even the move fails,
 * keepFile_ turns Save into a no-op for the rest of the object's life.
 */
#include "host/notify/NotificationSchedule.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "host/core/Log.h"
#include "host/json/Json.h"

namespace Host::Notify {
namespace {

using Json = Host::Json::OrderedJson;

// Stored delivery times are kept to 1970..2200: any second count in the file converts to the
// clock's nanoseconds without overflow, and so does any difference with now.
constexpr int64_t kLatestDelivery = 7'258'118'400;  // 2200-01-01 00:00:00 UTC

// The cast drops the fraction of a second, so a time of 10.9 s is stored as 10 and comes back
// slightly earlier after a reload.
int64_t ToSeconds(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

TimePoint FromSeconds(int64_t s) { return TimePoint(std::chrono::seconds(s)); }

// A whole number that fits T; anything else makes the file unreadable (never a narrowing cast).
template <typename T>
T Whole(const Json& j, const char* key) {
    const Json& v = j.at(key);
    if (!v.is_number_integer()) throw std::runtime_error(fmt::format("\"{}\" is not a whole number", key));
    const int64_t n = v.get<int64_t>();
    // With T = int, 2147483647 passes and 3000000000 throws. With T = int64_t the bounds are those
    // of n itself, so this check lets every n through.
    if (n < int64_t(std::numeric_limits<T>::min()) || n > int64_t(std::numeric_limits<T>::max()))
        throw std::runtime_error(fmt::format("\"{}\" is out of range ({})", key, n));
    return T(n);
}

Json ToJson(const PendingNotification& p) {
    const Notification& n = p.notification;
    // Schedule fills in an id before it stores an entry, so the 0 is only a fallback for an empty
    // optional.
    Json j = {{"id", n.id.value_or(0)},           {"title", n.title},          {"body", n.body},
              {"group", n.group},                 {"delivery", ToSeconds(n.deliveryTime)},
              {"small_icon", n.smallIcon},        {"large_icon", n.largeIcon}, {"reschedule", p.reschedule}};
    // The key is left out when there is no badge number, so that "not set" and 0 stay different
    // after a reload.
    if (n.badgeNumber) j["badge"] = *n.badgeNumber;
    return j;
}

// Keys read with at() are required: a missing one throws, and Load then treats the whole file as
// damaged, not just this entry. The icons, badge and reschedule flag may be absent.
PendingNotification FromJson(const Json& j) {
    PendingNotification p;
    Notification& n = p.notification;
    n.id = Whole<int>(j, "id");
    n.title = j.at("title").get<std::string>();
    n.body = j.at("body").get<std::string>();
    n.group = j.at("group").get<std::string>();
    const int64_t delivery = Whole<int64_t>(j, "delivery");
    // For example, -5 becomes 0 and 9000000000 becomes 7258118400. An odd time is corrected and
    // logged rather than rejected, so one bad value does not cost the other entries.
    const int64_t kept = std::clamp<int64_t>(delivery, 0, kLatestDelivery);
    if (kept != delivery)
        Log::Warningf("[Notifications] notification {} has the delivery time {}, outside 1970..2200; read as {}",
                      *n.id, delivery, kept);
    n.deliveryTime = FromSeconds(kept);
    n.smallIcon = j.value("small_icon", "");
    n.largeIcon = j.value("large_icon", "");
    if (j.contains("badge")) n.badgeNumber = Whole<int>(j, "badge");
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
        const Json j = Host::Json::Parse(text.str());
        for (const Json& c : j.at("channels"))
            channels_.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                                 c.at("description").get<std::string>()});
        size_t delivered = 0;
        for (const Json& e : j.at("pending")) {
            PendingNotification p = FromJson(e);
            // An entry due exactly now counts as delivered too.
            if (p.notification.deliveryTime <= now) {
                ++delivered;
                continue;
            }
            pending_.push_back(std::move(p));
        }
        // Taking the larger value means the file can raise the counter but never lower it.
        if (j.contains("next_id")) nextId_ = std::max(nextId_, Whole<int>(j, "next_id"));
        // Rewrites the file only if something was dropped, so that delivered entries do not stay
        // in it.
        if (delivered) Save();
    } catch (const std::exception& e) {
        // The exception may come halfway through the file, so whatever was already read is
        // discarded along with the counter.
        channels_.clear();
        pending_.clear();
        nextId_ = 1000;
        // Every damaged file gets a name of its own: an earlier copy is never replaced.
        std::filesystem::path aside = file_.string() + ".corrupt";
        // The first copy is named with ".corrupt", the next ones with "-2.corrupt", "-3.corrupt"
        // and so on, until a free name is found.
        for (int n = 2; std::filesystem::exists(aside, error); ++n)
            aside = file_.string() + "-" + std::to_string(n) + ".corrupt";
        std::filesystem::rename(file_, aside, error);
        if (error) {
            // Writing now would destroy the only copy: this run keeps the schedule in memory.
            keepFile_ = true;
            Log::Errorf("[Notifications] {} is damaged ({}) and cannot be moved aside ({}); starting empty, "
                        "in memory only",
                        file_.string(), Host::Json::Excerpt(e.what()), error.message());
            return;
        }
        Log::Errorf("[Notifications] {} is damaged ({}); moved to {} and starting empty", file_.string(),
                    Host::Json::Excerpt(e.what()), aside.string());
    }
}

void NotificationSchedule::Save() const {
    if (keepFile_) return;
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
        // The stream lives in its own block so that it is closed before the rename; Windows can
        // refuse to rename an open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << '\n';
        if (!out) {
            Log::Errorf("[Notifications] cannot write {}; the schedule is kept in memory only", temp.string());
            return;
        }
    }
    std::error_code error;
    // If this fails, the previous file stays in place and the lists in memory remain ahead of it.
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

// Returns the id the notification is stored under: the caller's own, or the next from the counter.
// The counter is saved with the lists, so numbering continues after a restart.
int NotificationSchedule::Schedule(Notification notification, bool reschedule) {
    if (!notification.id) {
        notification.id = nextId_;
        // A stored next id may sit at the top of the range; the count starts over rather than overflow.
        nextId_ = nextId_ == std::numeric_limits<int>::max() ? 1000 : nextId_ + 1;
    }
    // Copied out first, because the notification is moved into the list below.
    int id = *notification.id;
    // An id is pending at most once after this call: scheduling it again replaces the earlier
    // entry and puts the new one at the end.
    std::erase_if(pending_, [id](auto& p) { return p.notification.id == id; });
    pending_.push_back({std::move(notification), reschedule});
    Save();
    return id;
}

// Returns false, without writing the file, when the id is not pending.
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

// The pointer refers to the entry inside pending_, so use it before the next Schedule or Cancel,
// which may move or erase that entry. Null means the id is not pending.
const PendingNotification* NotificationSchedule::Find(int id) const {
    for (auto& p : pending_)
        if (p.notification.id == id) return &p;
    return nullptr;
}

}  // namespace Host::Notify
