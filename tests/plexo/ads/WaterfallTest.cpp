/*
 * Checks how a waterfall chooses among its child ads, and how null ads behave alone and inside
 * one. The tests build waterfalls over fakes whose load and show endings they set beforehand, then
 * compare results and call counts. Children rank in the order AddItem received them. A load asks
 * them side by side and takes the first success, while a show tries the loaded ones one at a time
 * and moves on only after a failure. Null ads run on the fixture's clock and random queue, so
 * their delays and draws are exact.
 */
#include "Runtime/Ads/MultiAd.h"

#include <gtest/gtest.h>

#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/GenericAd.h"
#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Ads/NullAd.h"
#include "Runtime/Ads/Retrier.h"
#include "plexo/ads/AdSupport.h"

namespace Plexo {
namespace {

using Testing::AdsFixture;
using Testing::Ends;
using Testing::FakeBannerAd;
using Testing::FakeFullScreenAd;
using Testing::FakeProxyAd;
using Testing::ResultOf;

// Run, which moves the clock, and random_, which supplies the draws, both come from the base
// fixture.
class WaterfallTest : public AdsFixture {};

// ---- Banner waterfall ---------------------------------------------------------------------------

TEST_F(WaterfallTest, TheBannerShownIsTheEarliestChildThatEverLoaded) {
    struct Case {
        const char* script;  // V show, H hide, a / b: child A / B reports loaded
        const char* active;
        bool aVisible, bVisible;
        int aLoads, bLoads;  // loads asked by the visibility setter
    } const cases[] = {
        {"V b a", "A", true, false, 1, 1},  // B shows first, then A takes over and B is hidden
        {"V a b", "A", true, false, 1, 1},  {"V b", "B", false, true, 1, 1}, {"a V", "A", true, false, 0, 1},
        {"a", "A", false, false, 0, 0},      // loaded while hidden: active but not shown
        {"V a H", "A", false, false, 1, 2},  // hiding asks the never-loaded child again
        {"V", "-", false, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto a = std::make_shared<FakeBannerAd>();
        auto b = std::make_shared<FakeBannerAd>();
        auto waterfall = std::make_shared<MultiBannerAd>();
        waterfall->AddItem(a);
        waterfall->AddItem(b);
        int heard = 0;
        AdObserver observer;
        observer.OnLoaded = [&] { ++heard; };
        waterfall->AddObserver(observer);
        int events = 0;
        // Each letter is one step. The spaces match none of the tests below and are passed over.
        for (const char* op = c.script; *op; ++op) {
            if (*op == 'V') waterfall->SetVisible(true);
            if (*op == 'H') waterfall->SetVisible(false);
            if (*op == 'a') ++events, a->EmitLoaded();
            if (*op == 'b') ++events, b->EmitLoaded();
        }
        // The dash stands for a waterfall with no active child, which is its state until some
        // child reports loaded.
        const std::string active = waterfall->ActiveItem() == a   ? "A"
                                   : waterfall->ActiveItem() == b ? "B"
                                                                  : "-";
        EXPECT_EQ(active, c.active);
        EXPECT_EQ(a->visible, c.aVisible);
        EXPECT_EQ(b->visible, c.bVisible);
        EXPECT_EQ(a->loads, c.aLoads);
        EXPECT_EQ(b->loads, c.bLoads);
        EXPECT_EQ(heard, events) << "every loaded event is relayed";
    }
}

// A child that loaded before counts as a success at once and is not asked again, except the one on
// display, which counts for nothing. With two such children and the waterfall visible, the first
// is on display and the second makes the answer true without any load.
TEST_F(WaterfallTest, BannerWaterfallLoadRacesItsChildrenAndDoesNotReloadTheOneOnDisplay) {
    struct Case {
        const char* name;
        bool visible;
        std::vector<int> children;  // -1 loaded before, 0 load fails, 1 load succeeds, 2 load pending
        bool expected;
        bool settled;
    } const cases[] = {
        {"the visible active child alone: false", true, {-1}, false, true},
        {"another child that loaded before: true", true, {-1, -1}, true, true},
        {"hidden, a child that loaded before: true", false, {-1}, true, true},
        {"first success wins", true, {0, 1}, true, true},
        {"all fail", true, {0, 0}, false, true},
        {"no children", true, {}, false, true},
        {"a success does not wait for a pending child", true, {2, 1}, true, true},
        {"a pending child keeps it waiting", true, {0, 2}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto waterfall = std::make_shared<MultiBannerAd>();
        std::vector<std::shared_ptr<FakeBannerAd>> children;
        for (int kind : c.children) {
            auto child = std::make_shared<FakeBannerAd>();
            child->loadEnds = kind == 2 ? Ends::Pending : Ends::AtOnce;
            // A child that loaded before also gets false here, so a true answer in its cases can
            // only come from the remembered load.
            child->loadResult = kind == 1;
            waterfall->AddItem(child);
            // The event comes after AddItem because the waterfall has to be listening to remember
            // it.
            if (kind == -1) child->EmitLoaded();
            children.push_back(child);
        }
        waterfall->SetVisible(c.visible);
        // SetVisible has already asked the fresh children to load. Clearing the counts leaves only
        // what Load() itself asks.
        for (auto& child : children) child->loads = 0;
        Host::Task<bool> loaded = waterfall->Load();
        EXPECT_EQ(loaded.IsCompleted(), c.settled);
        // Result() is read only from a finished task. The pending case ends with its task still
        // waiting.
        if (c.settled) {
            EXPECT_EQ(loaded.Result(), c.expected);
        }
        // Every child that had not loaded before is asked once, even where another child settles
        // the race, as with a pending child followed by a successful one.
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(children[i]->loads, c.children[i] >= 0 ? 1 : 0) << "child " << i;
    }
}

// The waterfall has no size of its own. It reports the largest width and the largest height among
// its children, which may come from different ones: 320 from A and 250 from B.
TEST_F(WaterfallTest, BannerWaterfallGeometryGoesToEveryChild) {
    auto waterfall = std::make_shared<MultiBannerAd>();
    EXPECT_EQ(waterfall->Size(), (Host::Vector2{0, 0}));
    auto a = std::make_shared<FakeBannerAd>();
    auto b = std::make_shared<FakeBannerAd>();
    a->size = {320, 50};
    b->size = {300, 250};
    // Set before there are children, the anchor is kept by the waterfall but not passed to those
    // added later, hence the zero count below.
    waterfall->SetAnchor({0.5f, 1});
    waterfall->AddItem(a);
    waterfall->AddItem(b);
    EXPECT_EQ(a->anchorSets, 0) << "a new child gets only the visibility";
    // AddItem tells the child the waterfall's current visibility, which starts as hidden.
    EXPECT_EQ(a->visibility, std::vector<bool>{false});
    EXPECT_EQ(waterfall->Size(), (Host::Vector2{320, 250})) << "widest and tallest, each on its own";
    waterfall->SetPosition({10, 20});
    EXPECT_EQ(a->position, (Host::Vector2{10, 20}));
    EXPECT_EQ(b->position, (Host::Vector2{10, 20}));
    EXPECT_EQ(waterfall->Anchor(), (Host::Vector2{0.5f, 1}));
    // Destroying the waterfall destroys each child once and empties the list.
    waterfall->Destroy();
    EXPECT_EQ(a->destroys, 1);
    EXPECT_EQ(b->destroys, 1);
    EXPECT_TRUE(waterfall->Items().empty());
}

// ---- Full-screen waterfall ----------------------------------------------------------------------

struct Child {
    bool loaded;
    AdResult result;
    Ends ends = Ends::AtOnce;
};

// Only Failed, or a throw, passes the turn to the next child. Any other result is final, even
// NotLoaded from a child that claimed to be ready. Afterwards every child that is not loaded is
// asked to load: in the second case two shows used up two ads, so the loads are 1, 1 and 0.
TEST_F(WaterfallTest, FullScreenWaterfallShowsLoadedChildrenUntilOneEndsOtherThanFailed) {
    struct Case {
        const char* name;
        std::vector<Child> children;
        AdResult expected;
        std::vector<int> shows;
        std::vector<int> loads;  // started after the show: every child not loaded then
    } const cases[] = {
        {"first ready wins",
         {{true, AdResult::Completed}, {true, AdResult::Completed}},
         AdResult::Completed,
         {1, 0},
         {1, 0}},
        {"a failure falls through; a later result stops it",
         {{true, AdResult::Failed}, {true, AdResult::Canceled}, {true, AdResult::Completed}},
         AdResult::Canceled,
         {1, 1, 0},
         {1, 1, 0}},
        {"a child that is not loaded is passed over and asked to load",
         {{false, AdResult::Completed}, {true, AdResult::Completed}},
         AdResult::Completed,
         {0, 1},
         {1, 1}},
        {"NotLoaded from a shown child ends the trying",
         {{true, AdResult::NotLoaded}, {true, AdResult::Completed}},
         AdResult::NotLoaded,
         {1, 0},
         {1, 0}},
        {"all fail", {{true, AdResult::Failed}, {true, AdResult::Failed}}, AdResult::Failed, {1, 1}, {1, 1}},
        {"nothing loaded: nothing shown",
         {{false, AdResult::Completed}, {false, AdResult::Completed}},
         AdResult::Failed,
         {0, 0},
         {1, 1}},
        {"a child that throws counts as failed",
         {{true, AdResult::Completed, Ends::Throws}, {true, AdResult::Completed}},
         AdResult::Completed,
         {1, 1},
         {1, 1}},
        {"no children", {}, AdResult::Failed, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto waterfall = std::make_shared<MultiFullScreenAd>();
        std::vector<std::shared_ptr<FakeFullScreenAd>> children;
        for (const Child& shape : c.children) {
            auto child = std::make_shared<FakeFullScreenAd>();
            child->loaded = shape.loaded;
            child->showResult = shape.result;
            child->showEnds = shape.ends;
            // Reloads that never finish leave the children unloaded, so the counts show just what
            // the waterfall asked for.
            child->loadEnds = Ends::Pending;
            waterfall->AddItem(child);
            children.push_back(child);
        }
        EXPECT_EQ(ResultOf(waterfall->Show()), c.expected);
        for (size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(children[i]->shows, c.shows[i]) << "child " << i;
            EXPECT_EQ(children[i]->loads, c.loads[i]) << "child " << i;
        }
    }
}

// A fails, so the inner waterfall moves on to B and reports B's result. The outer one sees
// Completed, not the failure inside, and never reaches C.
TEST_F(WaterfallTest, NestedWaterfallsFallThroughToTheirOwnChildren) {
    auto inner = std::make_shared<MultiFullScreenAd>();
    auto a = std::make_shared<FakeFullScreenAd>();
    auto b = std::make_shared<FakeFullScreenAd>();
    auto c = std::make_shared<FakeFullScreenAd>();
    for (auto& child : {a, b, c}) child->loaded = true;
    a->showResult = AdResult::Failed;
    inner->AddItem(a);
    inner->AddItem(b);
    auto outer = std::make_shared<MultiFullScreenAd>();
    outer->AddItem(inner);
    outer->AddItem(c);
    EXPECT_TRUE(outer->IsLoaded());
    EXPECT_EQ(ResultOf(outer->Show()), AdResult::Completed);
    EXPECT_EQ(b->shows, 1);
    EXPECT_EQ(c->shows, 0);
}

TEST_F(WaterfallTest, FullScreenWaterfallLoadIsTrueAsSoonAsOneChildIs) {
    auto waterfall = std::make_shared<MultiFullScreenAd>();
    auto a = std::make_shared<FakeFullScreenAd>();
    auto b = std::make_shared<FakeFullScreenAd>();
    a->loadEnds = b->loadEnds = Ends::Pending;
    waterfall->AddItem(a);
    waterfall->AddItem(b);
    Host::Task<bool> loading = waterfall->Load();
    // One failure does not settle the race while another child is still pending.
    a->FinishLoads(false);
    EXPECT_FALSE(loading.IsCompleted());
    b->FinishLoads(true);
    EXPECT_EQ(ResultOf(loading), true);

    // B is loaded by now and A is not. The second load can therefore answer from B at once, while
    // A is asked again in the background.
    a->loads = b->loads = 0;
    EXPECT_EQ(ResultOf(waterfall->Load()), true) << "a loaded child answers at once";
    EXPECT_EQ(b->loads, 0);
    EXPECT_EQ(a->loads, 1) << "the others still load";
}

// The fallback shows through the same displayer the failed child used: the displayer has to be
// free by the time the waterfall asks the next child.
TEST_F(WaterfallTest, AFallbackOverTheSharedDisplayerReallyShows) {
    auto displayer = std::make_shared<AsyncHelper<AdResult>>();
    auto a = std::make_shared<FakeProxyAd>(displayer);
    auto b = std::make_shared<FakeProxyAd>(displayer);
    auto guardA = std::make_shared<GuardedFullScreenAd>(a);
    auto guardB = std::make_shared<GuardedFullScreenAd>(b);
    // Both guards must be loaded before the show, as the waterfall passes over children that are
    // not.
    ASSERT_EQ(ResultOf(guardA->Load()), true);
    ASSERT_EQ(ResultOf(guardB->Load()), true);
    auto waterfall = std::make_shared<MultiFullScreenAd>();
    waterfall->AddItem(guardA);
    waterfall->AddItem(guardB);

    Host::Task<AdResult> shown = waterfall->Show();
    EXPECT_EQ(a->started, 1);
    EXPECT_EQ(b->started, 0);
    // No frame runs between this call and the checks after it: resolving A's show makes the
    // waterfall start B's before the call returns. Were the displayer still held by A at that
    // point, B could not start.
    displayer->Resolve(AdResult::Failed);  // A's native show failed
    EXPECT_EQ(b->started, 1) << "B's show really started";
    EXPECT_FALSE(shown.IsCompleted()) << "and the waterfall waits for B's own close";
    displayer->Resolve(AdResult::Completed);
    EXPECT_EQ(ResultOf(shown), AdResult::Completed);
    // Each child is finalised once with its own result, so A's failure does not leak into B.
    EXPECT_EQ(a->finalized, std::vector<AdResult>{AdResult::Failed});
    EXPECT_EQ(b->finalized, std::vector<AdResult>{AdResult::Completed});
}

// ---- Null ads -----------------------------------------------------------------------------------

TEST_F(WaterfallTest, NullLoadTakesASecondAndIsNeverLoaded) {
    for (int draw : {0, 1}) {
        auto ad = std::make_shared<NullAd>();
        int heard = 0;
        AdObserver observer;
        observer.OnLoaded = [&] { ++heard; };
        observer.OnLoadResult = [&](const AdLoadResult&) { ++heard; };
        ad->AddObserver(observer);
        random_->queue = {draw};
        Host::Task<bool> loading = ad->Load();
        // The two runs add up to exactly one second, which pins the delay from both sides.
        Run(0.99);
        EXPECT_FALSE(loading.IsCompleted());
        Run(0.01);
        EXPECT_EQ(ResultOf(loading), draw == 0);
        EXPECT_FALSE(ad->IsLoaded());
        EXPECT_EQ(heard, 0);
    }
}

TEST_F(WaterfallTest, NullShowTakesASecondAndDrawsFromItsTable) {
    // The draw is the index into this table. Canceled stands at both 1 and 5, and Capped is not
    // among the results.
    const AdResult table[] = {AdResult::Failed,         AdResult::Canceled,      AdResult::Completed,
                              AdResult::NotInitialized, AdResult::NotConfigured, AdResult::Canceled,
                              AdResult::NoInternet,     AdResult::NotLoaded};
    for (int i = 0; i < 8; ++i) {
        auto ad = std::make_shared<NullFullScreenAd>();
        random_->queue = {i};
        Host::Task<AdResult> shown = ad->Show();
        Run(0.99);
        EXPECT_FALSE(shown.IsCompleted());
        Run(0.01);
        EXPECT_EQ(ResultOf(shown), table[i]) << "draw " << i;
    }
}

// The corner is the position minus the anchor times the size. For 100 by 50 that is 10 - 50 and 10
// - 50, so -40 twice. For 200 by 100 it is 10 - 100 twice, so -90.
TEST_F(WaterfallTest, NullBannerKeepsItsAnchorPointInPlace) {
    NullBannerAd banner;
    banner.SetSize({100, 50});
    banner.SetPosition({10, 10});
    banner.SetAnchor({0.5f, 1});
    EXPECT_EQ(banner.Position(), (Host::Vector2{10, 10}));
    EXPECT_EQ(banner.Corner(), (Host::Vector2{-40, -40}));
    banner.SetSize({200, 100});
    EXPECT_EQ(banner.Position(), (Host::Vector2{10, 10})) << "a size change keeps the anchor point too";
    EXPECT_EQ(banner.Corner(), (Host::Vector2{-90, -90}));
    banner.SetVisible(true);
    EXPECT_TRUE(banner.IsVisible());
}

TEST_F(WaterfallTest, NullAdsNeverPayAReward) {
    random_->queue = {2, 2, 2, 2};  // a null show, were one made, would draw Completed
    {
        SCOPED_TRACE("a null child after a failed one in a waterfall");
        auto waterfall = std::make_shared<MultiFullScreenAd>();
        auto failing = std::make_shared<FakeFullScreenAd>();
        failing->loaded = true;
        failing->showResult = AdResult::Failed;
        // Keeps the reload after the failed show from making this child ready again.
        failing->loadEnds = Ends::Pending;
        waterfall->AddItem(failing);
        waterfall->AddItem(std::make_shared<NullFullScreenAd>());
        // The null child is not loaded, so it is passed over and the failure before it stands.
        Host::Task<AdResult> shown = waterfall->Show();
        EXPECT_EQ(ResultOf(shown), AdResult::Failed) << "at once, without the null ad's show";
    }
    {
        SCOPED_TRACE("a null ad under the generic decorator");
        auto generic = std::make_shared<GenericFullScreenAd>(
            std::make_shared<NullFullScreenAd>(), std::make_shared<LockCapper>(),
            std::make_shared<LockCapper>(), std::make_shared<NullRetrier>());
        Host::Task<AdResult> shown = generic->Show();
        // Two seconds is twice what a null show takes, so one that had slipped through would have
        // finished as Completed by now.
        Run(2.0);
        EXPECT_EQ(ResultOf(shown), AdResult::NotLoaded);
    }
}

}  // namespace
}  // namespace Plexo
