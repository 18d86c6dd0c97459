/*
 * Builds chains of ad wrappers over fake network ads and checks what each layer adds: the guard
 * refuses overlapping calls, the generic layer applies capping, connection checks, load waits and
 * retries, the lazy layer takes its inner ad later, and the analytics layer reports shows. Calls
 * travel down the chain to the fake, whose fields script how loads and shows end and count the
 * calls that arrive; its events travel up through observers. Most tests wrap the fake in a single
 * layer, so a failure points to that layer. Simulated time moves only when a test steps frames.
 */
#include <gtest/gtest.h>

#include "Runtime/Ads/AnalyticsFullScreenAd.h"
#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/GenericAd.h"
#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Ads/LazyAd.h"
#include "Runtime/Ads/Retrier.h"
#include "plexo/ads/AdSupport.h"

namespace Plexo {
namespace {

using Testing::AdsFixture;
using Testing::Ends;
using Testing::FakeBannerAd;
using Testing::FakeFullScreenAd;
using Testing::FakePlatform;
using Testing::RecordingAnalytics;
using Testing::ResultOf;

class DecoratorsTest : public AdsFixture {};

TEST_F(DecoratorsTest, TheEnumerationsKeepTheirValues) {
    // These numbers are fixed: reordering an enumeration or inserting in the middle would change
    // the meaning of any value kept or passed as an integer.
    const std::pair<int, int> values[] = {
        {int(AdResult::Failed), 0},
        {int(AdResult::Canceled), 1},
        {int(AdResult::Completed), 2},
        {int(AdResult::NotInitialized), 3},
        {int(AdResult::NotConfigured), 4},
        {int(AdResult::Capped), 5},
        {int(AdResult::NoInternet), 6},
        {int(AdResult::NotLoaded), 7},
        {int(AdFormat::Banner), 0},
        {int(AdFormat::Rectangle), 1},
        {int(AdFormat::AppOpen), 2},
        {int(AdFormat::Interstitial), 3},
        {int(AdFormat::RewardedInterstitial), 4},
        {int(AdFormat::Rewarded), 5},
        {int(AdFormat::Null), 6},
        {int(AdNetwork::AdMob), 0},
        {int(AdNetwork::FacebookAds), 1},
        {int(AdNetwork::IronSource), 2},
        {int(AdNetwork::UnityAds), 3},
        {int(AdNetwork::Null), 4},
    };
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(values[i].first, values[i].second) << "entry " << i;
}

// ---- Relaying -----------------------------------------------------------------------------------

TEST_F(DecoratorsTest, EventsTravelUpTheWholeChainUnchangedAndStopAfterDestroy) {
    auto network = std::make_shared<FakeFullScreenAd>();
    auto guarded = std::make_shared<GuardedFullScreenAd>(network);
    // Lock cappers that are never locked and a null retrier keep this layer from blocking or
    // retrying, so only the relaying is under test.
    auto generic = std::make_shared<GenericFullScreenAd>(guarded, std::make_shared<LockCapper>(),
                                                         std::make_shared<LockCapper>(),
                                                         std::make_shared<NullRetrier>());
    auto lazy = std::make_shared<LazyFullScreenAd>(std::make_shared<Capper>(0.1f));
    // The inner ad is attached after construction; events from below must pass this layer just as
    // they pass those given their inner ad up front.
    lazy->SetAd(generic);
    auto top = std::make_shared<AnalyticsFullScreenAd>(lazy, std::make_shared<RecordingAnalytics>(),
                                                       AdFormat::Rewarded);

    int loaded = 0, clicked = 0;
    const AdLoadResult* seen = nullptr;
    AdObserver all;
    all.OnLoaded = [&] { ++loaded; };
    // Keeps the address and not the value, so the check can tell whether a layer copied the record
    // on its way up.
    all.OnLoadResult = [&](const AdLoadResult& r) { seen = &r; };
    all.OnClicked = [&] { ++clicked; };
    top->AddObserver(all);
    AdObserver clicksOnly;
    int onlyClicks = 0;
    clicksOnly.OnClicked = [&] { ++onlyClicks; };
    top->AddObserver(clicksOnly);

    const AdLoadResult report{"ad_mob", false, 3, std::string("no fill")};
    network->EmitLoadResult(report);
    network->EmitLoaded();
    network->EmitClicked();
    EXPECT_EQ(seen, &report) << "the same record, not a copy";
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(onlyClicks, 1) << "an observer with only a click callback is skipped for loads";

    // Destroying the top must detach the relays as well as destroy the ads: the two emits below
    // come from a fake that is still alive.
    top->Destroy();
    EXPECT_EQ(network->destroys, 1) << "Destroy cascades down to the network's ad";
    network->EmitLoaded();
    network->EmitClicked();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(clicked, 1) << "no relay is left on the inner ads";
}

TEST_F(DecoratorsTest, ARelayWhoseHolderIsGoneDoesNothing) {
    auto network = std::make_shared<FakeFullScreenAd>();
    std::shared_ptr<GuardedFullScreenAd> guard;
    int heard = 0, relayed = 0;
    AdObserver first;
    first.OnLoaded = [&] {
        ++heard;
        guard.reset();  // the holder goes away in the middle of the network's dispatch
    };
    network->AddObserver(first);
    guard = std::make_shared<GuardedFullScreenAd>(network);  // its relay comes second
    AdObserver top;
    top.OnLoaded = [&] { ++relayed; };
    guard->AddObserver(top);
    // The first observer destroys the guard during this call, so the guard's relay is next in line
    // with its holder already gone; it has to notice that instead of forwarding through freed
    // memory.
    network->EmitLoaded();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(relayed, 0);
}

// ---- Generic full-screen show -------------------------------------------------------------------

struct ShowCase {
    const char* name;
    bool displayCapped;
    bool loaded;
    FakePlatform::Connection connection;
    Ends loadEnds;  // of the load a show starts when nothing is loaded
    bool loadResult;
    Ends showEnds;
    AdResult showResult;
    AdResult expected;
    // Shows that reach the network's ad, not calls made to the wrapper.
    int shows;
    // Bounds in simulated seconds for when the show's task completes; 0 and 0 mean it is done
    // before Show returns.
    double settlesFrom, settlesBy;
    // True where the show ended as Completed, or where the capper was locked from the start; a
    // canceled or failed show starts no cap.
    bool displayCappedAfter;
};

void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

using C = FakePlatform::Connection;
// With nothing loaded, a show starts a load and waits 0.1 s in full: the load that takes 0.05 s
// and the one that fails at once both settle at 0.1 s. The connection test runs alongside that
// wait, since a test that never answers settles at its 0.2 s limit and not at 0.3 s.
const ShowCase kShowCases[] = {
    {"display capper holds", true, true, C::Online, Ends::AtOnce, true, Ends::AtOnce, AdResult::Completed,
     AdResult::Capped, 0, 0, 0, true},
    {"loaded, no connection", false, true, C::Offline, Ends::AtOnce, true, Ends::AtOnce, AdResult::Completed,
     AdResult::NoInternet, 0, 0, 0, false},
    {"loaded, connection test never answers", false, true, C::Never, Ends::AtOnce, true, Ends::AtOnce,
     AdResult::Completed, AdResult::NoInternet, 0, 0.2, 0.2, false},
    {"loaded, completed", false, true, C::Online, Ends::AtOnce, true, Ends::AtOnce, AdResult::Completed,
     AdResult::Completed, 1, 0, 0, true},
    {"loaded, closed early", false, true, C::Online, Ends::AtOnce, true, Ends::AtOnce, AdResult::Canceled,
     AdResult::Canceled, 1, 0, 0, false},
    {"loaded, the network failed to show", false, true, C::Online, Ends::AtOnce, true, Ends::AtOnce,
     AdResult::Failed, AdResult::Failed, 1, 0, 0, false},
    {"loaded, the show throws", false, true, C::Online, Ends::AtOnce, true, Ends::Throws, AdResult::Completed,
     AdResult::Failed, 1, 0, 0, false},
    {"loaded, the show's task fails", false, true, C::Online, Ends::AtOnce, true, Ends::Faults,
     AdResult::Completed, AdResult::Failed, 1, 0, 0, false},
    {"loaded, a long show", false, true, C::Online, Ends::AtOnce, true, Ends::After, AdResult::Completed,
     AdResult::Completed, 1, 2, 2, true},
    {"not loaded, a load that ends within the wait is shown", false, false, C::Online, Ends::After, true,
     Ends::AtOnce, AdResult::Completed, AdResult::Completed, 1, 0.1, 0.1, true},
    {"not loaded, the load still runs after the wait", false, false, C::Online, Ends::Pending, true,
     Ends::AtOnce, AdResult::Completed, AdResult::NotLoaded, 0, 0.1, 0.1, false},
    {"not loaded, the load fails", false, false, C::Online, Ends::AtOnce, false, Ends::AtOnce,
     AdResult::Completed, AdResult::NotLoaded, 0, 0.1, 0.1, false},
    {"not loaded, no connection", false, false, C::Offline, Ends::Pending, true, Ends::AtOnce,
     AdResult::Completed, AdResult::NoInternet, 0, 0.1, 0.1, false},
    {"not loaded, connection test never answers", false, false, C::Never, Ends::Pending, true, Ends::AtOnce,
     AdResult::Completed, AdResult::NoInternet, 0, 0.2, 0.2, false},
};

class GenericShowTest : public AdsFixture, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(GenericShowTest, Scenario) {
    const ShowCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Host::LogCapture log;
    platform_->connection = c.connection;
    auto network = std::make_shared<FakeFullScreenAd>();
    network->loaded = c.loaded;
    network->loadEnds = c.loadEnds;
    network->loadResult = c.loadResult;
    // Half of the 0.1 s wait, so a load with Ends::After finishes inside it.
    network->loadSeconds = 0.05f;
    network->showEnds = c.showEnds;
    network->showResult = c.showResult;
    network->showSeconds = 2;
    // Far longer than the 5 s the loop below can run, so a cap started by the show is still on
    // when it is checked.
    auto display = std::make_shared<Capper>(30.0f);
    if (c.displayCapped) display->Lock();
    auto generic = std::make_shared<GenericFullScreenAd>(network, display, std::make_shared<LockCapper>(),
                                                         std::make_shared<NullRetrier>());

