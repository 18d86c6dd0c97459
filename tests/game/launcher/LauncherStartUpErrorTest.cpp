// A start-up step that fails must stop the bar where it stands, keep the buttons hidden and say why
// on the screen, with one log line.
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/launcher/Launcher.h"
#include "game/launcher/AssetsCopy.h"
#include "game/launcher/LaunchKit.h"
#include "game/manager/ServiceUtils.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/i18n/Catalogue.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/notify/NotificationScheduler.h"
#include "host/prefs/Preferences.h"
#include "host/render/Screen.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "host/ui/EventSystem.h"

namespace {

namespace fs = std::filesystem;
using Ironvale::Manager::ServiceUtils;

/// One launch of the first scene, headless, over the given data and assets folders.
class LaunchOver : public Ironvale::Testing::Launch {
public:
    LaunchOver(const fs::path& data, const fs::path& assets) : Launch(data, assets) {}

    /// Runs until the start-up routine has ended, well or not.
    bool RunStartUp() {
        return driver->RunUntil(
            [this] {
                Launcher* l = launcher();
                return l && l->StartUpTask().IsValid() && l->StartUpTask().IsCompleted();
            },
            600);
    }
};

using Ironvale::Testing::ProgressValues;

TEST(LauncherStartUpErrorTest, ABrokenShippedTableStopsTheBarAndIsShownOnTheScreen) {
    struct Case {
        const char* file;
        const char* text;  // "" removes the file
        const char* reason;  // part of the message shown; "" for a start-up that succeeds
    };
    const Case cases[] = {
        {"empire.json", "{\"base\": {\"name\": \"Basic\",,}", "\"Configs/empire\" is no JSON"},
        {"ironvale2_android.json", "", "\"Configs/ironvale2_android\" is missing"},
        {"vip_config.json", "[1, 2]", "\"Configs/vip_config\" is a JSON array"},
        {"entity_creator_v3.json", "", "\"Configs/entity_creator_v3\" is missing"},
        // The same fixture with every table whole starts up: what fails above is the table.
        {"empire.json", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.text ? " broken" : " whole"));
        Host::Testing::TempDir data, assets;
        Ironvale::Testing::AssetsCopy copy(assets.Path());
        if (c.text) copy.Replace(c.file, c.text);
        Host::LogCapture log;
        LaunchOver run(data.Path(), copy.root());
        Launcher* launcher = run.launcher();
        ASSERT_NE(launcher, nullptr);
        ASSERT_TRUE(run.RunStartUp());
        run.driver->RunFrames(60);  // long enough for the bar to slide and the buttons to zoom

        const bool fails = *c.reason != '\0';
        EXPECT_EQ(launcher->StartUpDone(), !fails);
        EXPECT_EQ(launcher->playBtn->gameObject()->activeSelf(), !fails);
        EXPECT_EQ(launcher->languageBtn->gameObject()->activeSelf(), !fails);
        EXPECT_EQ(launcher->errorText->gameObject()->activeInHierarchy(), fails);
        EXPECT_EQ(log.Count(Host::LogLevel::Exception), 0);
        if (!fails) {
            EXPECT_EQ(launcher->StartUpError(), "");
            EXPECT_EQ(launcher->loadText->text(), "Loading");
            EXPECT_EQ(log.Count("start-up stopped"), 0);
            continue;
        }
        // The bar stays at the step that failed: the tables are read at 10.
        EXPECT_EQ(ProgressValues(log), (std::vector<int>{5, 10}));
        EXPECT_NEAR(launcher->progress->rectTransform()->sizeDelta().x, Launcher::ProgressWidth(10), 1e-3);
        EXPECT_NEAR(launcher->loadingBar->anchoredPosition().y, 110, 1e-3);  // not slid away
        EXPECT_NE(launcher->StartUpError().find(c.reason), std::string::npos) << launcher->StartUpError();
        EXPECT_EQ(launcher->errorText->text(), launcher->StartUpError());
        EXPECT_EQ(launcher->loadText->text(), Launcher::kStartUpFailed);
        EXPECT_EQ(log.Count("[Launcher] start-up stopped at 10%"), 1);
        EXPECT_EQ(log.Count(c.reason), 1);  // that one line, no second report
    }
}

TEST(LauncherStartUpErrorTest, ALongReasonIsCutOnACharacterBoundary) {
    // The parser quotes what it read, so a long run of two-byte letters makes a long reason; one
    // letter more or less in front moves the cut from between two letters into one.
    for (const char* padding : {"", "x"}) {
        SCOPED_TRACE(std::string("padding '") + padding + "'");
        Host::Testing::TempDir data, assets;
        Ironvale::Testing::AssetsCopy copy(assets.Path());
        std::string text = std::string("{\"") + padding;
        for (int i = 0; i < 400; ++i) text += "é";
        copy.Replace("empire.json", text);
        Host::LogCapture log;
        LaunchOver run(data.Path(), copy.root());
        ASSERT_TRUE(run.RunStartUp());
        const std::string& reason = run.launcher()->StartUpError();
        ASSERT_TRUE(reason.ends_with("...")) << reason;
        EXPECT_LE(reason.size(), 303u);
        EXPECT_GE(reason.size(), 302u);
        const std::string kept = reason.substr(0, reason.size() - 3);
        // Every letter whole: each lead byte is followed by as many continuation bytes as it announces.
        const auto* bytes = reinterpret_cast<const unsigned char*>(kept.data());
        for (size_t i = 0; i < kept.size();) {
            ASSERT_NE(bytes[i] & 0xC0, 0x80) << "a letter starts mid-way at byte " << i;
            const size_t length = bytes[i] < 0x80 ? 1 : bytes[i] < 0xE0 ? 2 : bytes[i] < 0xF0 ? 3 : 4;
            ASSERT_LE(i + length, kept.size()) << "the last letter is cut";
            for (size_t k = 1; k < length; ++k) ASSERT_EQ(bytes[i + k] & 0xC0, 0x80) << "byte " << i + k;
            i += length;
        }
    }
}

}  // namespace
