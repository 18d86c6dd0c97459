// The battle HUD's booster bar, mercenary lock and in-battle offers, each on its own over the
// shell's stores, a battle hub and the fake ads facade.
#include <cmath>
#include <string>
#include <vector>

#include "engine/components/Creating.h"
#include "engine/entities/Markers.h"
#include "game/dialog/DialogReinforcements.h"
#include "game/dialog/DialogWaiting.h"
#include "game/dialog/DialogWatchMore.h"
#include "game/ui/BattleOffers.h"
#include "game/ui/BoosterContainer.h"
#include "game/ui/GameSetting.h"
#include "game/ui/MercenaryCreateButton.h"
#include "host/core/Log.h"
#include "host/scene/Template.h"
#include "tests/game/dialog/BattleDialogsTest.h"

namespace Ironvale::Testing {
namespace {

using Engine::Entities::BoosterType;
using Engine::Entities::EntityType;
using Engine::UI::BoosterContainer;

// Widgets under test live on a canvas of their own, HudCanvas. PressHud and HudText put that name
// in front of their paths, while the inherited Press is what the tests use for dialogs. Keep the
// two apart: a widget's path given to Press lacks the canvas name.
class BattleHudTest : public BattleDialogsTest {
protected:
    void SetUp() override {
        BattleDialogsTest::SetUp();
        auto* rt = Host::UI::CreateUIObject("HudCanvas");
        rt->gameObject()->AddComponent<Host::UI::CanvasScaler>();
        hud = rt->gameObject()->AddComponent<Host::UI::Canvas>();
    }
    /// The template instantiated on the HUD's canvas (the battle keeps its dialogs on another) and
    /// brought up.
    template <typename T>
    T* Spawn(const std::string& path) {
        // A missing template throws here, which ends the test before a null object can be used.
        Host::GameObject* object = Host::Instantiate(*Host::Resources::LoadTemplateOrThrow(path));
        object->transform()->SetParent(hud->transform(), false);
        // One frame of 0.05 s passes before the component is returned. Whatever must be in place
        // for a widget's first frame, such as a debug switch or scripted random numbers, has to be
        // set before Spawn.
        driver.RunFrames(1, 0.05f);
        return object->GetComponent<T>();
    }
    BoosterContainer* Bar() {
        auto* bar = Spawn<BoosterContainer>("Prefabs/UI/BoosterContainer");
        // Each type the bar raises is noted in applied. The list belongs to the fixture and
        // outlives a bar, so a test that builds several bars must clear it between them.
        bar->SetOnBoosterClicked([this](BoosterType type) { applied.push_back(type); });
        return bar;
    }
    // The index is the numeric value of the BoosterType, which is also how the tests index
    // bar->buttons.
    std::string Count(int index) {
        return HudText("BoosterContainer/Container/Booster" + std::to_string(index) + "/Value/Count");
    }

    bool PressHud(const std::string& path) { return Host::UI::Press("HudCanvas/" + path); }
    std::string HudText(const std::string& path) {
        auto* t = Host::UI::Find<Host::UI::Text>("HudCanvas/" + path);
        return t ? t->text() : "<none>";
    }

