// The banner widgets over the simulated networks: the battle's bottom banner kept up, hidden and
// brought back, the settings dialog's rectangle taking its place, widgets destroyed mid-way.
#include <gtest/gtest.h>

#include "Runtime/Ads/IAd.h"
#include "game/dialog/DialogSettings.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/ConfigKey.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/ui/GameplayBanner.h"
#include "game/ui/ShopRows.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/TempDir.h"
#include "host/render/DrawList.h"
#include "host/render/PictureChecks.h"
#include "host/render/Screen.h"
#include "host/render/SdlRenderer.h"
#include "host/ui/Image.h"
#include "host/ui/Canvas.h"
#include "tests/game/services/AdsRun.h"
#include "tests/game/services/SwitchedConfig.h"

namespace {

using namespace Ironvale;
using namespace Ironvale::Testing;
using Manager::AdsContoller;

class BannerWidgetsTest : public AdsRunTest {
protected:
    void SetUp() override {
        AdsRunTest::SetUp();
        if (HasFatalFailure()) return;
        framework = std::dynamic_pointer_cast<Services::MultiAdsManager>(ads);
        ASSERT_NE(framework, nullptr);
        ASSERT_TRUE(StepUntil([&] { return ads->HasBannerAd(AdSpaceId::rectangle_banner); }));
        config = std::make_shared<SwitchedConfig>(Manager::ServiceLocator::Resolve<Manager::ConfigManager>());
        Manager::ServiceLocator::Register(std::static_pointer_cast<Manager::ConfigManager>(config));
    }
    void SetAdsSettings(const std::string& text) { config->adsSettings = text; }
    // The battle's widget, made after the switches are set (it reads them once, when made).
    GameplayBanner* MakeGameplayBanner(bool tutorial = false) {
        auto t = Host::Resources::LoadTemplateOrThrow("Prefabs/UI/GameplayBanner");
        Host::GameObject* go = Host::Instantiate(*t);
        auto* widget = go->GetComponent<GameplayBanner>();
        widget->isTutorial = tutorial;
        return widget;
    }
    bool BottomUp() { return framework->Banner320x50()->IsVisible(); }
    bool RectangleUp() { return framework->Banner300x250()->IsVisible(); }

    std::shared_ptr<Services::MultiAdsManager> framework;
    std::shared_ptr<SwitchedConfig> config;
};

// Up at the bottom centre every frame none shows, down while the widget is off, up again on.
TEST_F(BannerWidgetsTest, TheBattleKeepsTheBottomBannerUpHidesItWhenDisabledAndBringsItBack) {
    SetAdsSettings(kSwitchOn);
    Host::Render::Screen::SetSize(1081, 720);
    GameplayBanner* widget = MakeGameplayBanner();
    ASSERT_TRUE(widget->IsOn());
    run->driver->RunFrames(2);
    ASSERT_TRUE(BottomUp());
    EXPECT_EQ(framework->Banner320x50()->Position(), (Host::Vector2{540, 0}));
    EXPECT_EQ(framework->Banner320x50()->Anchor(), (Host::Vector2{0.5f, 0}));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        widget->gameObject()->SetActive(false);
        EXPECT_FALSE(BottomUp());
        run->driver->RunFrames(3);
        EXPECT_FALSE(BottomUp()) << "a disabled widget brings nothing back";
        widget->gameObject()->SetActive(true);
        run->driver->RunFrames(2);
        EXPECT_TRUE(BottomUp());
    }
    // Hidden from elsewhere (an interstitial's screen, a shop): back on the next frame.
    AdsContoller::GetInstance().HideBannerAd(AdSpaceId::bottom_banner);
    run->driver->RunFrames(1);
    EXPECT_TRUE(BottomUp());
}

