// The battle's own controls through the real battle scene after the game's start-up: dragging the
// field pans the camera (and only the field does), the currency bar's shortcuts open the gem and
// coin shops over a paused battle, and the bottom banner keeper follows the dialogs over the
// battle, over the simulated ad networks.
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/Ads/IAd.h"
#include "game/battle/BattleRun.h"
#include "game/dialog/DialogCoins.h"
#include "game/dialog/DialogGems.h"
#include "game/dialog/DialogPause.h"
#include "game/dialog/DialogReinforcements.h"
#include "game/manager/FreeDataManager.h"
#include "game/manager/StoreManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/BattleOffers.h"
#include "game/ui/FieldPan.h"
#include "game/ui/GameplayBanner.h"
#include "host/input/Input.h"
#include "host/native/SimulatedAds.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/RectTransform.h"
#include "tests/game/services/SwitchedConfig.h"

namespace {

using namespace BattleRunKit;
using Engine::Components::FactionType;
using Host::Vector2;
using Ironvale::Manager::ServiceLocator;
namespace Dialog = Ironvale::Dialog;

class BattleControlsTest : public DialogBattleTest {
protected:
    static float CameraX() { return BattleRun::Scene()->PanTarget()->position().x; }
    static void PutCamera(float x) {
        auto* target = BattleRun::Scene()->PanTarget();
        Host::Vector3 p = target->position();
        p.x = x;
        target->SetPosition(p);
    }
    static float Width() { return Host::Render::Screen::width(); }
    static float Height() { return Host::Render::Screen::height(); }
    /// World units per screen pixel of the battle camera.
    static float UnitsPerPixel() { return 2 * BattleRun::Scene()->myCamera->orthographicSize / Height(); }
    /// The screen point at the centre of the HUD object at `path`.
    static Vector2 CentreOf(const std::string& path) {
        auto* rt = dynamic_cast<Host::UI::RectTransform*>(Host::UI::FindObject(path)->transform());
        auto* canvas = rt->GetComponentInParent<Host::UI::Canvas>();
        const Host::Rect r = rt->WorldRect();
        return canvas->CanvasToScreenPoint({r.x + r.width / 2, r.y + r.height / 2});
    }
    /// A press at `from`, moved to `to` over a few frames, released there.
    void Drag(Vector2 from, Vector2 to) {
        Host::UI::EventSystem::PointerDown(from);
        constexpr int kSteps = 6;
        for (int i = 1; i <= kSteps; ++i) {
            const float t = static_cast<float>(i) / kSteps;
            Host::UI::EventSystem::PointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            run->driver->Step();
        }
        Host::UI::EventSystem::PointerUp(to);
        run->driver->Step();
    }
    bool Until(const std::function<bool()>& done, int frames = 120) { return run->driver->RunUntil(done, frames); }
};

// A drag across the field moves the camera the opposite way by the distance dragged, the field
// staying under the pointer; a tap, a twitch under the drag threshold and a press that starts on
// a HUD button leave it where it is.
TEST_F(BattleControlsTest, DraggingTheFieldPansTheCameraAndNothingElseDoes) {
    Begin(1);
    LevelScene* scene = BattleRun::Scene();
    const float mid = (scene->MinScrollX() + scene->MaxScrollX()) / 2;
    ASSERT_GT(scene->MaxScrollX() - scene->MinScrollX(), 8) << "a level long enough to pan both ways";
    const Vector2 field{Width() * 0.55f, Height() * 0.55f};
    auto* hit = Host::UI::EventSystem::Raycast(field);
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(hit->gameObject()->GetComponent<Ironvale::UI::FieldPan>(), nullptr) << "the point lies on the field";

    struct Case {
        const char* name;
        Vector2 from, to;
        float pixelsPanned;  // camera moves this many screen pixels to the right
    };
    const float third = Width() / 3;
    const Case cases[] = {
        {"a drag to the left", field, {field.x - third, field.y}, third},
        {"a drag to the right and down", field, {field.x + third, field.y - 80}, -third},
        {"a tap", field, field, 0},
        {"a twitch under the threshold", field, {field.x + 6, field.y + 3}, 0},
        {"a press on the attack button", CentreOf("Hud/Attack"), {CentreOf("Hud/Attack").x - third, field.y}, 0},
        {"a press on a train button", CentreOf("Hud/Buttons/TrainMiner"),
         {CentreOf("Hud/Buttons/TrainMiner").x + third, field.y}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutCamera(mid);
        Drag(c.from, c.to);
        EXPECT_NEAR(CameraX(), mid + c.pixelsPanned * UnitsPerPixel(), 0.01f);
    }

    // Both ends hold, as they do for the arrow keys.
    for (int i = 0; i < 6; ++i) Drag({Width() * 0.9f, field.y}, {Width() * 0.1f, field.y});
    EXPECT_FLOAT_EQ(CameraX(), scene->MaxScrollX());
    for (int i = 0; i < 6; ++i) Drag({Width() * 0.1f, field.y}, {Width() * 0.9f, field.y});
    EXPECT_FLOAT_EQ(CameraX(), scene->MinScrollX());
    Host::Input::FeedKeyDown(Host::Input::Key::Right);
    run->driver->RunFrames(150);
    Host::Input::FeedKeyUp(Host::Input::Key::Right);
    EXPECT_FLOAT_EQ(CameraX(), scene->MaxScrollX());

    // Under the pause dialog the field does not move.
    PutCamera(mid);
    ASSERT_TRUE(Host::UI::Press("Hud/Pause"));
    ASSERT_TRUE(Until([] { return Host::UI::FindObject("CanvasDialog/DialogPause") != nullptr; }));
    run->driver->RunFrames(15);
    Drag(field, {field.x - third, field.y});
    EXPECT_FLOAT_EQ(CameraX(), mid);
}

// Each shortcut opens its shop over the battle, which stands still until the shop closes; a second
// press while it is up opens no second one, and each shop's way to the other keeps the battle
// paused through the change.
TEST_F(BattleControlsTest, TheGemAndCoinShortcutsOpenTheirShopsOverAPausedBattle) {
    Begin(1);
    struct Case {
        const char* shortcut;
        const char* shop;
        const char* other;  // the shop its bar leads to
        const char* way;    // its button there
    };
    const Case cases[] = {
        {"Hud/Wallet/Gems", "CanvasDialog/DialogGems", "CanvasDialog/DialogCoins", "Panel/Bar/CoinsBox/Plus"},
        {"Hud/Wallet/Coins", "CanvasDialog/DialogCoins", "CanvasDialog/DialogGems", "Panel/Bar/GemsBox/Plus"},
    };
    auto count = [](const char* name) {
        int n = 0;
        Host::Transform* canvas = Host::UI::FindObject("CanvasDialog")->transform();
        for (int i = 0; i < canvas->childCount(); ++i)
            if (canvas->GetChild(i)->gameObject()->name() == name) ++n;
        return n;
    };
    auto* view = BattleRun::Scene()->levelView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortcut);
        const std::string shop = c.shop, other = c.other;
        const std::string name = shop.substr(shop.find('/') + 1);
        ASSERT_TRUE(Host::UI::Press(c.shortcut));
        Host::UI::Press(c.shortcut);
        ASSERT_TRUE(Until([] { return Host::Time::TimeScale() == 0; }));
        ASSERT_NE(Host::UI::FindObject(shop), nullptr);
        EXPECT_EQ(count(name.c_str()), 1);
        const int32_t gold = view->Gold(FactionType::Ally);
        run->driver->RunFrames(60);
        EXPECT_EQ(view->Gold(FactionType::Ally), gold) << "the battle stands still under the shop";

        ASSERT_TRUE(Host::UI::Press(shop + "/" + c.way));
        ASSERT_TRUE(Until([&] { return !Host::UI::FindObject(shop) && Host::UI::FindObject(other); }));
        run->driver->RunFrames(20);
        EXPECT_EQ(Host::Time::TimeScale(), 0) << "the other shop keeps the battle paused";

        ASSERT_TRUE(Host::UI::Press(other + "/Panel/Close"));
        ASSERT_TRUE(Until([&] { return !Host::UI::FindObject(other); }));
        EXPECT_EQ(Host::Time::TimeScale(), 1);
        EXPECT_TRUE(Until([&] { return view->Gold(FactionType::Ally) != gold; }, 600)) << "the battle goes on";
    }
}

