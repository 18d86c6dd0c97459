#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ControlTestKit.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/manager/AudioManager.h"
#include "game/manager/BonusManager.h"
#include "game/manager/DefaultBoosterStoreManager.h"
#include "game/manager/DefaultLevelStoreManager.h"
#include "game/manager/FreeDataManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/VipDataManager.h"
#include "game/services/AnalyticsManager.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/render/DrawList.h"
#include "host/render/Font.h"
#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"
#include "host/tween/Tweens.h"
#include "host/ui/Canvas.h"
#include "host/ui/Press.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "tests/game/dialog/DialogCanvasProbe.h"
#include "tests/game/manager/ShellTest.h"
#include "tests/game/shop/FakeAds.h"

namespace Ironvale::Testing {

/// Counts the sounds played; the music and sound switches hold their values.
class SwitchAudio final : public Manager::AudioManager {
public:
    std::map<Manager::Audio, int> played;
    int Count(Manager::Audio audio) const {
        auto it = played.find(audio);
        return it == played.end() ? 0 : it->second;
    }
    bool music = true;
    bool sound = true;

    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    bool MusicEnabled() const override { return music; }
    void SetMusicEnabled(bool value) override { music = value; }
    bool SoundEnabled() const override { return sound; }
    void SetSoundEnabled(bool value) override { sound = value; }
    void PlayMusic(Manager::Audio) override {}
    void StopMusic(std::function<void()> callback) override {
        if (callback) callback();
    }
    void ChangeMusic(Manager::Audio) override {}
    void PauseMusic() override {}
    void ResumeMusic() override {}
    void PlaySound(Manager::Audio audio, Host::Transform*) override { ++played[audio]; }
    void PlaySound(Manager::Audio audio, Engine::Entities::EntityType, Host::Transform*) override {
        ++played[audio];
    }
    int PlayLoopSound(Manager::Audio, Host::Transform*) override { return -1; }
    void StopLoopSound(int) override {}
};

/// The analytics service: each event kept as its name and parameter values, space-separated.
class RecordingAnalytics final : public Services::AnalyticsManager {
public:
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    void TrackEvent(const std::string& action, const Analytics::AnalyticParameters& parameters) override {
        std::string line = action;
        for (const auto& [name, value] : parameters)
            line += " " + (value.IsString() ? value.GetStringValue() : std::to_string(value.GetIntValue()));
        events.push_back(line);
    }
    void TrackConversion(const std::string& eventName) override { conversions.push_back(eventName); }
    /// Events whose text holds `needle`.
    int Count(std::string_view needle) const {
        int n = 0;
        for (const auto& e : events) n += e.find(needle) != std::string::npos;
        return n;
    }
    std::vector<std::string> events;
    std::vector<std::string> conversions;
};

/// The shops' fake ads facade with no banner of its own, whatever ads service a run left behind.
class BattleFakeAds final : public Manager::AdsContoller {
public:
    using Outcome = FakeAds::Outcome;
    void ShowRewardedAd(Host::UI::Canvas*, const std::string& category, Callback noVideo, Callback reward,
                        Callback closed) override {
        categories.push_back(category);
        const Callback& run = outcome == Outcome::Granted ? reward : outcome == Outcome::ClosedEarly ? closed : noVideo;
        if (run) run();
    }
    bool HasBannerAds(AdSpaceId) override { return false; }
    void HideBannerAd(AdSpaceId) override {}
    void ShowBannerAd(AdSpaceId) override {}
    void ShowBannerAd(AdSpaceId, float, float) override {}
    void ShowBannerAd(AdSpaceId, float, float, float, float) override {}
    void ReshowBannerAd(AdSpaceId) override {}
    Host::Vector2 getBannerSizeInPixels(AdSpaceId space) override {
        // The desktop's answer without a loaded banner: 300 x 250 points at its density of 1.
        return space == AdSpaceId::rectangle_banner ? Host::Vector2(300, 250) : Host::Vector2(0, 0);
    }
    Outcome outcome = Outcome::Granted;
    std::vector<std::string> categories;
};

/// Installs a BattleFakeAds for the life of the object.
class ScopedBattleAds {
public:
    ScopedBattleAds() : ads(std::make_shared<BattleFakeAds>()) { previous = Manager::AdsContoller::SetInstance(ads); }
    ~ScopedBattleAds() { Manager::AdsContoller::SetInstance(previous); }
    BattleFakeAds* operator->() const { return ads.get(); }

private:
    std::shared_ptr<BattleFakeAds> ads;
    std::shared_ptr<Manager::AdsContoller> previous;
};

/// Holds the analytics service's name without being one: events are not sent.
struct NoAnalytics final : Manager::IService {
    static constexpr std::string_view ServiceName = "AnalyticsManager";
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
};

/// The stored level store, with a win bonus the test may set.
class BonusLevelStore final : public Manager::LevelStoreManager {
public:
    explicit BonusLevelStore(std::shared_ptr<Manager::DataManager> data)
        : inner(std::make_shared<Manager::DefaultLevelStoreManager>(std::move(data))) {}
    std::optional<int32_t> bonus;