// What keeps the bottom banner down in battle, and without the repeated hide lines of a request
// that cannot show.
TEST_F(BannerWidgetsTest, TheBottomBannerStaysDownWhenSwitchedOffInTheTutorialWithAFreeGemOfferOrNoAds) {
    struct Case {
        const char* name;
        std::string settings;
        bool tutorial, offer, noAds;
    };
    const Case cases[] = {
        {"switch missing", R"({"interstitial_on":1,"banner_on":1})", false, false, false},
        {"switch 0", R"({"banner_on":1,"banner_gameplay_on":0})", false, false, false},
        {"settings not JSON", "banner_gameplay_on=1", false, false, false},
        {"tutorial", kSwitchOn, true, false, false},
        {"free gems offered", kSwitchOn, false, true, false},
        {"no-ads bought", kSwitchOn, false, false, true},
    };
    auto store = Manager::ServiceLocator::Resolve<Manager::StoreManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetAdsSettings(c.settings);
        store->SetNoAds(c.noAds);
        GameplayBanner* widget = MakeGameplayBanner(c.tutorial);
        Host::GameObject* offerObject = nullptr;
        if (c.offer) {
            // An offer whose quota window is open: it stands where the banner would.
            auto t = Host::Resources::LoadTemplateOrThrow("Prefabs/Dialog/DialogGems");
            offerObject = Host::Instantiate(*t);
            ASSERT_NE(offerObject->GetComponentInChildren<GemShopFree>(), nullptr);
            widget->m_GemShopFree = offerObject->GetComponentInChildren<GemShopFree>();
            run->driver->RunFrames(1);
            ASSERT_TRUE(widget->m_GemShopFree->IsAvailable());
        }
        Host::LogCapture log;
        run->driver->RunFrames(10);
        EXPECT_FALSE(BottomUp());
        EXPECT_FALSE(AdsContoller::GetInstance().BannerShowed());
        EXPECT_EQ(log.Count("HideBannerAd"), 0) << "nothing is asked frame after frame";
        Host::Destroy(widget->gameObject());
        if (offerObject) Host::Destroy(offerObject);
        run->driver->RunFrames(1);
    }
    store->SetNoAds(false);
}