// Buying a booster in the battle's booster shop without the gems: the notice, then the gem shop,
// the battle paused all along.
TEST_F(BattleControlsTest, TheBoosterShopShortOfGemsLeadsToTheGemShopOverThePausedBattle) {
    ServiceLocator::Resolve<Ironvale::Manager::StoreManager>()->SetGems(0);
    Begin(1);
    ASSERT_TRUE(Host::UI::Press("Hud/BoosterContainer/Fold"));
    run->driver->RunFrames(20);
    ASSERT_TRUE(Host::UI::Press("Hud/BoosterContainer/Shop"));
    ASSERT_TRUE(Until([] { return Host::UI::FindObject("CanvasDialog/DialogBooster") && Host::Time::TimeScale() == 0; }));
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogBooster/Frame/Detail/Buy"));
    ASSERT_TRUE(Until([] { return Host::UI::FindObject("CanvasDialog/DialogNotEnough") != nullptr; }));
    run->driver->RunFrames(15);
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogNotEnough/Panel/Ok"));
    ASSERT_TRUE(Until([] {
        return !Host::UI::FindObject("CanvasDialog/DialogNotEnough") && Host::UI::FindObject("CanvasDialog/DialogGems");
    }));
    run->driver->RunFrames(20);
    EXPECT_EQ(Host::Time::TimeScale(), 0) << "the booster shop and the gem shop still cover the battle";
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogGems/Panel/Close"));
    ASSERT_TRUE(Until([] { return !Host::UI::FindObject("CanvasDialog/DialogGems"); }));
    run->driver->RunFrames(20);
    EXPECT_EQ(Host::Time::TimeScale(), 0) << "the booster shop still covers the battle";
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogBooster/Frame/Close"));
    ASSERT_TRUE(Until([] { return Host::Time::TimeScale() == 1; }));
}

