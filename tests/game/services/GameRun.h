#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/launcher/Launcher.h"
#include "tests/game/launcher/LaunchKit.h"
#include "game/manager/ServiceUtils.h"
#include "host/core/Clock.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/firebase/Firebase.h"
#include "host/i18n/Catalogue.h"
#include "host/json/Json.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/notify/NotificationScheduler.h"
#include "host/prefs/Preferences.h"
#include "host/render/Screen.h"
#include "host/scene/SceneManager.h"
#include "host/ui/EventSystem.h"

namespace Ironvale::Testing {

using namespace std::chrono_literals;

/// 2024-03-10 12:00:00 UTC.
inline const Host::WallClock::TimePoint kRunStart = std::chrono::sys_days(std::chrono::year(2024) / 3 / 10) + 12h;

namespace Detail {
/// What a run sets before the launch and puts back after it: the wall clock, the SDK stand-in's files, a quiet console.
class RunSettings {
public:
    RunSettings(const std::filesystem::path& data, std::shared_ptr<Host::FakeWallClock> clock,
                Host::Firebase::Settings firebase)
        : clock_(std::move(clock)) {
        Host::Log::SetConsoleEnabled(false);
        previousClock_ = Host::WallClock::SetCurrent(clock_);
        firebase.folder = data;
        Host::Firebase::Configure(firebase);
    }
    ~RunSettings() {
        Host::Firebase::Configure({});
        Host::WallClock::SetCurrent(previousClock_);
        Host::Log::SetConsoleEnabled(true);
    }
    RunSettings(const RunSettings&) = delete;
    RunSettings& operator=(const RunSettings&) = delete;

private:
    std::shared_ptr<Host::FakeWallClock> clock_;
    std::shared_ptr<const Host::WallClock> previousClock_;
};
}  // namespace Detail

/// One launch of the game from its first scene, headless, on a data folder, with the SDK stand-in's
/// files in that folder and the wall clock `clock` (the caller may move it between launches).
class GameRun : private Detail::RunSettings, public Launch {
public:
    GameRun(const std::filesystem::path& data, std::shared_ptr<Host::FakeWallClock> clock,
            Host::Firebase::Settings firebase = {})
        : RunSettings(data, std::move(clock), std::move(firebase)), Launch(data) {}
    // Services go before the driver takes the scene down, as a quit does.
    ~GameRun() { Manager::ServiceUtils::ResetForTests(); }

    /// Runs until the launcher's start-up has ended.
    bool StartUp() {
        bool done = driver->RunUntil([this] { return launcher() && launcher()->StartUpDone(); }, 600);
        driver->RunFrames(5);
        return done;
    }
};

/// One line of the stand-in's analytics file.
struct LoggedEvent {
    std::string name;
    std::string parameters;  // compact JSON, in the order sent
};

/// The events in <folder>/analytics.jsonl, in order.
inline std::vector<LoggedEvent> ReadEvents(const std::filesystem::path& folder) {
    std::vector<LoggedEvent> events;
    std::ifstream in(folder / "analytics.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        Host::Json::OrderedJson json = Host::Json::Parse(line);
        const auto params = json.contains("parameters") ? json["parameters"] : Host::Json::OrderedJson::object();
        events.push_back({json["name"].get<std::string>(), Host::Json::Dump(params)});
    }
    return events;
}

/// The events logged after the first `skip`.
inline std::vector<LoggedEvent> EventsAfter(const std::filesystem::path& folder, size_t skip) {
    std::vector<LoggedEvent> all = ReadEvents(folder);
    if (skip >= all.size()) return {};
    return {all.begin() + static_cast<std::ptrdiff_t>(skip), all.end()};
}

inline std::vector<std::string> Names(const std::vector<LoggedEvent>& events) {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
}

}  // namespace Ironvale::Testing