    Host::Task<bool> Initialize() override { return inner->Initialize(); }
    int32_t GetLevelCost() override { return inner->GetLevelCost(); }
    int32_t LowLevel() const override { return inner->LowLevel(); }
    const std::vector<int32_t>& LevelsUnlock() const override { return inner->LevelsUnlock(); }
    int32_t GetBackgroundIndex() const override { return inner->GetBackgroundIndex(); }
    int32_t GetLastLevel() const override { return inner->GetLastLevel(); }
    void FinishLevel(int32_t level) override { inner->FinishLevel(level); }
    void StartGame() override { inner->StartGame(); }
    void EndGame() override { inner->EndGame(); }
    int32_t GetBonusCoins(bool win) override {
        return bonus ? (win ? *bonus : 0) : inner->GetBonusCoins(win);
    }
    bool HadWiner() const override { return inner->HadWiner(); }
    void Setlevel(int32_t level) override { inner->Setlevel(level); }

private:
    std::shared_ptr<Manager::DefaultLevelStoreManager> inner;
};

/// One run of the shell as far as the battle's dialogs and offers need: a battle hub, the wallet, gift track,
/// carry-over bonuses, free rewards, boosters and level store registered, the ads facade faked,
/// a counting audio service, and the battle's dialog canvas ("DialogCanvas", tagged "LevelScene").
class BattleDialogsTest : public ShellTest, protected DialogCanvasProbe {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Host::Time::SetTimeScale(1);
        Host::Tweens::SetDefaultIgnoreTimeScale(false);
        Host::I18n::Catalogue::SetLocale("en");
        wallet = MakeWallet();
        vip = MakeStore<Manager::VipDataManager>();
        bonuses = MakeStore<Manager::BonusManager>();
        free = MakeStore<Manager::FreeDataManager>();
        boosters = std::make_shared<Manager::DefaultBoosterStoreManager>(data);
        ASSERT_TRUE(boosters->Initialize().Result());
        Manager::ServiceLocator::Register(std::static_pointer_cast<Manager::BoosterStoreManager>(boosters));
        levels = std::make_shared<BonusLevelStore>(data);
        ASSERT_TRUE(levels->Initialize().Result());
        Manager::ServiceLocator::Register(std::static_pointer_cast<Manager::LevelStoreManager>(levels));
        previousAnalytics = Manager::PendingServices::TryResolve<Services::AnalyticsManager>();
        analytics = std::make_shared<RecordingAnalytics>();
        Manager::ServiceLocator::Register(std::static_pointer_cast<Services::AnalyticsManager>(analytics));
        audio = std::make_shared<SwitchAudio>();
        Manager::ServiceLocator::Register(std::static_pointer_cast<Manager::AudioManager>(audio));
        auto* rt = Host::UI::CreateUIObject("DialogCanvas");
        rt->gameObject()->AddComponent<Host::UI::CanvasScaler>();
        rt->gameObject()->SetTag("LevelScene");
        canvas = rt->gameObject()->AddComponent<Host::UI::Canvas>();
    }
    void TearDown() override {
        if (canvas) Host::Destroy(canvas->gameObject());
        canvas = nullptr;
        driver.RunFrames(2, 0.05f);
        Host::Time::SetTimeScale(1);
        Host::Tweens::SetDefaultIgnoreTimeScale(false);
        Host::I18n::Catalogue::SetLocale("en");
        Host::Render::Fonts::Shutdown();
        // The registry keeps what it was given: the analytics service goes back to what it was.
        if (previousAnalytics)
            Manager::ServiceLocator::Register(previousAnalytics);
        else
            Manager::ServiceLocator::Register(std::make_shared<NoAnalytics>());
        ShellTest::TearDown();
    }

    /// Shows `dialog` pausing the game and lets its fade end.
    template <typename T>
    T* Open(T* dialog) {
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->Show(canvas, true);
        Settle();
        return dialog;
    }
    /// Steps until fades are over (they run on unscaled time).
    void Settle() { driver.RunFrames(10, 0.05f); }

    /// Writes the frame under $IRONVALE_TEST_TMP/battle-dialogs and checks it is not blank and that
    /// `point` (screen pixels) shows `colour`.
    void Picture(const std::string& name, Host::Vector2 point, Host::Color colour) {
        driver.RunFrames(2, 0.05f);
        Host::Render::OffscreenRenderer renderer;
        Host::Render::DrawList::RenderFrame(renderer);
        const std::filesystem::path file = Host::Testing::OutputDir("battle-dialogs") / name;
        ASSERT_TRUE(renderer.SavePng(file));
        TestKit::Picture pic = TestKit::Picture::FromPng(file, renderer.ScreenToDevice());
        ASSERT_TRUE(pic.Loaded());
        EXPECT_TRUE(TestKit::NotBlank(pic));
        EXPECT_TRUE(TestKit::ColoursAt(pic, {{"panel", point, colour}}));
    }

    /// The runtime with a battle hub and both sides' control managers; its driver runs the frames.
    ControlTest::ControlWorld world;
    Host::HeadlessDriver& driver = world.world.driver;
    ScopedBattleAds ads;
    std::shared_ptr<Manager::DefaultStoreManager> wallet;
    std::shared_ptr<Manager::VipDataManager> vip;
    std::shared_ptr<Manager::BonusManager> bonuses;
    std::shared_ptr<Manager::FreeDataManager> free;
    std::shared_ptr<Manager::DefaultBoosterStoreManager> boosters;
    std::shared_ptr<BonusLevelStore> levels;
    std::shared_ptr<SwitchAudio> audio;
    std::shared_ptr<RecordingAnalytics> analytics;
    std::shared_ptr<Services::AnalyticsManager> previousAnalytics;
    Host::UI::Canvas* canvas = nullptr;
};

}  // namespace Ironvale::Testing
