/*
 * Drives slots that exist before their ad does, with fake ads standing behind them. SetAd is the
 * turning point: before it a slot answers for itself and a banner slot remembers its settings, and
 * after it the settings are replayed, the first load starts and calls go through to the ad. The
 * banner tests also check what observers see when a loaded event arrives. The full-screen tests
 * put several slots on one capper, where a show through one slot blocks the others while it runs
 * and for a gap after it ends, however it ends.
 */
#include "Runtime/Ads/LazyAd.h"

#include <gtest/gtest.h>

#include "Runtime/Ads/Capper.h"
#include "plexo/ads/AdSupport.h"

namespace Plexo {
namespace {

using Testing::AdsFixture;
using Testing::Ends;
using Testing::FakeBannerAd;
using Testing::FakeFullScreenAd;
using Testing::ResultOf;

class LazyAdTest : public AdsFixture {};

TEST_F(LazyAdTest, AnEmptyBannerSlotKeepsWhatItIsToldAndReplaysItOntoItsAd) {
    auto banner = std::make_shared<FakeBannerAd>();
    banner->size = {320, 50};
    auto shared = std::make_shared<LazyBannerAd>();
    // With no ad to ask, the load settles at once as false instead of waiting for one to be set.
    EXPECT_EQ(ResultOf(shared->Load()), false);
    EXPECT_FALSE(shared->IsLoaded());
    EXPECT_EQ(shared->Size(), (Host::Vector2{0, 0}));
    shared->SetVisible(true);
    shared->SetAnchor({0.5f, 0});
    shared->SetPosition({540, 0});
    EXPECT_EQ(shared->Position(), (Host::Vector2{540, 0}));
    shared->SetAd(banner);
    // Exactly one entry: the visibility is replayed once, not once per setting.
    EXPECT_EQ(banner->visibility, std::vector<bool>{true});
    EXPECT_EQ(banner->anchor, (Host::Vector2{0.5f, 0}));
    EXPECT_EQ(banner->position, (Host::Vector2{540, 0}));
    EXPECT_EQ(banner->sizeSets, 0) << "no size was set, so none is replayed";
    EXPECT_EQ(banner->loads, 1) << "the first load starts";
    EXPECT_EQ(shared->Size(), (Host::Vector2{320, 50})) << "the inner ad's size until the game sets one";
    shared->SetSize({300, 250});
    EXPECT_EQ(shared->Size(), (Host::Vector2{300, 250}));
    EXPECT_EQ(banner->size, (Host::Vector2{300, 250}));
    shared->SetPosition({10, 10});
    EXPECT_EQ(banner->position, (Host::Vector2{10, 10})) << "forwarded once filled";
}

TEST_F(LazyAdTest, ALoadedEventReShowsTheBannerOnlyWhenTheSlotIsVisible) {
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "visible" : "hidden");
        auto banner = std::make_shared<FakeBannerAd>();
        auto slot = std::make_shared<LazyBannerAd>();
        slot->SetVisible(visible);
        slot->SetSize({320, 50});
        slot->SetAd(banner);
        EXPECT_EQ(banner->sizeSets, 1);
        std::vector<bool> whenHeard;
        AdObserver observer;
        // Copies the banner's calls at the moment the event is heard. Checking them after
        // EmitLoaded returns could not tell whether the toggle came before or after the observer
        // was told.
        observer.OnLoaded = [&] { whenHeard = banner->visibility; };
        slot->AddObserver(observer);
        // Drops the visibility replayed by SetAd, so that what remains was caused by the loaded
        // event.
        banner->visibility.clear();
        banner->EmitLoaded();
        // A visible slot hides and shows its banner again, giving false then true. For a hidden
        // slot the list must stay empty, since a toggle would put the banner on screen against the
        // game's wish.
        const std::vector<bool> toggled = visible ? std::vector<bool>{false, true} : std::vector<bool>{};
        EXPECT_EQ(whenHeard, toggled) << "hidden then shown before observers hear of it";
    }
}

