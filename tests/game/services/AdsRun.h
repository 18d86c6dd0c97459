/*
 * Brings a game to the point where an interstitial, a rewarded video and the bottom banner are
 * ready, then gives the tests derived from it the means to drive and watch it. SetUp configures
 * the simulated networks, starts the game, swaps the platform implementation and steps frames
 * until the ads service reports all three. After that a test moves on through the driver,
 * StepUntil or WatchToTheEnd and reads the outcome from the ad overlay, the audio player and the
 * event file in the run's directory.
 */
#pragma once

// A started game over the simulated ad networks, each filling at once, with the persistent UI root
// that carries the waiting dialogs.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Services/Platform.h"
#include "game/manager/AudioPlayer.h"
#include "game/manager/ServiceLocator.h"
#include "game/services/AdsManager.h"
#include "game/utils/IronvaleUI.h"
#include "host/core/TempDir.h"
#include "host/core/Time.h"
#include "host/native/SimulatedAds.h"
#include "host/scene/Template.h"
#include "host/ui/Press.h"
#include "host/ui/RectTransform.h"
#include "tests/game/services/GameRun.h"

namespace Ironvale::Testing {

using Host::Native::SimulatedAdSettings;
using Host::Native::SimulatedAds;
using Services::AdSpaceId;

// The machine's answers, except that the connection test passes: the tests run offline.
class OnlinePlatform final : public Plexo::Internal::IPlatformImpl {
public:
    bool IsApplicationInstalled(const std::string& id) override { return base_.IsApplicationInstalled(id); }
    bool OpenApplication(const std::string& id) override { return base_.OpenApplication(id); }
    std::string GetApplicationId() override { return base_.GetApplicationId(); }
    std::string GetApplicationName() override { return base_.GetApplicationName(); }
    std::string GetVersionName() override { return base_.GetVersionName(); }
    std::string GetVersionCode() override { return base_.GetVersionCode(); }
    bool IsInstantApp() override { return false; }
    bool IsTablet() override { return false; }
    float GetDensity() override { return 1; }
    // Both sizes follow the renderer's screen at the time of the call, so a test that calls
    // Screen::SetSize changes them together.
    std::pair<int32_t, int32_t> GetViewSize() override { return GetScreenSize(); }
    std::pair<int32_t, int32_t> GetScreenSize() override {
        return {static_cast<int32_t>(Host::Render::Screen::width()), static_cast<int32_t>(Host::Render::Screen::height())};
    }
    Host::Task<std::string> GetDeviceId() override { return base_.GetDeviceId(); }
    Plexo::SafeInset GetSafeInset() override { return {}; }
    bool SendMail(const std::string&, const std::string&, const std::string&) override { return false; }
    Host::Task<bool> TestConnection(const std::string&, float) override { return Host::Task<bool>::FromResult(true); }
    Host::Task<Plexo::InstallReferrer> GetInstallReferrer() override { return base_.GetInstallReferrer(); }
    Host::Task<Plexo::AuthorizationStatus> RequestTrackingAuthorization() override {
        return base_.RequestTrackingAuthorization();
    }

private:
    Plexo::Internal::PlatformImplEditor base_;
};

// A derived SetUp calls this one first and then checks HasFatalFailure, since a failed ASSERT here
// only returns and can leave `ads` unset.
class AdsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimulatedAdSettings settings;
        settings.fill = SimulatedAdSettings::Fill::Fill;
        settings.loadSeconds = 0;
        settings.countdownSeconds = 1;
        SimulatedAds::Configure(settings);
        clock = std::make_shared<Host::FakeWallClock>(kRunStart, 2h);
        run = std::make_unique<GameRun>(dir.Path(), clock);
        ASSERT_TRUE(run->StartUp());
        // Installed after StartUp, so the start-up itself does not run on it; connection tests
        // made from here on pass.
        Plexo::Platform::SetImpl(std::make_unique<OnlinePlatform>());
        if (!Manager::AudioPlayer::Instance()) Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/AudioPlayer"));
        // The persistent UI root that carries the waiting dialogs.
        auto* root = Host::UI::CreateUIObject("IronvaleUI");
        root->gameObject()->AddComponent<Host::UI::CanvasScaler>();
        auto* canvas = root->gameObject()->AddComponent<Host::UI::Canvas>();
        root->gameObject()->AddComponent<IronvaleUI>()->m_Canvas = canvas;
        ads = Manager::ServiceLocator::Resolve<Services::AdsManager>();
        // The rectangle banner is not waited for; a test that needs it waits on its own.
        ASSERT_TRUE(StepUntil([&] {
            return ads->IsInterstitialReady() && ads->IsRewardedVideoAvailable() &&
                   ads->HasBannerAd(AdSpaceId::bottom_banner);
        })) << "the simulated networks fill";
    }
    // The game goes first, so it does not run on the default settings put back after it.
    void TearDown() override {
        run.reset();
        SimulatedAds::Configure({});
    }

    // Frames until `done`; the networks answer on their own thread.
    bool StepUntil(const std::function<bool()>& done) {
        // At most 3000 frames with a millisecond's sleep after each, so three seconds or more of
        // real time. The condition is read after a step: one frame passes even when it already
        // holds. Running out returns false and fails nothing by itself, so callers wrap it in
        // ASSERT_TRUE.
        for (int i = 0; i < 3000; ++i) {
            run->driver->Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    static bool OverlayUp() { return Host::Runtime::Current().Find(SimulatedAds::kOverlayName) != nullptr; }
    static bool MusicPaused() { return Manager::AudioPlayer::Instance() && Manager::AudioPlayer::Instance()->IsPaused(); }
    // Waits out the ad's countdown (1 s of frames) and closes it.
    void WatchToTheEnd() {
        // Tied to countdownSeconds in SetUp: with a longer countdown this press would close the ad
        // early.
        run->driver->RunFrames(40);
        ASSERT_TRUE(Host::UI::Press(std::string(SimulatedAds::kOverlayName) + "/Card/Close"));
    }
    // `from` is the event count taken before the action under test. A track_ad event becomes its
    // format and result, as in "interstitial ad_start"; a name that begins with conversion_ is
    // kept whole; other events are dropped.
    std::vector<std::string> AdEvents(size_t from) {
        std::vector<std::string> words;
        for (const auto& e : EventsAfter(dir.Path(), from))
            if (e.name == "track_ad") {
                auto json = Host::Json::Parse(e.parameters);
                words.push_back(json["ad_format"].get<std::string>() + " " + json["ad_result"].get<std::string>());
            } else if (e.name.rfind("conversion_", 0) == 0) {
                words.push_back(e.name);
            }
        return words;
    }

    // Declared first and so destroyed last, after the run that works in it.
    Host::Testing::TempDir dir;
    std::shared_ptr<Host::FakeWallClock> clock;
    std::unique_ptr<GameRun> run;
    std::shared_ptr<Services::AdsManager> ads;
};

}  // namespace Ironvale::Testing
