// The ways a full-screen show could stay pending for good, each driven to a settled result. The
// game sets its time scale to 0 while it waits for a show, so every test here runs at time scale 0.

#include <gtest/gtest.h>

#include "Runtime/Ads/AdsConfig.h"
#include "Runtime/Ads/AnalyticsFullScreenAd.h"
#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/GenericAd.h"
#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Ads/LazyAd.h"
#include "Runtime/Ads/Retrier.h"
#include "plexo/ads/AdSupport.h"

namespace Plexo {
namespace {

using Testing::Ends;
using Testing::FakeFullScreenAd;
using Testing::FakeProxyAd;
using Testing::RecordingAnalytics;
using Testing::ResultOf;

// Builds its chains around one shared capper, so a show that leaves the capper locked in one chain
// would block the show that a test later starts through another. That second show is how these
// tests detect a leaked lock.
class FreezePathsTest : public Testing::AdsFixture {
protected:
    void SetUp() override { Host::Time::SetTimeScale(0); }

    /// The manager's full-screen chain over `network`: analytics, lazy slot on the shared capper,
    /// generic decorator, guard.
    std::shared_ptr<IFullScreenAd> Chain(std::shared_ptr<IFullScreenAd> network) {
        // The chain is built from the inside out, so a show passes through analytics, slot,
        // generic decorator and guard before it reaches the network. The generic decorator gets
        // lock cappers of its own and a null retrier, which leaves capper_ as the one capper that
        // two chains have in common.
        auto guard = std::make_shared<GuardedFullScreenAd>(network);
        auto generic = std::make_shared<GenericFullScreenAd>(guard, std::make_shared<LockCapper>(),
                                                             std::make_shared<LockCapper>(),
                                                             std::make_shared<NullRetrier>());
        auto slot = std::make_shared<LazyFullScreenAd>(capper_);
        // Filling the slot also starts the ad's first load, so the network has seen a load before
        // a test calls Show.
        slot->SetAd(generic);
        return std::make_shared<AnalyticsFullScreenAd>(slot, analytics_, AdFormat::Rewarded);
    }

    /// Steps until the show settles; its result and how long it took.
    std::pair<std::optional<AdResult>, double> Settle(const Host::Task<AdResult>& shown, double limit) {
        // The clock is read here, after the caller has started the show. The limit just bounds the
        // wait: a show still pending by then gives no result, and the comparison with Failed fails
        // instead of the test hanging.
        const double start = Now();
        RunUntil([&] { return shown.IsCompleted(); }, limit, 0.5f);
        return {ResultOf(shown), Now() - start};
    }