// The settings dialog puts the rectangle banner over its place, which takes the bottom banner
// down; closed, the rectangle goes and the battle's bottom banner comes back.
TEST_F(BannerWidgetsTest, TheSettingsDialogsRectangleHidesTheBottomBannerUntilItCloses) {
    SetAdsSettings(kSwitchOn);
    GameplayBanner* widget = MakeGameplayBanner();
    run->driver->RunFrames(2);
    ASSERT_TRUE(BottomUp());

    Host::UI::Canvas* canvas = IronvaleUI::Canvas();
    ASSERT_NE(canvas, nullptr);
    auto* dialog = Dialog::DialogSettings::Create();
    ASSERT_NE(dialog, nullptr);
    dialog->ShowWithBanner(canvas, false);
    EXPECT_TRUE(RectangleUp());
    EXPECT_FALSE(BottomUp());
    run->driver->RunFrames(10);
    EXPECT_TRUE(RectangleUp());
    EXPECT_FALSE(BottomUp()) << "the battle's widget leaves a shown rectangle alone";
    EXPECT_FALSE(dialog->m_LocalBanner->gameObject()->activeSelf()) << "the ad, not the placeholder";

    // The rectangle lies over the placeholder's place: centres within a pixel.
    auto* place = dialog->m_LocalBanner.Get();
    Host::Rect r = place->WorldRect();
    Host::Vector2 centre = canvas->CanvasToScreenPoint({r.x + r.width / 2, r.y + r.height / 2});
    const Host::Vector2 size = framework->Banner300x250()->Size();
    const Host::Vector2 at = framework->Banner300x250()->Position();
    const Host::Vector2 anchor = framework->Banner300x250()->Anchor();
    EXPECT_NEAR(at.x - anchor.x * size.x + size.x / 2, centre.x, 1.0f);
    EXPECT_NEAR(at.y - anchor.y * size.y + size.y / 2, centre.y, 1.0f);
    // Its place is its size: inside the panel, clear of the switches and buttons beside it.
    auto screenRect = [&](Host::UI::RectTransform* t) {
        Host::Rect w = t->WorldRect();
        Host::Vector2 a = canvas->CanvasToScreenPoint({w.x, w.y});
        Host::Vector2 b = canvas->CanvasToScreenPoint({w.x + w.width, w.y + w.height});
        return Host::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    const Host::Rect ad{at.x - anchor.x * size.x, at.y - anchor.y * size.y, size.x, size.y};
    const Host::Rect panel = screenRect(dialog->m_Dialog.Get());
    EXPECT_GE(ad.x, panel.x);
    EXPECT_GE(ad.y, panel.y);
    EXPECT_LE(ad.x + ad.width, panel.x + panel.width);
    EXPECT_LE(ad.y + ad.height, panel.y + panel.height);
    auto* controls = dynamic_cast<Host::UI::RectTransform*>(dialog->m_Dialog->Find("Controls"));
    ASSERT_NE(controls, nullptr);
    const Host::Rect beside = screenRect(controls);
    EXPECT_LE(ad.x + ad.width, beside.x) << "the ad ends left of the switches";

    dialog->Hide(false);
    EXPECT_FALSE(RectangleUp());
    run->driver->RunFrames(15);
    EXPECT_TRUE(BottomUp());
    EXPECT_FALSE(RectangleUp());
    Host::Destroy(widget->gameObject());
}

// Destroyed mid-way: the battle quitting with its banner up takes it down for good; quitting
// while an interstitial is on screen leaves no banner after it and the game going on; a settings
// dialog gone without closing (its scene unloaded) takes its rectangle with it.
TEST_F(BannerWidgetsTest, AWidgetDestroyedWithItsBannerUpOrAnAdOnScreenLeavesNoBanner) {
    SetAdsSettings(kSwitchOn);
    GameplayBanner* widget = MakeGameplayBanner();
    run->driver->RunFrames(2);
    ASSERT_TRUE(BottomUp());
    Host::Destroy(widget->gameObject());
    run->driver->RunFrames(1);
    EXPECT_FALSE(BottomUp());
    run->driver->RunFrames(10);
    EXPECT_FALSE(BottomUp());

    widget = MakeGameplayBanner();
    run->driver->RunFrames(2);
    ASSERT_TRUE(BottomUp());
    int continued = 0;
    AdsContoller::GetInstance().ShowInterstitial("battle", [&] { ++continued; });
    ASSERT_TRUE(StepUntil([] { return Host::Runtime::Current().Find(SimulatedAds::kOverlayName) != nullptr; }));
    Host::Destroy(widget->gameObject());
    run->driver->RunFrames(40);
    ASSERT_TRUE(Host::UI::Press(std::string(SimulatedAds::kOverlayName) + "/Card/Close"));
    ASSERT_TRUE(StepUntil([&] { return continued > 0; }));
    run->driver->RunFrames(10);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(BottomUp());
    EXPECT_EQ(Host::Time::TimeScale(), 1);

    auto* dialog = Dialog::DialogSettings::Create();
    ASSERT_NE(dialog, nullptr);
    dialog->ShowWithBanner(IronvaleUI::Canvas(), true);
    run->driver->RunFrames(3);
    ASSERT_TRUE(RectangleUp());
    Host::Destroy(dialog->gameObject());
    run->driver->RunFrames(2);
    EXPECT_FALSE(RectangleUp());
    EXPECT_FALSE(AdsContoller::GetInstance().BannerShowed());
}

// Pictures of the settings dialog with what fills its banner place: the cross-promotion picture
// when there is no ad banner (no-ads bought), the rectangle ad otherwise; English and Japanese.
TEST_F(BannerWidgetsTest, TheSettingsDialogsBannerPlaceShowsThePromotionOrTheRectangleAd) {
    using namespace TestKit;
    SetAdsSettings(kSwitchOn);
    auto store = Manager::ServiceLocator::Resolve<Manager::StoreManager>();
    for (const char* language : {"en", "ja"}) {
        Manager::PendingServices::SetLanguage(language);
        for (bool promo : {true, false}) {
            const std::string name = std::string("settings-") + (promo ? "promotion-" : "ad-") + language + ".png";
            SCOPED_TRACE(name);
            store->SetNoAds(promo);
            auto* dialog = Dialog::DialogSettings::Create();
            ASSERT_NE(dialog, nullptr);
            dialog->ShowWithBanner(IronvaleUI::Canvas(), false);
            run->driver->RunFrames(20);
            EXPECT_EQ(RectangleUp(), !promo);
            EXPECT_EQ(dialog->m_LocalBanner->gameObject()->activeSelf(), promo);

            Host::Render::OffscreenRenderer renderer;
            Host::Render::DrawList::RenderFrame(renderer);
            std::filesystem::path file = Host::Testing::OutputDir("banners") / name;
            ASSERT_TRUE(renderer.SavePng(file));
            Picture pic = Picture::FromPng(file, renderer.ScreenToDevice());
            ASSERT_TRUE(pic.Loaded());
            EXPECT_TRUE(NotBlank(pic));
            // The place is covered by the picture or the ad, not left in the panel's colour.
            Host::UI::Canvas* canvas = IronvaleUI::Canvas();
            Host::Rect r = dialog->m_LocalBanner->WorldRect();
            Host::Vector2 a = canvas->CanvasToScreenPoint({r.x, r.y});
            Host::Vector2 b = canvas->CanvasToScreenPoint({r.x + r.width, r.y + r.height});
            Host::Rect place{a.x + 20, a.y + 20, b.x - a.x - 40, b.y - a.y - 40};
            const Host::Color panel = dialog->m_Dialog->GetComponent<Host::UI::Image>()->color();
            EXPECT_TRUE(InkCovers(pic, "banner place", place, Backdrop(panel), 0.6f));

            dialog->Hide(false);
            run->driver->RunFrames(20);
            EXPECT_FALSE(RectangleUp());
        }
    }
    store->SetNoAds(false);
    Manager::PendingServices::SetLanguage("en");
}

}  // namespace