    Host::UI::Canvas* hud = nullptr;
    std::vector<BoosterType> applied;
};

// --- booster bar ---------------------------------------------------------------------------------

TEST_F(BattleHudTest, ABoosterTapUsesOneOwnedBoosterUnlessNoneIsOwnedOrTrainingRuns) {
    struct Row {
        const char* what;
        BoosterType type;
        int owned;
        bool running;
        int taps;
        int left;
        int used;
    };
    // In the griffon row the first tap takes the stock from 1 to 0 and the second finds nothing,
    // so 0 are left and 1 is used. The last two rows differ in the running flag alone, which turns
    // one use into none.
    const Row rows[] = {{"none owned", BoosterType::MinerHarder, 0, false, 1, 0, 0},
                        {"one griffon, two taps", BoosterType::Griffon, 1, false, 2, 0, 1},
                        {"training idle", BoosterType::Training, 2, false, 1, 1, 1},
                        {"training running", BoosterType::Training, 2, true, 1, 2, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (int i = 0; i < r.owned; ++i) boosters->AddBooster(r.type);
        applied.clear();
        audio->played.clear();
        BoosterContainer* bar = Bar();
        const int index = static_cast<int>(r.type);
        EXPECT_EQ(Count(index), std::to_string(r.owned));
        // Reporting 0.4 of the time as spent is what marks the booster as running; the tap that
        // follows must then leave the stock at 2.
        if (r.running) bar->UpdateProcess(r.type, 0.4f);
        Host::LogCapture log;
        analytics->events.clear();
        for (int i = 0; i < r.taps; ++i) bar->buttons[index]->OnButtonClicked();
        EXPECT_EQ(boosters->GetBoosterValue(r.type), r.left);
        EXPECT_EQ(Count(index), std::to_string(r.left));
        // The expected list holds the row's type r.used times, so this checks the kind as well as
        // the number, and a row with 0 uses expects an empty list.
        EXPECT_EQ(applied, std::vector<BoosterType>(r.used, r.type));
        EXPECT_EQ(analytics->Count("booster_used"), r.used);
        // The tap sound is counted per tap and not per use: a refused tap is heard too.
        EXPECT_EQ(audio->Count(Manager::Audio::Tap), r.taps);
        while (boosters->GetBoosterValue(r.type) > 0) boosters->TakeBooster(r.type);
        // The store and the canvas outlast a row. Leftover boosters would add to the next row's
        // stock, as both training rows use the same type, and a leftover bar would share its path
        // with the next one.
        Host::Destroy(bar->gameObject());
        driver.RunFrames(1, 0.05f);
    }
}

TEST_F(BattleHudTest, TheBarFoldsOutAndATapDuringTheUnfoldFoldsItBackFromWhereItWas) {
    BoosterContainer* bar = Bar();
    EXPECT_FALSE(bar->IsOpen());
    EXPECT_EQ(bar->Container->sizeDelta(), Host::Vector2(0, 0));
    Host::LogCapture log;
    analytics->events.clear();
    ASSERT_TRUE(PressHud("BoosterContainer/Fold"));
    driver.RunFrames(5, 0.05f);  // halfway
    // Five frames make 0.25 s. The bounds of 100 and 700 are wide on purpose, so the check holds
    // for different easing curves towards the full width of 800.
    const float halfway = bar->Container->sizeDelta().x;
    EXPECT_GT(halfway, 100);
    EXPECT_LT(halfway, 700);
    ASSERT_TRUE(PressHud("BoosterContainer/Fold"));
    EXPECT_FALSE(bar->IsOpen());
    driver.RunFrames(1, 0.05f);
    // A single frame after the second press the width is already below the halfway value. A fold
    // that began from the full 800 would still be wider here.
    EXPECT_LT(bar->Container->sizeDelta().x, halfway);
    driver.RunFrames(12, 0.05f);
    EXPECT_EQ(bar->Container->sizeDelta(), Host::Vector2(0, 0));
    EXPECT_EQ(bar->buttonShop->sizeDelta(), Host::Vector2(80, 80));
    // Fold was pressed twice but one event is expected, so opening and closing are not both
    // reported.
    EXPECT_EQ(analytics->Count("track_click scene_playing Booster Button"), 1);
    // Open all the way: the panel and the shop button at their unfolded places.
    bar->OnBoosterContainerClicked();
    driver.RunFrames(12, 0.05f);
    // Twelve frames are 0.6 s, enough for the whole unfolding. The shop button ends at x = 800,
    // which equals the panel's width, so the two sizes have to change together.
    EXPECT_EQ(bar->Container->sizeDelta(), Host::Vector2(800, 179));
    EXPECT_EQ(bar->buttonShop->sizeDelta(), Host::Vector2(152, 152));
    EXPECT_FLOAT_EQ(bar->buttonShop->anchoredPosition().x, 800);
    int shop = 0;
    bar->SetOnShopCallback([&] { ++shop; });
    ASSERT_TRUE(PressHud("BoosterContainer/Shop"));
    EXPECT_EQ(shop, 1);
    EXPECT_EQ(analytics->Count("track_click scene_playing Shop Button"), 1);
}

TEST_F(BattleHudTest, ARunningBoosterShowsItsRemainingTimeAsTheFillOrItsEffect) {
    BoosterContainer* bar = Bar();
    Engine::UI::BoosterButton* button = bar->ButtonOf(BoosterType::RainArrow);
    ASSERT_NE(button, nullptr);
    Host::UI::Image* fill = button->process.Get();
    struct Row {
        float spent;
        float fill;
    };
    // Without an effect object the ring turns from green to red as time runs out.
    for (const Row& r : {Row{0, 1}, Row{0.25f, 0.75f}, Row{1, 0}}) {
        // The argument is the share of time already spent, not the share left. At 0.25 the fill is
        // 0.75, red is 0.25 and green is 0.75.
        bar->UpdateProcess(BoosterType::RainArrow, r.spent);
        EXPECT_FLOAT_EQ(fill->fillAmount(), r.fill) << r.spent;
        EXPECT_FLOAT_EQ(fill->color().r, r.spent);
        EXPECT_FLOAT_EQ(fill->color().g, 1 - r.spent);
        // A booster at 0 spent already counts as processing, and one at 1 no longer does.
        EXPECT_EQ(button->IsProcessing(), r.fill > 0);
    }
    // With one, the effect shows while more than a tenth is left.
    auto* effect = Host::GameObject::Create("Effect", button->transform());
    button->m_Effect = effect;
    for (const auto& [spent, shown] :
         {std::pair{0.5f, true}, std::pair{0.89f, true}, std::pair{0.95f, false}}) {
        // 0.89 spent leaves 0.11, just over a tenth, so the effect stays; 0.95 leaves 0.05 and
        // hides it. The exact tenth is not pinned down here.
        bar->UpdateProcess(BoosterType::RainArrow, spent);
        EXPECT_EQ(effect->activeSelf(), shown) << spent;
    }
    // Both conversions must throw on a value outside the enum, since the index they deal in is
    // used to reach into the button list.
    EXPECT_THROW(Engine::UI::ConvertToBoosterType(10), std::out_of_range);
    EXPECT_THROW(Engine::UI::ConvertToIndex(static_cast<BoosterType>(-1)), std::out_of_range);
}

TEST_F(BattleHudTest, TheTrainingBoosterShortensThePlayersProductionTimersOnly) {
    // Builds a running ten-second production for one side. The creator joins the hub before the
    // timer starts, and the two timers differ in nothing but their side.
    const auto timer = [&](Engine::Components::FactionType side) {
        Host::GameObject* go =
            Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/Levels/Creator"));
        auto* creating = go->GetComponent<Engine::Components::Creating>();
        creating->IsAlly = side == Engine::Components::FactionType::Ally;
        creating->Initalize(side, EntityType::Sword, nullptr, {});
        world.world.hub->AddEntity(go->GetComponent<Engine::Entities::Creator>());
        creating->StartCreate(10, 3);
        return creating;
    };
    auto* mine = timer(Engine::Components::FactionType::Ally);
    auto* theirs = timer(Engine::Components::FactionType::Enemy);
    boosters->AddBooster(BoosterType::Training);
    BoosterContainer* bar = Bar();
    // The battle applies the booster to the player's control manager when the bar raises it.
    bar->SetOnBoosterClicked([this](BoosterType) {
        // The value 30 is a percentage: Reduce becomes 0.3 and the ten seconds become 10 * (1 -
        // 0.3) = 7. The call names Miner while the timer makes a Sword, so the training speed-up
        // must not be limited to the type passed.
        world.ally.EnableBooster(EntityType::Miner, Engine::Manager::IDBooster::SpeedTraining, 30);
    });
    // The tap needs an owned Training booster and the handler above already set, because the
    // handler is what carries the effect to the timers.
    bar->OnButtonClicked(static_cast<int>(BoosterType::Training));
    ASSERT_TRUE(mine->Reduce().has_value());
    EXPECT_FLOAT_EQ(*mine->Reduce(), 0.3f);
    EXPECT_FLOAT_EQ(mine->FinalSeconds(), 7);
    // An empty Reduce means no booster applies, which is different from a reduction of 0; the
    // enemy's production keeps its full 10 seconds.
    EXPECT_FALSE(theirs->Reduce().has_value());
    EXPECT_FLOAT_EQ(theirs->FinalSeconds(), 10);
}

// --- mercenary lock ------------------------------------------------------------------------------

TEST_F(BattleHudTest, TheMercenaryCallUnlocksAfterSixtySecondsOfUnpausedPlayFromEachShowing) {
    auto* rt = Host::UI::CreateUIObject("Mercenary");
    rt->SetParent(canvas->transform(), false);
    Host::GameObject* go = rt->gameObject();
    // The object stays inactive while the lock's fields are filled in, so that its first showing
    // finds the button, shadow and caption in place.
    go->SetActive(false);
    auto* button = go->AddComponent<Host::UI::Button>();
    auto* shadow = Host::UI::CreateUIObject("Shadow", rt)->gameObject()->AddComponent<Host::UI::Image>();
    Host::GameObject* caption = Host::UI::CreateUIObject("Caption", rt)->gameObject();
    auto* lock = go->AddComponent<MercenaryCreateButton>();
    lock->m_Button = button;
    lock->m_Shadow = shadow;
    lock->m_Text = caption;
    go->SetActive(true);
    // Locked means all three signs together. A false result proves just that one of them changed,
    // which is why the button is also checked by itself after the unlock.
    const auto locked = [&] {
        return !button->IsInteractable() && shadow->gameObject()->activeSelf() && !caption->activeSelf();
    };
    EXPECT_TRUE(locked());
    driver.RunFrames(118, 0.5f);  // 59 s
    EXPECT_TRUE(locked());
    // 118 frames of 0.5 s make 59 s, leaving 1 of 60 seconds, so the shadow is about 0.017 full.
    EXPECT_NEAR(shadow->fillAmount(), 1.0f / 60, 0.01f);
    // Paused, the lock stands still.
    Host::Time::SetTimeScale(0);
    // Twenty seconds of frames pass at time scale 0. Were they counted, the one remaining second
    // would be long gone.
    driver.RunFrames(40, 0.5f);
    EXPECT_TRUE(locked());
    Host::Time::SetTimeScale(1);
    // Three more frames add 1.5 s, for 60.5 s of counted play in total.
    driver.RunFrames(3, 0.5f);
    EXPECT_FALSE(locked());
    EXPECT_TRUE(button->IsInteractable());
    // Shown again: a whole new minute.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(locked());
    EXPECT_FLOAT_EQ(lock->Remaining(), 60);
    // A lock put on a button already shown starts over on Restart.
    driver.RunFrames(125, 0.5f);
    // The 125 frames before this are 62.5 s, past the minute, so the lock is open when Restart is
    // called and has something to undo.
    EXPECT_FALSE(locked());
    lock->Restart();
    EXPECT_TRUE(locked());
    EXPECT_FLOAT_EQ(lock->Remaining(), 60);
    // With the debug switch it is usable at once.
    GameSetting::UseCheatInstantMercenary = true;
    // The lock is hidden and shown again because the switch takes effect at a showing. The switch
    // is static, so it is put back straight after, and the button must stay usable even then.
    go->SetActive(false);
    go->SetActive(true);
    GameSetting::UseCheatInstantMercenary = false;
    EXPECT_FALSE(locked());
}

// --- reinforcement offer -------------------------------------------------------------------------

class ReinforcementOfferTest : public BattleHudTest {
protected:
    // Arms the offer on a statue with 100 health, so damage figures in these tests read as
    // percentages. The reinforcement callback notes how many entries each call brought, and the
    // other one counts requests to hide the ad offer.
    void SetUp() override {
        BattleHudTest::SetUp();
        Host::GameObject* go = Host::GameObject::Create("Statue");
        go->AddComponent<Engine::Components::Updater>();
        health = go->AddComponent<Engine::Components::Health>();
        health->SetMaxHealth(100);
        offer = Spawn<ReforcementButton>("Prefabs/UI/ReforcementButton");
        // Dialogs opened by the offer go to the battle's canvas, not the HUD's, which is why the
        // tests reach them with Press and not PressHud.
        offer->canvasDialog = canvas;
        offer->InitReforcement(
            health, {[this](const std::vector<ReforcementInfo>& infos) { calls.push_back(infos.size()); },
                     [this] { ++adsHidden; }});
    }
    bool Shown() { return offer->IsShowing(); }

    Engine::Components::Health* health = nullptr;
    ReforcementButton* offer = nullptr;
    std::vector<size_t> calls;
    int adsHidden = 0;
};

TEST_F(ReinforcementOfferTest, TheOfferShowsOnceTheStatueIsBelowHalfAndHidesWhenItFalls) {
    EXPECT_FALSE(Shown());
    // The limit is strict: 50 of 100 left does not show the offer, 49 does.
    health->TakeDamage(50);  // exactly half
    EXPECT_FALSE(Shown());
    health->TakeDamage(1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(adsHidden, 1);
    health->TakeDamage(10);
    // The statue drops from 49 to 39 with the offer already showing, so the ad offer must not be
    // hidden a second time.
    EXPECT_EQ(adsHidden, 1);
    EXPECT_EQ(HudText("ReforcementButton/Button/Label"), "Reinforcements");
    // This takes more than the 39 health left, so the statue falls and the offer goes with it.
    health->TakeDamage(100);
    EXPECT_FALSE(Shown());
}

TEST_F(ReinforcementOfferTest, BuyingWithExactlyThePriceCallsTheReinforcementsOnceAndForTheWholeBattle) {
    // Twelve gems is exactly the price: the purchase must go through and leave 0, not be refused
    // for want of a spare gem.
    wallet->SetGems(12);
    health->TakeDamage(60);
    ASSERT_TRUE(PressHud("ReforcementButton/Button"));
    Settle();
    ASSERT_TRUE(Press("DialogBuyReinforcements/Panel/Gems"));
    Settle();
    EXPECT_EQ(wallet->Gems(), 0);
    // The braces make a list with one element of value 2, meaning one call that brought two
    // entries.
    EXPECT_EQ(calls, std::vector<size_t>{2});
    EXPECT_FALSE(Shown());
    // The dialog must leave the game running at normal speed once the purchase is settled.
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    // Used: more hits never show it again, and a late call does nothing.
    health->TakeDamage(5);
    EXPECT_FALSE(Shown());
    // Both ways of calling are tried directly, past the hidden button, since an answer from an ad
    // or dialog may arrive after the offer is used up.
    offer->CallReinforcement();
    offer->CallReinforcementsAd();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ReinforcementOfferTest, OneGemShortOpensTheNoticeAndThenTheGemShop) {
    wallet->SetGems(11);
    int gemShop = 0;
    auto* bar = Host::GameObject::Create("Bar")->AddComponent<Ironvale::UI::GemBar>();
    bar->SetOnGemsClicked([&] { ++gemShop; });
    // The offer reaches the gem shop through this bar's click callback, so the bar has to be
    // attached before the purchase is tried.
    offer->gemBar = bar;
    health->TakeDamage(60);
    ASSERT_TRUE(PressHud("ReforcementButton/Button"));
    Settle();
    ASSERT_TRUE(Press("DialogBuyReinforcements/Panel/Gems"));
    Settle();
    EXPECT_EQ(NoticeText(), "You don't have enough gems.");
    // The shop must wait for the notice to be confirmed; it opens after Ok, not together with the
    // message.
    EXPECT_EQ(gemShop, 0);
    ASSERT_TRUE(Press("DialogNotEnough/Panel/Ok"));
    Settle();
    EXPECT_EQ(gemShop, 1);
    EXPECT_EQ(wallet->Gems(), 11);
    EXPECT_TRUE(calls.empty());
    // A refused purchase costs nothing and does not use up the offer: the 11 gems and the button
    // are both still there.
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Host::Time::TimeScale(), 1);
}

TEST_F(ReinforcementOfferTest, WithoutThePopupTheButtonAsksForTheAdAndANoVideoLeavesTheOfferUsable) {
    // With the popup set to 0 the button goes straight to the ad, so the config must be in place
    // before the press.
    config->SetDefaultString("function_config", R"({"reinforcement_popup":0})");
    health->TakeDamage(60);
    ads->outcome = FakeAds::Outcome::NoVideo;
    ASSERT_TRUE(PressHud("ReforcementButton/Button"));
    Settle();
    EXPECT_EQ(NoticeText(), Host::I18n::Catalogue::Get("no_video"));
    ASSERT_TRUE(Press("DialogNotEnough/Panel/Ok"));
    Settle();
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    EXPECT_TRUE(calls.empty());
    // The same offer is pressed a second time after the failed ad. This time the reward is
    // expected as soon as the press returns, without settling any dialog.
    ads->outcome = FakeAds::Outcome::Granted;
    ASSERT_TRUE(PressHud("ReforcementButton/Button"));
    EXPECT_EQ(calls.size(), 1u);
    // Both requests carry the same category, the one that found no video included.
    EXPECT_EQ(ads->categories, (std::vector<std::string>{"call_reinforcement", "call_reinforcement"}));
    EXPECT_EQ(Find<Dialog::DialogBuyReinforcements>("DialogBuyReinforcements"), nullptr);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    // The tween default is global like the time scale, so a value left behind by the notice would
    // reach animations elsewhere.
    EXPECT_FALSE(Host::Tweens::DefaultIgnoreTimeScale());
}

TEST_F(BattleHudTest, TheDebugReinforcementOfferWithNoArmingShowsAndCallsNothing) {
    // The switch has to be on before the template is spawned and through its first frames. It is
    // static, so it is turned off before the checks, where a failed assertion could otherwise
    // leave it on.
    GameSetting::UseCheatAlwaysReEnforcement = true;
    auto* offer = Spawn<ReforcementButton>("Prefabs/UI/ReforcementButton");
    driver.RunFrames(1, 0.05f);
    GameSetting::UseCheatAlwaysReEnforcement = false;
    EXPECT_TRUE(offer->IsShowing());
    config->SetDefaultString("function_config", R"({"reinforcement_popup":0})");
    // InitReforcement was not called, so there are no callbacks to run. The press must cope with
    // that and still use up the offer, which then counts as activated.
    ASSERT_TRUE(PressHud("ReforcementButton/Button"));
    EXPECT_FALSE(offer->IsShowing());
    EXPECT_TRUE(offer->IsActivated(WhomShowButton::Status));
}

// --- ad soldiers ---------------------------------------------------------------------------------

TEST_F(BattleHudTest, SoldierQuantitiesAreWrittenInTheGlyphSheetsOrder) {
    struct Row {
        int32_t value;
        const char* glyphs;
    };
    // Each string starts with glyph 5. Because that place is taken, digits 0 to 4 keep their own
    // index and digits 5 to 9 move up by one: 15 becomes 1 and 6 after the leading 5, and 9876543
    // becomes 10 9 8 7 6 4 3.
    for (const Row& r : {Row{15, "5 1 6"}, Row{2, "5 2"}, Row{9876543, "5 10 9 8 7 6 4 3"}, Row{0, "5 0"}}) {
        std::string expected;
        std::string glyphs = r.glyphs;
        size_t at = 0;
        // Turns each number of the list into one sprite tag, so "5 2" becomes the tags for 5 and
        // 2. After the last number at lies past the end, which stops the loop.
        while (at < glyphs.size()) {
            size_t end = glyphs.find(' ', at);
            if (end == std::string::npos) end = glyphs.size();
            expected += "<sprite index=" + glyphs.substr(at, end - at) + ">";
            at = end + 1;
        }
        EXPECT_EQ(AdSoldiers::Convert(r.value), expected) << r.value;
    }
    Host::LogCapture log;
    analytics->events.clear();
    // The minus sign has no glyph of its own: it comes out as index 0 and is logged once, while
    // the digit 3 is written as usual.
    EXPECT_EQ(AdSoldiers::Convert(-3), "<sprite index=5><sprite index=0><sprite index=3>");
    EXPECT_EQ(log.Count("[AdSoldier] -"), 1);
}

TEST_F(BattleHudTest, AdSoldiersGiveTheChosenBatchOnceThenHideAndPickAgain) {
    ControlTest::ScriptedRandom random{11};
    // Two picks are queued before the offer is spawned: 3 selects the batch of two wizards, and 0
    // is taken when the offer picks again after the reward.
    random.ints = {3, 0};
    std::vector<std::pair<EntityType, int32_t>> given;
    auto* offer = Spawn<AdSoldiers>("Prefabs/UI/AdSoldiers");
    offer->canvasDialog = canvas;
    offer->Show([&](EntityType type, int32_t amount) { given.emplace_back(type, amount); });
    EXPECT_EQ(HudText("AdSoldiers/Card/Quantity"), AdSoldiers::Convert(2));
    ASSERT_TRUE(PressHud("AdSoldiers/Card"));
    offer->WatchAdsForSoldiers();  // hidden now: no second ad
    offer->CreateNewSoldiers();    // a late second reward
    // Of the press and the two late calls just one reward may arrive, and the single ad category
    // shows that no second ad was asked for.
    EXPECT_EQ(given, (std::vector<std::pair<EntityType, int32_t>>{{EntityType::Wizard, 2}}));
    EXPECT_FALSE(offer->IsShown());
    EXPECT_EQ(offer->SoldierIndex(), 0);
    EXPECT_EQ(ads->categories, std::vector<std::string>{"scene_playing"});
    // Shown again by the battle; a template's negative batch gives nothing and says so once.
    offer->soldierReward[0] = -15;
    offer->Show();
    Host::LogCapture log;
    analytics->events.clear();
    ASSERT_TRUE(PressHud("AdSoldiers/Card"));
    // The count is still 1 from the wizards, so the negative batch did not reach the callback.
    EXPECT_EQ(given.size(), 1u);
    EXPECT_EQ(log.Count("[Reward]"), 1);
}

// --- free gems -----------------------------------------------------------------------------------

TEST_F(BattleHudTest, FreeGemsSlideTheBarInAndOutAndTheLastOfTheQuotaOffersNoSecondWatch) {
    // The rounds cover the first watch and the last one. With 4 used the press makes it 5, and no
    // further watch is offered.
    for (int used : {0, 4}) {
        SCOPED_TRACE(used);
        free->SetFreeGemsAds(used);
        // The wallet keeps its gems from one round to the next, so the gain of 5 is measured from
        // a fresh reading.
        const int32_t gems = wallet->Gems();
        auto* row = Spawn<GemShopFreeGamePlay>("Prefabs/UI/GemShopFreeGamePlay");
        row->canvasDialog = canvas;
        driver.RunFrames(1, 0.05f);
        EXPECT_EQ(HudText("GemShopFreeGamePlay/Button/Amount"), "+5");
        // The resting height is read before the press, while the bar is still; both later
        // positions are compared with it.
        const float y = row->gemBar->anchoredPosition().y;
        ASSERT_TRUE(PressHud("GemShopFreeGamePlay/Button"));
        EXPECT_EQ(wallet->Gems(), gems + 5);
        EXPECT_EQ(free->FreeGemsAds(), used + 1);
        driver.RunFrames(15, 0.05f);  // in and holding
        EXPECT_TRUE(row->gemBar->gameObject()->activeSelf());
        // After 0.75 s the bar sits one and a half of its own heights lower: with a height of 100
        // it would be at y - 150.
        EXPECT_FLOAT_EQ(row->gemBar->anchoredPosition().y, y - 1.5f * row->gemBar->sizeDelta().y);
        driver.RunFrames(40, 0.05f);
        // Two more seconds cover the hold and the way back. The bar must return to its exact
        // start, or repeated watches would make it drift.
        EXPECT_FALSE(row->gemBar->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(row->gemBar->anchoredPosition().y, y);
        EXPECT_EQ(Find<Dialog::DialogLockScreen>("DialogLockScreen"), nullptr);
        auto* more = Find<Dialog::DialogWatchMore>("DialogWatchMore");
        EXPECT_EQ(more != nullptr, used == 0);
        // The dialog from the first round is closed at once, so that the next round's search
        // cannot find it and the time scale is checked without it.
        if (more) more->HideImmediately();
        Host::Destroy(row->gameObject());
        driver.RunFrames(1, 0.05f);
        EXPECT_EQ(Host::Time::TimeScale(), 1);
    }
}

}  // namespace
}  // namespace Ironvale::Testing

namespace Ironvale::Testing {
namespace {

TEST_F(BattleHudTest, PictureOfTheBattleHudWidgets) {
    for (int i = 0; i < 3; ++i) boosters->AddBooster(BoosterType::Griffon);
    boosters->AddBooster(BoosterType::Training);
    BoosterContainer* bar = Bar();
    bar->OpenContainer();
    auto* offer = Spawn<ReforcementButton>("Prefabs/UI/ReforcementButton");
    // The button is shown directly, without a statue or callbacks, as this test needs its looks
    // and not its behaviour.
    offer->ShowButton(WhomShowButton::Status);
    ControlTest::ScriptedRandom random{11};
    // Scripted before the soldiers' card is spawned, so the same batch appears in the picture on
    // each run.
    random.ints = {0};
    Spawn<AdSoldiers>("Prefabs/UI/AdSoldiers")->Show([](EntityType, int32_t) {});
    Spawn<GemShopFreeGamePlay>("Prefabs/UI/GemShopFreeGamePlay");
    driver.RunFrames(12, 0.05f);
    // Set after the 0.6 s of unfolding, this draws the griffon's ring at 0.7 of its full circle.
    bar->UpdateProcess(BoosterType::Griffon, 0.3f);
    driver.RunFrames(2, 0.05f);
    Host::Render::OffscreenRenderer renderer;
    Host::Render::DrawList::RenderFrame(renderer);
    const std::filesystem::path file = Host::Testing::OutputDir("battle-dialogs") / "hud.png";
    ASSERT_TRUE(renderer.SavePng(file));
    TestKit::Picture pic = TestKit::Picture::FromPng(file, renderer.ScreenToDevice());
    ASSERT_TRUE(pic.Loaded());
    // The check asks for no more than a picture that is not blank; layout and colours have to be
    // judged by looking at the saved hud.png.
    EXPECT_TRUE(TestKit::NotBlank(pic));
}

}  // namespace
}  // namespace Ironvale::Testing