TEST_F(LazyAdTest, AnEmptyFullScreenSlotIsNotInitialized) {
    auto capper = std::make_shared<Capper>(0.1f);
    LazyFullScreenAd slot(capper);
    EXPECT_EQ(ResultOf(slot.Show()), AdResult::NotInitialized);
    EXPECT_EQ(ResultOf(slot.Load()), false);
    EXPECT_FALSE(slot.IsLoaded());
    EXPECT_FALSE(capper->IsCapped()) << "an empty slot neither locks nor caps";
}

TEST_F(LazyAdTest, SlotsSharingTheCapperShowOneAtATimeWithAGapAfter) {
    auto capper = std::make_shared<Capper>(0.1f);
    auto first = std::make_shared<LazyFullScreenAd>(capper);
    auto second = std::make_shared<LazyFullScreenAd>(capper);
    auto a = std::make_shared<FakeFullScreenAd>();
    auto b = std::make_shared<FakeFullScreenAd>();
    first->SetAd(a);
    second->SetAd(b);
    EXPECT_EQ(a->loads, 1);
    EXPECT_EQ(b->loads, 1);

    // Set after SetAd, whose load has already finished with, so this affects just the show that
    // follows.
    a->showEnds = Ends::Pending;
    Host::Task<AdResult> running = first->Show();
    EXPECT_EQ(ResultOf(second->Show()), AdResult::Capped) << "another slot's show is running";
    EXPECT_EQ(ResultOf(first->Show()), AdResult::Capped) << "its own show too";
    a->FinishShows(AdResult::Failed);
    EXPECT_EQ(ResultOf(running), AdResult::Failed);
    EXPECT_EQ(ResultOf(second->Show()), AdResult::Capped) << "a failed show still caps every slot";
    // Half of the 0.1 s gap. The second half follows below, and together they reach its end, where
    // the next show is let through.
    Run(0.05);
    EXPECT_EQ(ResultOf(second->Show()), AdResult::Capped);
    Run(0.05);
    EXPECT_EQ(ResultOf(second->Show()), AdResult::Completed) << "0.1 s after the show ended";
    // The second slot was asked four times, and the three capped attempts were turned away before
    // they reached its ad.
    EXPECT_EQ(b->shows, 1);
}

TEST_F(LazyAdTest, AShowThatThrowsOrNeverEndsLeavesTheSharedCapperFree) {
    struct Case {
        const char* name;
        Ends ends;
        // Seconds from Show to the result. 0 means that it settles with no time passing.
        double settlesAt;
    } const cases[] = {
        {"throws when called", Ends::Throws, 0},
        {"its task fails", Ends::Faults, 0},
        {"never ends", Ends::Pending, LazyFullScreenAd::kShowTimeOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host::LogCapture log;
        // A new capper for each case, so a lock that leaked in one case does not fail the next.
        auto capper = std::make_shared<Capper>(0.1f);
        auto slot = std::make_shared<LazyFullScreenAd>(capper);
        auto other = std::make_shared<LazyFullScreenAd>(capper);
        auto broken = std::make_shared<FakeFullScreenAd>();
        broken->showEnds = c.ends;
        slot->SetAd(broken);
        other->SetAd(std::make_shared<FakeFullScreenAd>());
        const double start = Now();
        Host::Task<AdResult> shown = slot->Show();
        // The limit of 200 s has to stay above the slot's show time-out, or the never-ending case
        // would stop here unfinished.
        ASSERT_TRUE(RunUntil([&] { return shown.IsCompleted(); }, 200, 0.5f));
        EXPECT_EQ(shown.Result(), AdResult::Failed);
        EXPECT_NEAR(Now() - start, c.settlesAt, 1e-3);
        // The first two cases log an exception and the last one logs the time-out message. Adding
        // the counts lets one check cover them and also rules out a double report.
        EXPECT_EQ(log.Count(Host::LogLevel::Exception) + log.Count("did not end within"), 1);
        // The failed show still starts the 0.1 s gap, so a show tried right away would be capped
        // even with the lock released.
        Run(0.5, 0.5f);
        EXPECT_EQ(ResultOf(other->Show()), AdResult::Completed) << "the shared capper is free again";
    }
}

}  // namespace
}  // namespace Plexo
