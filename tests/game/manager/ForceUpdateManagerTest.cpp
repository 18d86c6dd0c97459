/*
 * Drives ForceUpdateManager against a scripted store client and checks when it shows its dialog,
 * what it logs and when it quits. A test sets the global answer or status, calls the manager and
 * then runs frames, because the client answers one frame later. The outcome is read from the
 * dialog's active state and the captured log. The client factory is process-wide, so the fixture
 * installs it for each test and clears it afterwards.
 */
#include "game/manager/ForceUpdateManager.h"

#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/task/Scheduler.h"

namespace {

using Host::Update::AppUpdateClient;
using Host::Update::AppUpdateInfo;
using Host::Update::AppUpdateInfoResult;
using Host::Update::AppUpdateStatus;
using Host::Update::UpdateAvailability;

// What the scripted store answers.
AppUpdateInfoResult g_answer;
AppUpdateStatus g_status = AppUpdateStatus::Installed;

class ScriptedClient : public AppUpdateClient {
public:
    Host::Task<AppUpdateInfoResult> GetAppUpdateInfo() override {
        // The wait comes before the global is read, so the answer is whatever the test has set by
        // the time the coroutine resumes.
        co_await Host::NextFrame();
        co_return g_answer;
    }
    Host::Task<AppUpdateStatus> StartImmediateUpdate(const AppUpdateInfo&) override {
        co_await Host::NextFrame();
        co_return g_status;
    }
};

class ForceUpdateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppUpdateClient::SetFactory([]() -> std::unique_ptr<AppUpdateClient> { return std::make_unique<ScriptedClient>(); });
        dialog = Host::GameObject::Create("UpdateDialog");
        dialog->SetActive(false);
        manager = Host::GameObject::Create("ForceUpdate")->AddComponent<ForceUpdateManager>();
        manager->UpdateDialog = dialog;
    }
    void TearDown() override { AppUpdateClient::SetFactory(nullptr); }

    // Declared first, so it exists before SetUp creates game objects and is destroyed after the
    // log capture.
    Host::HeadlessDriver driver;
    Host::LogCapture log;
    Host::GameObject* dialog = nullptr;
    ForceUpdateManager* manager = nullptr;
};

TEST_F(ForceUpdateManagerTest, ShowsTheDialogOnlyWhenTheStoreHasAnUpdate) {
    struct Case {
        bool success;
        UpdateAvailability availability;
        bool dialogShown;
        int unavailableLines;
    };
    // The failed query carries UpdateAvailable on purpose: its availability must be ignored, with
    // neither a dialog nor an "unavailable" line.
    const Case cases[] = {
        {true, UpdateAvailability::UpdateAvailable, true, 0},
        {true, UpdateAvailability::UpdateNotAvailable, false, 1},
        {true, UpdateAvailability::Unknown, false, 1},
        {false, UpdateAvailability::UpdateAvailable, false, 0},
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number for the trace: the tens hold the availability and the
        // last digit tells whether the query succeeded.
        SCOPED_TRACE(static_cast<int>(c.availability) * 10 + c.success);
        // The manager is reused, so a dialog opened by an earlier row has to be hidden again
        // first.
        dialog->SetActive(false);
        log.Clear();
        g_answer = {c.success, {c.availability, 42}};
        manager->Init();
        driver.RunFrames(4);
        EXPECT_EQ(dialog->activeSelf(), c.dialogShown);
        EXPECT_EQ(log.Count("FORCEUPDATE UpdateUnAvailable"), c.unavailableLines);
        // The shorter text also matches the "unavailable" line, so the total is 1 when an update
        // exists and 2 when there is none.
        EXPECT_EQ(log.Count("FORCEUPDATE"), 1 + c.unavailableLines);
    }
}

TEST_F(ForceUpdateManagerTest, ImmediateUpdateLogsItsStatusAndQuitsOnlyWhenItFailed) {
    for (AppUpdateStatus status : {AppUpdateStatus::Installed, AppUpdateStatus::Failed}) {
        log.Clear();
        g_status = status;
        manager->StartUpdateImmediately({UpdateAvailability::UpdateAvailable, 42});
        driver.RunFrames(3);
        bool failed = status == AppUpdateStatus::Failed;
        EXPECT_EQ(log.Count(failed ? "FORCEUPDATE + Failed" : "FORCEUPDATE + Installed"), 1);
        // Quitting is observed through its log line; an installed update must leave the game
        // running.
        EXPECT_EQ(log.Count("quitting"), failed ? 1 : 0);
    }
}

TEST_F(ForceUpdateManagerTest, TheDesktopStandInAnswersThatTheVersionIsCurrent) {
    AppUpdateClient::SetFactory(nullptr);
    auto* standIn = Host::GameObject::Create("Plain")->AddComponent<ForceUpdateManager>();
    standIn->UpdateDialog = dialog;
    standIn->StartForceUpdate();
    driver.RunFrames(3);
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(log.Count("FORCEUPDATE UpdateUnAvailable"), 1);
}

}  // namespace