// What the player sees: the field panned half a screen by a drag, then each shop over the battle.
TEST_F(BattleControlsTest, PicturesOfAPannedFieldAndTheShopsOverTheBattle) {
    for (const char* locale : {"en", "ja"}) {
        SCOPED_TRACE(locale);
        Host::I18n::Catalogue::SetLocale(locale);
        const std::string suffix = std::string(locale) == "en" ? "" : std::string("-") + locale;
        Begin(1);
        run->driver->RunFrames(30 * 15);
        const Vector2 field{Width() * 0.75f, Height() * 0.55f};
        Drag(field, {Width() * 0.25f, field.y});
        EXPECT_GT(CameraX(), BattleRun::Scene()->MinScrollX());
        Picture("battle-controls", "panned" + suffix + ".png");
        for (const char* shop : {"Gems", "Coins"}) {
            ASSERT_TRUE(Host::UI::Press(std::string("Hud/Wallet/") + shop));
            ASSERT_TRUE(Until([] { return Host::Time::TimeScale() == 0; }));
            Picture("battle-controls", std::string("shop-") + shop + suffix + ".png");
            ASSERT_TRUE(Host::UI::Press(std::string("CanvasDialog/Dialog") + shop + "/Panel/Close"));
            ASSERT_TRUE(Until([] { return Host::Time::TimeScale() == 1; }));
        }
        ASSERT_TRUE(Host::UI::Press("Hud/Pause"));
        ASSERT_TRUE(Until([] { return Host::UI::FindObject("CanvasDialog/DialogPause") != nullptr; }));
        run->driver->RunFrames(15);
        ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogPause/Panel/Buttons/Quit"));
        ASSERT_TRUE(run->BackToMenu());
    }
}

/// A launch over simulated networks that fill at once, with the in-battle banner switched on.
class BattleBannerTest : public BattleControlsTest {
protected:
    void SetUp() override {
        Host::Native::SimulatedAdSettings settings;
        settings.fill = Host::Native::SimulatedAdSettings::Fill::Fill;
        settings.loadSeconds = 0;
        Host::Native::SimulatedAds::Configure(settings);
        BattleControlsTest::SetUp();
        if (HasFatalFailure()) return;
        auto config = std::make_shared<Ironvale::Testing::SwitchedConfig>(
            ServiceLocator::Resolve<Ironvale::Manager::ConfigManager>());
        config->adsSettings = Ironvale::Testing::kSwitchOn;
        ServiceLocator::Register(std::static_pointer_cast<Ironvale::Manager::ConfigManager>(config));
        ads = ServiceLocator::Resolve<Ironvale::Services::AdsManager>();
        ASSERT_TRUE(StepUntil([&] { return ads->HasBannerAd(Ironvale::Services::AdSpaceId::bottom_banner); }))
            << "the simulated networks fill";
    }
    void TearDown() override {
        BattleControlsTest::TearDown();
        Host::Native::SimulatedAds::Configure({});
    }
    // Frames until `done`; the networks answer on their own thread.
    bool StepUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            run->driver->Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool BottomUp() {
        auto framework = std::dynamic_pointer_cast<Ironvale::Services::MultiAdsManager>(ads);
        return framework && framework->Banner320x50() && framework->Banner320x50()->IsVisible();
    }
    static GameplayBanner* Keeper() { return BattleRun::Scene()->m_GameplayBanner.Get(); }

