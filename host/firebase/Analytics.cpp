/*
 * Records analytics events and crash-log messages as lines in local files under Folder(). Both
 * classes check the current settings first and drop the entry when their service is absent; events
 * are also dropped while collection is disabled. What remains is stamped with UTC time and passed
 * to AppendLine, which serializes writers with one mutex.
 */
#include "host/firebase/Analytics.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "host/core/Clock.h"
#include "host/core/Log.h"
#include "host/firebase/Firebase.h"
#include "host/json/Json.h"

namespace Host::Firebase {
namespace {

struct Files {
    std::mutex mutex;
    std::set<std::string> failed;  // files whose failure was already logged
};

Files& Appender() {
    // Never deleted, so code that logs during static destruction still finds a live mutex.
    static Files* files = new Files();
    return *files;
}

// One line, appended and flushed before returning, so a crash right after loses nothing.
void AppendLine(const char* fileName, const std::string& line) {
    const std::filesystem::path file = Folder() / fileName;
    Files& f = Appender();
    // Covers both the write and the failed set, so lines from different threads do not interleave.
    std::lock_guard lock(f.mutex);
    std::ofstream out(file, std::ios::app);
    out << line << '\n';
    out.flush();
    // insert reports true only the first time a path is added, so a file that keeps failing is
    // logged once.
    if (!out && f.failed.insert(file.string()).second)
        Host::Log::Errorf("[firebase] cannot write {}; its entries are dropped", file.string());
}

std::string UtcText() {
    const auto now = std::chrono::floor<std::chrono::milliseconds>(WallClock::Current().UtcNow());
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    // The fraction is the remainder after whole seconds, padded to three digits: 7 ms is written
    // as ".007".
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", seconds, (now - seconds).count());
}

std::atomic<bool> gCollectionEnabled{true};
std::atomic<int64_t> gSessionTimeoutMs{30 * 60 * 1000};

}  // namespace

bool Analytics::IsPresent() { return CurrentSettings().app && CurrentSettings().analytics; }

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) { gCollectionEnabled = enabled; }

void Analytics::SetSessionTimeoutDuration(std::chrono::milliseconds duration) { gSessionTimeoutMs = duration.count(); }

std::chrono::milliseconds Analytics::SessionTimeoutDuration() { return std::chrono::milliseconds(gSessionTimeoutMs); }

void Analytics::LogEvent(std::string_view name) { LogEvent(name, {}); }

void Analytics::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    if (!IsPresent() || !gCollectionEnabled) return;
    Json::OrderedJson line;
    line["time"] = UtcText();
    line["name"] = std::string(name);
    Json::OrderedJson params = Json::OrderedJson::object();
    for (const Parameter& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    line["parameters"] = std::move(params);
    AppendLine("analytics.jsonl", Json::Dump(line));
}

bool Crashlytics::IsPresent() { return CurrentSettings().app && CurrentSettings().crashlytics; }

void Crashlytics::Log(std::string_view message) {
    if (!IsPresent()) return;
    std::string text(message);
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';  // one entry, one line
    AppendLine("crashlytics.log", UtcText() + " " + text);
}

}  // namespace Host::Firebase