    Host::Task<AdResult> shown = generic->Show();
    double settledAt = shown.IsCompleted() ? Now() : -1;
    for (int frame = 0; frame < 500 && settledAt < 0; ++frame) {
        driver_.Step(0.01f);
        if (shown.IsCompleted()) settledAt = Now();
    }
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_EQ(shown.Result(), c.expected);
    EXPECT_EQ(network->shows, c.shows);
    EXPECT_GE(settledAt, c.settlesFrom - 1e-3);
    EXPECT_LE(settledAt, c.settlesBy + 1e-3);
    EXPECT_EQ(display->IsCapped(), c.displayCappedAfter);
    // A show that throws or whose task faults comes back as Failed with one logged exception, and
    // not as an error to the caller.
    EXPECT_EQ(log.Count(Host::LogLevel::Exception),
              c.showEnds == Ends::Throws || c.showEnds == Ends::Faults ? 1 : 0);

    // A row with nothing loaded counts one load for the wait, even offline, plus one reload per
    // show: the load that ends within the wait gives 1 + 1 = 2, and a loaded ad that fails to show
    // gives 0 + 1 = 1.
    const int waitLoad = c.loaded || c.displayCapped ? 0 : 1;
    const int reload = c.shows;  // every show is followed by a load, whatever its result
    EXPECT_EQ(network->loads, waitLoad + reload);
    EXPECT_EQ(platform_->tests.size(), c.displayCapped ? 0u : 1u) << "one connection test, none when capped";
    if (!platform_->tests.empty()) {
        EXPECT_EQ(platform_->tests[0].first, GenericFullScreenAd::ConnectionTestHost());
        EXPECT_FLOAT_EQ(platform_->tests[0].second, 0.2f);
    }
    // In these rows the show gave up waiting, yet the load it started must not be abandoned with
    // it.
    if (c.loadEnds == Ends::Pending) {
        network->FinishLoads(true);  // a load still waited for keeps its chain alive
        EXPECT_TRUE(generic->IsLoaded()) << "the load went on and the ad is ready for a later show";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GenericShowTest, ::testing::ValuesIn(kShowCases));

// ---- Generic loads ------------------------------------------------------------------------------

TEST_F(DecoratorsTest, CappedLoadsDoNotReachTheNetworkAndTheRetrierTakesOverUntilOneSucceeds) {
    auto network = std::make_shared<FakeFullScreenAd>();
    network->loadResult = false;
    // A multiplier of 1 keeps the pause at 5 s, so the retries fall at 5, 10, 15 s and so on.
    auto retrier = std::make_shared<Retrier>(5.0f, 1.0f, 5.0f);
    auto generic = std::make_shared<GenericFullScreenAd>(network, std::make_shared<LockCapper>(),
                                                         std::make_shared<Capper>(30.0f), retrier);
    Host::Task<bool> first = generic->Load();
    EXPECT_EQ(ResultOf(first), false);
    EXPECT_EQ(network->loads, 1);
    EXPECT_TRUE(retrier->IsProcessing());

    Run(10, 0.5f);
    Host::Task<bool> second = generic->Load();
    EXPECT_EQ(ResultOf(second), false) << "within the load interval";
    EXPECT_EQ(network->loads, 1) << "the capped load never reached the network";

    network->loadResult = true;
    Run(19.5, 0.5f);
    EXPECT_EQ(network->loads, 1) << "the retrier's attempts before 30 s were capped too";
    // From 29.5 to 30.5 s. The retry due at 30 s falls on the moment the 30 s cap ends, so the cap
    // has to be off before that retry runs; the next would only come at 35 s.
    Run(1.0, 0.5f);
    EXPECT_EQ(network->loads, 2) << "the attempt after the interval reached the network";
    EXPECT_TRUE(generic->IsLoaded());
    EXPECT_FALSE(retrier->IsProcessing()) << "a success ends the retries";
}

TEST_F(DecoratorsTest, ASuccessfulLoadStopsARunningRetryLoop) {
    auto network = std::make_shared<FakeFullScreenAd>();
    network->loadResult = false;
    auto retrier = std::make_shared<Retrier>(5.0f, 1.0f, 5.0f);
    // The load capper is one that is never locked, so the second load is let through at once.
    auto generic = std::make_shared<GenericFullScreenAd>(network, std::make_shared<LockCapper>(),
                                                         std::make_shared<LockCapper>(), retrier);
    (void)generic->Load();
    ASSERT_TRUE(retrier->IsProcessing());
    network->loadResult = true;
    EXPECT_EQ(ResultOf(generic->Load()), true);
    // Past the 5 s pause, because a stopped loop ends only when its pause is over.
    Run(5.5, 0.5f);
    EXPECT_FALSE(retrier->IsProcessing());
    EXPECT_EQ(network->loads, 2) << "the stopped loop made no attempt";
}

TEST_F(DecoratorsTest, GenericBannerConvertsBetweenBottomLeftAndTopLeftOrigins) {
    platform_->viewHeight = 1920;
    auto network = std::make_shared<FakeBannerAd>();
    auto generic = std::make_shared<GenericBannerAd>(network, std::make_shared<LockCapper>(),
                                                     std::make_shared<NullRetrier>());
    struct Case {
        // The first pair is in the generic ad's bottom-left convention and the inner pair in the
        // top-left one of the wrapped ad. Only y changes: 50 in a view 1920 high becomes 1920 - 50
        // = 1870, and an anchor y of 0 becomes 1.
        Host::Vector2 position, anchor, innerPosition, innerAnchor;
    } const cases[] = {
        {{100, 50}, {0.5f, 0}, {100, 1870}, {0.5f, 1}},
        {{0, 0}, {0, 0}, {0, 1920}, {0, 1}},  // bottom-left corner on the bottom edge of the screen
        {{540, 1920}, {0.5f, 1}, {540, 0}, {0.5f, 0}},
    };
    for (const Case& c : cases) {
        generic->SetPosition(c.position);
        generic->SetAnchor(c.anchor);
        EXPECT_EQ(network->position, c.innerPosition);
        EXPECT_EQ(network->anchor, c.innerAnchor);
        // Reading back has to undo the conversion, or a caller that reads and writes the position
        // would flip the banner each time.
        EXPECT_EQ(generic->Position(), c.position);
        EXPECT_EQ(generic->Anchor(), c.anchor);
    }
    generic->SetSize({320, 50});
    generic->SetVisible(true);
    EXPECT_EQ(network->size, (Host::Vector2{320, 50})) << "sizes are the same in both conventions";
    EXPECT_TRUE(network->visible);
}

// ---- Guards -------------------------------------------------------------------------------------

TEST_F(DecoratorsTest, GuardRefusesOverlappingLoadsAndShowsAndKeepsItsOwnLoadedFlag) {
    auto network = std::make_shared<FakeFullScreenAd>();
    auto guard = std::make_shared<GuardedFullScreenAd>(network);

    EXPECT_EQ(ResultOf(guard->Show()), AdResult::Failed) << "nothing loaded";
    EXPECT_EQ(network->shows, 0);

    network->loadEnds = Ends::Pending;
    Host::Task<bool> loading = guard->Load();
    EXPECT_TRUE(guard->IsLoading());
    // Refused and not joined: the second caller gets false at once and the first load goes on.
    EXPECT_EQ(ResultOf(guard->Load()), false) << "a second load while one runs";
    network->loaded = true;  // the network's own flag is never read
    EXPECT_EQ(ResultOf(guard->Show()), AdResult::Failed) << "a show while loading";
    network->FinishLoads(true);
    EXPECT_EQ(ResultOf(loading), true);
    EXPECT_FALSE(guard->IsLoading());
    EXPECT_TRUE(guard->IsLoaded());
    EXPECT_EQ(ResultOf(guard->Load()), true) << "already loaded: no new load";
    EXPECT_EQ(network->loads, 1);

    network->showEnds = Ends::Pending;
    Host::Task<AdResult> shown = guard->Show();
    EXPECT_TRUE(guard->IsDisplaying());
    EXPECT_FALSE(guard->IsLoaded()) << "a show uses up the loaded ad as it starts";
    EXPECT_EQ(ResultOf(guard->Show()), AdResult::Failed) << "a second show while one runs";
    EXPECT_EQ(ResultOf(guard->Load()), false) << "a load while displaying";
    // Counting this event would leave the guard marked as loaded once the show ends, and the next
    // Load would then skip the network.
    network->EmitLoaded();
    EXPECT_FALSE(guard->IsLoaded()) << "a loaded event while displaying does not count";
    network->FinishShows(AdResult::Canceled);
    EXPECT_EQ(ResultOf(shown), AdResult::Canceled);
    EXPECT_FALSE(guard->IsDisplaying());
    EXPECT_EQ(network->shows, 1);
    // The guard relies on its own flag throughout and asks the network's ad not once.
    EXPECT_EQ(network->loadedReads, 0);
}

TEST_F(DecoratorsTest, GuardCountsAnAdTheNetworkReadiedOnItsOwn) {
    auto network = std::make_shared<FakeFullScreenAd>();
    network->loadResult = false;  // a readiness-style load: nothing ready at the moment of asking
    auto guard = std::make_shared<GuardedFullScreenAd>(network);
    EXPECT_EQ(ResultOf(guard->Load()), false);
    int heard = 0;
    AdObserver observer;
    observer.OnLoaded = [&] { ++heard; };
    guard->AddObserver(observer);
    network->EmitLoaded();
    EXPECT_TRUE(guard->IsLoaded());
    EXPECT_EQ(heard, 1);
    network->loaded = true;
    // Allowed by the event alone, as the only Load returned false.
    EXPECT_EQ(ResultOf(guard->Show()), AdResult::Completed);
}

TEST_F(DecoratorsTest, GuardClearsItsFlagsWhenTheNetworkThrows) {
    struct Case {
        const char* name;
        Ends loadEnds, showEnds;
    } const cases[] = {
        {"load throws", Ends::Throws, Ends::AtOnce},
        {"load's task fails", Ends::Faults, Ends::AtOnce},
        {"show throws", Ends::AtOnce, Ends::Throws},
        {"show's task fails", Ends::AtOnce, Ends::Faults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host::LogCapture log;
        auto network = std::make_shared<FakeFullScreenAd>();
        network->loadEnds = c.loadEnds;
        network->showEnds = c.showEnds;
        auto guard = std::make_shared<GuardedFullScreenAd>(network);
        const bool loaded = ResultOf(guard->Load()).value_or(true);
        EXPECT_FALSE(guard->IsLoading());
        // Only the last two rows get here with an ad. After a failed load the guard would refuse
        // the show without asking the network, which proves nothing about a throwing one.
        if (loaded) {
            EXPECT_EQ(ResultOf(guard->Show()), AdResult::Failed);
        }
        EXPECT_FALSE(guard->IsDisplaying());
        EXPECT_EQ(log.Count(Host::LogLevel::Exception), 1);
        // The fake is made to work again. A loading or displaying flag left set would make the
        // guard refuse both calls below.
        network->loadEnds = Ends::AtOnce;
        network->showEnds = Ends::AtOnce;
        EXPECT_EQ(ResultOf(guard->Load()), true) << "the guard is usable again";
        EXPECT_EQ(ResultOf(guard->Show()), AdResult::Completed);
    }
}

TEST_F(DecoratorsTest, GuardedBannerStaysLoadedAndPassesItsGeometryStraightThrough) {
    auto network = std::make_shared<FakeBannerAd>();
    auto guard = std::make_shared<GuardedBannerAd>(network);
    EXPECT_EQ(ResultOf(guard->Load()), true);
    // Answered from the guard's flag, as the count of one load shows.
    EXPECT_EQ(ResultOf(guard->Load()), true);
    EXPECT_EQ(network->loads, 1);
    EXPECT_FALSE(guard->IsDisplaying());
    guard->SetPosition({10, 20});
    guard->SetAnchor({0.5f, 1});
    guard->SetSize({320, 50});
    guard->SetVisible(true);
    // No flip of the y axis here; that belongs to GenericBannerAd, and doing it in both layers
    // would cancel out.
    EXPECT_EQ(network->position, (Host::Vector2{10, 20}));
    EXPECT_EQ(network->anchor, (Host::Vector2{0.5f, 1}));
    EXPECT_EQ(guard->Size(), (Host::Vector2{320, 50}));
    EXPECT_TRUE(guard->IsVisible());
}

// ---- Analytics ----------------------------------------------------------------------------------

TEST_F(DecoratorsTest, AnalyticsReportsEveryShowOnceWithItsFormatAndResult) {
    // The last two rows never deliver a result from the network, so Failed is what the wrapper
    // makes of an error; the error itself must not reach the caller.
    const std::pair<Ends, AdResult> shows[] = {
        {Ends::AtOnce, AdResult::Completed},      {Ends::AtOnce, AdResult::Capped},
        {Ends::AtOnce, AdResult::NotInitialized}, {Ends::AtOnce, AdResult::Canceled},
        {Ends::Throws, AdResult::Failed},         {Ends::Faults, AdResult::Failed},
    };
    auto analytics = std::make_shared<RecordingAnalytics>();
    auto network = std::make_shared<FakeFullScreenAd>();
    // Sits right on the fake, so results such as Capped come from the script and not from a
    // capper.
    auto top = std::make_shared<AnalyticsFullScreenAd>(network, analytics, AdFormat::Interstitial);
    std::vector<RecordingAnalytics::Event> expected;
    for (auto [ends, result] : shows) {
        network->showEnds = ends;
        network->showResult = result;
        EXPECT_EQ(ResultOf(top->Show()), result);
        expected.push_back({AdFormat::Interstitial, result});
    }
    // Compares order as well as content, so a missing, doubled or swapped report fails.
    EXPECT_EQ(analytics->events, expected);
    EXPECT_EQ(analytics->names, std::vector<std::string>(std::size(shows), "plexo_ad"));
}

}  // namespace
}  // namespace Plexo