    // Ending a show caps the next one for 0.1 s, even when the show failed. That is why the tests
    // run for 0.5 s before they try another show.
    std::shared_ptr<ICapper> capper_ = std::make_shared<Capper>(0.1f);
    std::shared_ptr<RecordingAnalytics> analytics_ = std::make_shared<RecordingAnalytics>();
};

TEST_F(FreezePathsTest, ALostNativeCloseEndsAtTheSharedDisplayersTimeOut) {
    // This displayer belongs to a singleton and outlives the test, so a show left running
    // elsewhere in the process would make the new one join it or be refused. The assertion stops
    // the test early in that case.
    const auto& displayer = MediationManager::Instance().AdDisplayer();
    ASSERT_FALSE(displayer->IsProcessing());
    // Both proxies use the same displayer but sit in separate chains, so the second show at the
    // end needs the capper and the displayer to be free.
    auto proxy = std::make_shared<FakeProxyAd>(displayer);
    auto other = std::make_shared<FakeProxyAd>(displayer);
    auto ad = Chain(proxy);
    auto otherAd = Chain(other);

    Host::LogCapture log;
    Host::Task<AdResult> shown = ad->Show();
    // The show has reached the proxy, and nothing here calls Resolve for it, as when the native
    // close is lost. From now on a time-out is what can end it.
    ASSERT_EQ(proxy->started, 1);
    auto [result, took] = Settle(shown, 300);
    EXPECT_EQ(result, AdResult::Failed);
    // The elapsed time tells which layer gave up. The slot has a time-out of its own, which must
    // not be the shorter one, or it would end the show first and leave the displayer processing.
    EXPECT_NEAR(took, MediationManager::kShowTimeOut, 1e-3);
    EXPECT_FALSE(displayer->IsProcessing());
    EXPECT_EQ(log.Count("not answered"), 1);

    Run(0.5, 0.5f);
    Host::Task<AdResult> next = otherAd->Show();
    EXPECT_EQ(other->started, 1) << "the next show of any network really starts";
    // Resolving the displayer plays the part of the native close, and the result has to travel
    // back out through the second chain.
    displayer->Resolve(AdResult::Completed);
    EXPECT_EQ(ResultOf(next), AdResult::Completed);
}

TEST_F(FreezePathsTest, AShowThatNeverEndsAndHasNoDisplayerEndsAtTheSlotsTimeOut) {
    auto network = std::make_shared<FakeFullScreenAd>();
    network->loaded = true;
    // This fake does not use a displayer, so no displayer time-out can help and the slot's own one
    // has to end the show.
    network->showEnds = Ends::Pending;
    auto ad = Chain(network);
    auto other = std::make_shared<FakeFullScreenAd>();
    other->loaded = true;
    auto otherAd = Chain(other);

    auto [result, took] = Settle(ad->Show(), 300);
    EXPECT_EQ(result, AdResult::Failed);
    EXPECT_NEAR(took, LazyFullScreenAd::kShowTimeOut, 1e-3);
    Run(0.5, 0.5f);
    EXPECT_EQ(ResultOf(otherAd->Show()), AdResult::Completed) << "the shared capper was unlocked";
    // Two events exist by now: Failed from the timed-out show, then Completed from the other
    // chain. Analytics sits outside the slot, so it sees the result the time-out produced.
    EXPECT_EQ(analytics_->events.front(), (RecordingAnalytics::Event{AdFormat::Rewarded, AdResult::Failed}));
    network->FinishShows(AdResult::Canceled);  // the abandoned show ends late, and nothing waits for it
    // A third event here would mean that the late Canceled was reported as a second result for a
    // show already recorded as Failed.
    EXPECT_EQ(analytics_->events.size(), 2u);
}

TEST_F(FreezePathsTest, AThrowingShowOrProcessorEndsAtOnceAsFailedAndFreesEverything) {
    struct Case {
        const char* name;
        // Makes the network under test. The displayer is passed in for the proxy case, and the two
        // fakes ignore it.
        std::function<std::shared_ptr<IFullScreenAd>(std::shared_ptr<AsyncHelper<AdResult>>)> network;
    };
    const Case cases[] = {
        {"the network's show throws",
         [](auto) {
             auto fake = std::make_shared<FakeFullScreenAd>();
             fake->loaded = true;
             // Here the exception leaves the call to Show itself, before there is a task to wait
             // on. The next case returns a task that carries the failure, so the two take
             // different routes through the chain.
             fake->showEnds = Ends::Throws;
             return std::shared_ptr<IFullScreenAd>(fake);
         }},
        {"the network's show task fails",
         [](auto) {
             auto fake = std::make_shared<FakeFullScreenAd>();
             fake->loaded = true;
             fake->showEnds = Ends::Faults;
             return std::shared_ptr<IFullScreenAd>(fake);
         }},
        {"the displayer's processor throws",
         [](std::shared_ptr<AsyncHelper<AdResult>> displayer) {
             // Reports itself as loaded so that the show gets as far as Process, where the
             // exception is thrown inside the displayer. The displayer must then drop its
             // processing state, or later shows would find it busy.
             struct ThrowingProxy final : AdObservers, virtual IFullScreenAd {
                 std::shared_ptr<AsyncHelper<AdResult>> displayer;
                 void Destroy() override {}
                 bool IsLoaded() override { return true; }
                 Host::Task<bool> Load() override { return Host::Task<bool>::FromResult(true); }
                 Host::Task<AdResult> Show() override {
                     return displayer->Process([] { throw std::runtime_error("bridge call failed"); },
                                               nullptr);
                 }
             };
             auto proxy = std::make_shared<ThrowingProxy>();
             proxy->displayer = displayer;
             return std::shared_ptr<IFullScreenAd>(proxy);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host::LogCapture log;
        // Each case gets a new displayer with the manager's time-out, so a stuck one cannot spoil
        // the next case. The capper is still the fixture's and carries over from case to case.
        auto displayer =
            std::make_shared<AsyncHelper<AdResult>>(MediationManager::kShowTimeOut, AdResult::Failed);
        auto ad = Chain(c.network(displayer));
        Host::Task<AdResult> shown = ad->Show();
        // No time has been run since Show, so a result here cannot have come from a time-out.
        EXPECT_EQ(ResultOf(shown), AdResult::Failed) << "settled at once";
        // Exactly one exception line: the failure is neither swallowed nor logged again by an
        // outer layer.
        EXPECT_EQ(log.Count(Host::LogLevel::Exception), 1);
        EXPECT_FALSE(displayer->IsProcessing());
        Run(0.5, 0.5f);
        auto healthy = std::make_shared<FakeProxyAd>(displayer);
        // The test keeps no reference to this chain while its show is pending, yet the result must
        // still arrive in next.
        Host::Task<AdResult> next = Chain(healthy)->Show();
        EXPECT_EQ(healthy->started, 1) << "capper and displayer are free";
        displayer->Resolve(AdResult::Canceled);
        EXPECT_EQ(ResultOf(next), AdResult::Canceled);
        Run(0.5, 0.5f);  // past the display gap, for the next case
    }
}

TEST_F(FreezePathsTest, RetryNumbersFromRemoteConfigurationCannotSpinTheRetrier) {
    auto config = Internal::AdsConfig::Parse(
        R"({"ads": [{"format": "interstitial", "load_interval": 0, "reload_params": [0, 0, 0], "instance": {"network": "x"}}]})");
    // The retrier is taken from an ad built through the real configuration path, so the zeros pass
    // through whatever the parser and the factory do with them.
    auto generic = std::dynamic_pointer_cast<GenericFullScreenAd>(config->CreateAd(AdFormat::Interstitial));
    ASSERT_NE(generic, nullptr);
    auto retrier = std::dynamic_pointer_cast<Retrier>(generic->LoadRetrier());
    ASSERT_NE(retrier, nullptr);
    // With a base delay or a multiplier of 0 the wait between attempts would be 0. At the floor of
    // 1 for both, the delay stays at one second and does not shrink.
    EXPECT_GE(retrier->BaseDelay(), 1.0f);
    EXPECT_GE(retrier->Multiplier(), 1.0f);
    EXPECT_GE(retrier->Limit(), 1.0f);

    // Over a network whose loads always fail at once: one attempt a second at most.
    auto network = std::make_shared<FakeFullScreenAd>();
    network->loadResult = false;
    auto spinning = std::make_shared<GenericFullScreenAd>(
        network, std::make_shared<LockCapper>(), std::make_shared<LockCapper>(), generic->LoadRetrier());
    (void)spinning->Load();
    // The 0.01 s step gives 1000 steps in 10 s, so a retrier without a delay would go far beyond
    // the bound checked next.
    Run(10, 0.01f);
    // One attempt at the start and one after each of the 10 seconds make 11.
    EXPECT_LE(network->loads, 11);
}

}  // namespace
}  // namespace Plexo
