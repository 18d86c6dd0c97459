/*
 * Starts the launcher scene inside the test process and reads its progress from the log. Launch
 * points the process-wide services at a test's folders, clears what an earlier test left in them
 * and loads the scene; the test then steps frames through the driver. Because that state is
 * shared, two launches must not overlap.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/launcher/Launcher.h"
#include "game/manager/ServiceUtils.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/i18n/Catalogue.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/notify/NotificationScheduler.h"
#include "host/prefs/Preferences.h"
#include "host/render/Screen.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "host/ui/EventSystem.h"

namespace Ironvale::Testing {

/// One launch of the game from its first scene, headless, on a test's data folder and, when given,
/// an assets folder of its own; what it set is put back at the end.
class Launch {
public:
    // The services are set up before the scene loads, since the launcher may use them from its
    // first moment.
    explicit Launch(const std::filesystem::path& data, std::optional<std::filesystem::path> assets = std::nullopt)
        : ownAssets_(assets.has_value()) {
        Host::Paths::SetDataDir(data);
        if (ownAssets_) {
            Host::Paths::SetAssetsDir(*assets);
            // Tables cached from another assets folder would otherwise be served in place of this
            // one's.
            Host::Resources::ClearCache();
        }
        Host::Preferences::Open(data / "prefs.db");
        Host::Notify::NotificationScheduler::SetFile(data / "notifications.json");
        Host::Render::Screen::Reset();
        Host::UI::EventSystem::Reset();
        Host::I18n::Catalogue::Reset();
        Manager::ServiceUtils::ResetForTests();
        Host::Native::DesktopNativeHalf::Install();
        driver = std::make_unique<Host::HeadlessDriver>(1.0f / 30.0f);
        EXPECT_TRUE(Host::SceneManager::LoadSceneNow("Launcher"));
    }
    // The driver goes first, so no frame can be run while the services are taken down.
    ~Launch() {
        driver.reset();
        Manager::ServiceUtils::ResetForTests();
        Host::Native::DesktopNativeHalf::Uninstall();
        Host::Notify::NotificationScheduler::SetFile({});
        Host::Preferences::Close();
        if (ownAssets_) {
            Host::Paths::SetAssetsDir({});
            Host::Resources::ClearCache();
        }
        Host::Paths::SetDataDir({});
    }

    Launcher* launcher() const { return Host::Runtime::Current().FindObjectOfType<Launcher>(); }

    // Each frame lasts 1/30 s of game time, so 60 frames make two seconds.
    std::unique_ptr<Host::HeadlessDriver> driver;

private:
    bool ownAssets_;
};

/// The start-up progress values the launcher logged, in order.
inline std::vector<int> ProgressValues(const Host::LogCapture& log) {
    std::vector<int> values;
    const std::regex line(R"(\[Launcher\] progress (\d+))");
    // Other log lines are skipped, and repeated values are kept: messages with progress 5 and then
    // 10 give {5, 10}.
    for (const auto& e : log.Entries()) {
        std::smatch m;
        if (std::regex_search(e.message, m, line)) values.push_back(std::stoi(m[1]));
    }
    return values;
}

}  // namespace Ironvale::Testing