    std::shared_ptr<Ironvale::Services::AdsManager> ads;
};

// Up through the battle; down while the booster shop or the reinforcement notice covers it, back
// when they have gone; gone for good when the player quits.
TEST_F(BattleBannerTest, TheBottomBannerFollowsTheDialogsOverTheBattle) {
    // The free gems are all taken: their offer does not stand where the banner would.
    ServiceLocator::Resolve<Ironvale::Manager::FreeDataManager>()->SetFreeGemsAds(1000);
    Begin(1);
    ASSERT_NE(Keeper(), nullptr);
    EXPECT_FALSE(Keeper()->isTutorial);
    ASSERT_TRUE(Keeper()->IsOn());
    auto* offer = Host::Runtime::Current().FindObjectOfType<GemShopFreeGamePlay>(true);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(Keeper()->m_GemShopFree.Get(), offer) << "the keeper asks the HUD's offer";
    ASSERT_TRUE(StepUntil([&] { return BottomUp(); }));

    ASSERT_TRUE(Host::UI::Press("Hud/BoosterContainer/Fold"));
    run->driver->RunFrames(20);
    ASSERT_TRUE(Host::UI::Press("Hud/BoosterContainer/Shop"));
    ASSERT_TRUE(Until([] { return Host::UI::FindObject("CanvasDialog/DialogBooster") && Host::Time::TimeScale() == 0; }));
    EXPECT_FALSE(BottomUp());
    EXPECT_FALSE(Keeper()->gameObject()->activeSelf());
    run->driver->RunFrames(10);
    EXPECT_FALSE(BottomUp()) << "nothing brings it back while the shop is up";
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogBooster/Frame/Close"));
    ASSERT_TRUE(Until([] { return !Host::UI::FindObject("CanvasDialog/DialogBooster"); }));
    EXPECT_TRUE(StepUntil([&] { return BottomUp(); }));

    LevelScene* scene = BattleRun::Scene();
    scene->Dialogs().ShowReinforcement(*scene);
    EXPECT_FALSE(BottomUp());
    ASSERT_TRUE(Until([] { return !Host::UI::FindObject("CanvasDialog/DialogReinforcements"); }, 120));
    EXPECT_TRUE(StepUntil([&] { return BottomUp(); }));

    ASSERT_TRUE(Host::UI::Press("Hud/Pause"));
    ASSERT_TRUE(Until([] { return Host::UI::FindObject("CanvasDialog/DialogPause") != nullptr; }));
    run->driver->RunFrames(15);
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogPause/Panel/Buttons/Quit"));
    ASSERT_TRUE(Until([] { return !BattleRun::Scene() || !BattleRun::Scene()->m_GameplayBanner; }));
    EXPECT_FALSE(BottomUp());
    EXPECT_TRUE(run->BackToMenu());
    run->driver->RunFrames(10);
    EXPECT_FALSE(BottomUp()) << "the menu has no bottom banner";
}

// The battle with its bottom banner up, as the player sees it.
TEST_F(BattleBannerTest, PicturesOfTheBottomBannerUnderTheBattle) {
    ServiceLocator::Resolve<Ironvale::Manager::FreeDataManager>()->SetFreeGemsAds(1000);
    for (const char* locale : {"en", "ja"}) {
        SCOPED_TRACE(locale);
        Host::I18n::Catalogue::SetLocale(locale);
        Begin(1);
        ASSERT_TRUE(StepUntil([&] { return BottomUp(); }));
        run->driver->RunFrames(30 * 10);
        Picture("battle-controls", std::string("banner") + (std::string(locale) == "en" ? "" : "-ja") + ".png");
        ASSERT_TRUE(Host::UI::Press("Hud/Pause"));
        ASSERT_TRUE(Until([] { return Host::UI::FindObject("CanvasDialog/DialogPause") != nullptr; }));
        run->driver->RunFrames(15);
        ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogPause/Panel/Buttons/Quit"));
        ASSERT_TRUE(run->BackToMenu());
    }
}

}  // namespace
