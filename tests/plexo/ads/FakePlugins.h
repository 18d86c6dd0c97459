/*
 * Stands in for the four ad networks so that tests can see what was asked of them and choose how
 * their start-up ends. The fixture registers a factory for each fake; a fake writes its calls to
 * the one PluginBook and takes its ads from its own FakeAdTable, which wraps them in guards and
 * labels them. Describe follows a chain of ads down to those labels and turns it into text to
 * compare. The book is shared by the whole process, so it is cleared before and after each test.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/GenericAd.h"
#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Ads/IAdMob.h"
#include "Runtime/Ads/IFacebookAds.h"
#include "Runtime/Ads/IIronSource.h"
#include "Runtime/Ads/IUnityAds.h"
#include "Runtime/Ads/MultiAd.h"
#include "Runtime/Ads/NullAd.h"
#include "Runtime/Ads/Retrier.h"
#include "plexo/ads/AdSupport.h"

namespace Plexo::Testing {

/// What the fake ad plug-ins were asked, and how they answer. One per test (Reset).
struct PluginBook {
    // In the order made, as "<network>.<call>" with the arguments after it, such as
    // "facebook_ads.AddTestDevice h".
    std::vector<std::string> calls;
    // Keyed by the address of the guard, not of the fake inside it. The key does not keep the ad
    // alive; the table that made it does.
    std::map<const IAd*, std::string> labels;
    /// How each network's Initialize ends: at once with true, pending (never), or by throwing.
    std::map<std::string, Ends> initEnds;
    // One source for each start that was left pending, by network, kept here so that a test can
    // settle it later.
    std::map<std::string, std::vector<Host::TaskCompletionSource<bool>>> pendingInits;
    /// Destroys each plug-in made in this test.
    std::vector<std::function<void()>> destroyers;

    // A function-local static, so every source file that includes this header gets the same book.
    static PluginBook& Get() {
        static PluginBook book;
        return book;
    }
    // Drops the destroyers without running them, which is why TearDown takes them out and runs
    // them first.
    void Reset() { *this = PluginBook(); }

    // The call is noted before the ending is chosen, so a start that throws is in the book too. A
    // network with no entry in initEnds succeeds at once. Throws leaves by an exception from the
    // call itself, while Faults returns normally with a task that carries the exception, so a
    // caller has to handle both.
    Host::Task<bool> Initialize(const std::string& network, const std::string& call) {
        calls.push_back(call);
        const Ends ends = initEnds.count(network) ? initEnds[network] : Ends::AtOnce;
        if (ends == Ends::Throws) throw std::runtime_error(network + " failed to start");
        if (ends == Ends::Faults) {
            Host::TaskCompletionSource<bool> failed;
            failed.SetException(std::make_exception_ptr(std::runtime_error(network + " start failed")));
            return failed.Task();
        }
        if (ends == Ends::Pending) return pendingInits[network].emplace_back().Task();
        return Host::Task<bool>::FromResult(true);
    }
};

/// The ad table of a fake plug-in: one key space per plug-in, as the real ones keep; an ad id asked
/// again gives the ad made first, whatever its kind.
class FakeAdTable {
public:
    explicit FakeAdTable(std::string network) : network_(std::move(network)) {}

    // The request is noted before the lookup, so a repeated one appears twice in calls though only
    // one ad is made. For "ad_mob", id "b" and size 1 the call is "ad_mob.CreateBannerAd b 1" and
    // the label "ad_mob:banner:b:1". A second request with another size gets the first ad, with
    // its old label.
    std::shared_ptr<IBannerAd> Banner(const std::string& id, int size) {
        PluginBook::Get().calls.push_back(fmt::format("{}.CreateBannerAd {} {}", network_, id, size));
        // Null when the id was first used for an ad that is not a banner.
        if (auto it = ads_.find(id); it != ads_.end())
            return std::dynamic_pointer_cast<IBannerAd>(it->second);
        auto ad = std::make_shared<GuardedBannerAd>(std::make_shared<FakeBannerAd>());
        PluginBook::Get().labels[ad.get()] = fmt::format("{}:banner:{}:{}", network_, id, size);
        ads_[id] = ad;
        return ad;
    }
    // The kind goes into the call text and the label but not into the lookup. Asking for "x" as
    // interstitial and then as rewarded notes both calls and returns the same ad, still labelled
    // as interstitial.
    std::shared_ptr<IFullScreenAd> FullScreen(const std::string& kind, const std::string& id) {
        PluginBook::Get().calls.push_back(fmt::format("{}.Create{} {}", network_, kind, id));
        if (auto it = ads_.find(id); it != ads_.end())
            return std::dynamic_pointer_cast<IFullScreenAd>(it->second);
        // Owned by both the guard and fakes_, so a test can steer the inner ad while the code
        // under test sees only the guard.
        auto network = std::make_shared<FakeFullScreenAd>();
        auto ad = std::make_shared<GuardedFullScreenAd>(network);
        PluginBook::Get().labels[ad.get()] = fmt::format("{}:{}:{}", network_, kind, id);
        ads_[id] = ad;
        fakes_[ad.get()] = network;
        return ad;
    }
    /// The network's own ad behind a guard this table made.
    std::shared_ptr<FakeFullScreenAd> FakeBehind(const IAd* guard) const {
        // Banner does not fill fakes_, so a banner's guard gives null, as does an ad from another
        // table.
        auto it = fakes_.find(guard);
        return it == fakes_.end() ? nullptr : it->second;
    }

private:
    std::string network_;
    std::map<std::string, std::shared_ptr<IAd>> ads_;
    std::map<const IAd*, std::shared_ptr<FakeFullScreenAd>> fakes_;
};

/// What the four fake networks share: the table under the network's name, the interstitial and
/// rewarded creates, and Destroy through the plug-in manager's destroyer.
template <typename Interface>
class FakeNetwork : public Interface {
public:
    // Members are initialised in the order they are declared, and table comes before network_. It
    // therefore copies the name before the move empties it; declaring network_ first would hand
    // table a moved-from string.
    FakeNetwork(std::string network, PluginManager::Destroyer destroyer)
        : table(network), network_(std::move(network)), destroyer_(std::move(destroyer)) {}

    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& id) override {
        return table.FullScreen("interstitial", id);
    }
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& id) override {
        return table.FullScreen("rewarded", id);
    }
    void Destroy() override { destroyer_(); }

    // Public, so a test that holds the plug-in can reach FakeBehind.
    FakeAdTable table;

protected:
    /// Notes "<network>.<call>".
    void Note(const std::string& call) const { PluginBook::Get().calls.push_back(network_ + "." + call); }
    // The ending is looked up under the bare network name, while the whole call with its arguments
    // goes into the book.
    Host::Task<bool> Start(const std::string& call) const {
        return PluginBook::Get().Initialize(network_, network_ + "." + call);
    }

private:
    std::string network_;
    PluginManager::Destroyer destroyer_;
};

// Adds the app open and rewarded interstitial kinds to the shared two. All of them and the banners
// use one table, so an id must differ between kinds to get different ads.
class FakeAdMob final : public FakeNetwork<IAdMob> {
public:
    explicit FakeAdMob(PluginManager::Destroyer destroyer) : FakeNetwork("ad_mob", std::move(destroyer)) {}
    Host::Task<bool> Initialize() override { return Start("Initialize"); }
    std::string GetEmulatorTestDeviceHash() override { return {}; }
    void AddTestDevice(const std::string& hash) override { Note("AddTestDevice " + hash); }
    void OpenTestSuite() override { Note("OpenTestSuite"); }
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& id, AdMobBannerAdSize size) override {
        return table.Banner(id, int(size));
    }
    std::shared_ptr<IFullScreenAd> CreateAppOpenAd(const std::string& id) override {
        return table.FullScreen("app_open", id);
    }
    std::shared_ptr<IFullScreenAd> CreateRewardedInterstitialAd(const std::string& id) override {
        return table.FullScreen("rewarded_interstitial", id);
    }
};

// AddTestDevice is noted in the book; ClearTestDevices leaves no trace there.
class FakeFacebookAds final : public FakeNetwork<IFacebookAds> {
public:
    explicit FakeFacebookAds(PluginManager::Destroyer destroyer) : FakeNetwork("facebook_ads", std::move(destroyer)) {}
    Host::Task<bool> Initialize() override { return Start("Initialize"); }
    std::string GetTestDeviceHash() override { return {}; }
    void AddTestDevice(const std::string& hash) override { Note("AddTestDevice " + hash); }
    void ClearTestDevices() override {}
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& id, FacebookBannerAdSize size) override {
        return table.Banner(id, int(size));
    }
};

/// Like the real one, it holds one banner and gives it for any id.
class FakeIronSource final : public FakeNetwork<IIronSource> {
public:
    explicit FakeIronSource(PluginManager::Destroyer destroyer) : FakeNetwork("iron_source", std::move(destroyer)) {}
    // The key becomes part of the noted call: "k" gives "iron_source.Initialize k".
    Host::Task<bool> Initialize(const std::string& appKey) override { return Start("Initialize " + appKey); }
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& id, IronSourceBannerAdSize size) override {
        // Once a banner is held, later requests do not reach the table, so they are not noted and
        // their id and size are ignored. Asking for "a" and then "b" leaves one call, the one for
        // "a".
        if (!banner_) banner_ = table.Banner(id, int(size));
        return banner_;
    }

private:
    std::shared_ptr<IBannerAd> banner_;
};

class FakeUnityAds final : public FakeNetwork<IUnityAds> {
public:
    explicit FakeUnityAds(PluginManager::Destroyer destroyer) : FakeNetwork("unity_ads", std::move(destroyer)) {}
    Host::Task<bool> Initialize(const std::string& gameId, bool testMode) override {
        return Start("Initialize " + gameId + (testMode ? " test" : " live"));
    }
    void SetDebugModeEnabled(bool) override {}
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& id, UnityBannerAdSize size) override {
        return table.Banner(id, int(size));
    }
};

/// A fixture with the four fake ad plug-ins in the plug-in table and no native half: each test
/// gets fresh plug-ins, destroyed again at its end.
class PluginsFixture : public AdsFixture {
protected:
    void SetUp() override {
        PluginBook::Get().Reset();
        PluginManager::SetImpl(std::make_unique<Internal::PluginManagerImplEditor>());
        Register<IAdMob, FakeAdMob>("AdMob");
        Register<IFacebookAds, FakeFacebookAds>("FacebookAds");
        Register<IIronSource, FakeIronSource>("IronSource");
        Register<IUnityAds, FakeUnityAds>("UnityAds");
    }
    void TearDown() override {
        // Taken out of the book first, so the loop runs over a list nobody else can change while
        // plug-ins are being destroyed. It runs before SetImpl(nullptr) because each Destroy calls
        // back into a destroyer the plug-in manager supplied. The book is reset last, which also
        // clears whatever was noted on the way.
        auto destroyers = std::move(PluginBook::Get().destroyers);
        for (auto& destroy : destroyers) destroy();
        PluginManager::SetImpl(nullptr);
        PluginBook::Get().Reset();
    }

    template <typename T>
    static std::shared_ptr<T> Plugin() {
        return PluginManager::CreatePlugin<T>();
    }

    static std::string Label(const std::shared_ptr<IAd>& ad);
    /// The chain of an ad as text: decorators with their cappers and retrier, waterfalls as lists.
    static std::string Describe(const std::shared_ptr<IAd>& ad);

private:
    template <typename I, typename F>
    static void Register(const char* name) {
        // Passes two factories: the first builds the fake and enters its destruction in the book,
        // the second gives null, so there is no native plug-in.
        PluginManager::RegisterPlugin<I>(
            name,
            [](auto, auto, PluginManager::Destroyer destroyer) -> std::shared_ptr<IPlugin> {
                auto plugin = std::make_shared<F>(destroyer);
                // The book must not keep the plug-in alive, so it holds a weak pointer, and one
                // that is already gone is skipped. The lock keeps the object alive until its own
                // Destroy has returned, even if the manager lets go of it meanwhile.
                std::weak_ptr<F> weak = plugin;
                PluginBook::Get().destroyers.push_back([weak] {
                    if (auto p = weak.lock()) p->Destroy();
                });
                return plugin;
            },
            [](auto, auto, auto) -> std::shared_ptr<IPlugin> { return nullptr; });
    }
};

// Gives "C(<interval>)" for a Capper and "L" for a LockCapper. A null pointer fails both casts and
// comes out as "?", like an unknown type.
inline std::string DescribeCapper(const std::shared_ptr<ICapper>& capper) {
    if (auto c = std::dynamic_pointer_cast<Capper>(capper)) return fmt::format("C({})", c->Interval());
    if (std::dynamic_pointer_cast<LockCapper>(capper)) return "L";
    return "?";
}

// The three numbers are base delay, multiplier and limit, in that order. "-" means a NullRetrier
// is set; a null pointer gives "?".
inline std::string DescribeRetrier(const std::shared_ptr<IRetrier>& retrier) {
    if (auto r = std::dynamic_pointer_cast<Retrier>(retrier))
        return fmt::format("R({},{},{})", r->BaseDelay(), r->Multiplier(), r->Limit());
    if (std::dynamic_pointer_cast<NullRetrier>(retrier)) return "-";
    return "?";
}

// An empty result means the ad did not come from a fake table, and Describe then goes on to look
// at its type. Using find keeps the lookup from adding entries.
inline std::string PluginsFixture::Label(const std::shared_ptr<IAd>& ad) {
    auto& labels = PluginBook::Get().labels;
    auto it = labels.find(ad.get());
    return it == labels.end() ? std::string() : it->second;
}

// Works from the outside in, calling itself for each inner ad. A label is tried first and ends the
// descent, so a plug-in's guard is named and not opened. A generic ad with lock cappers and a null
// retrier, around a waterfall of a null ad and rewarded ad "r", reads
// "full{display=L,load=L,retry=-}([null-full,ad_mob:rewarded:r])".
inline std::string PluginsFixture::Describe(const std::shared_ptr<IAd>& ad) {
    if (!ad) return "nothing";
    if (std::string label = Label(ad); !label.empty()) return label;
    if (auto g = std::dynamic_pointer_cast<GenericFullScreenAd>(ad))
        return fmt::format("full{{display={},load={},retry={}}}({})", DescribeCapper(g->DisplayCapper()),
                           DescribeCapper(g->LoadCapper()), DescribeRetrier(g->LoadRetrier()),
                           Describe(g->Inner()));
    if (auto g = std::dynamic_pointer_cast<GenericBannerAd>(ad))
        return fmt::format("banner{{load={},retry={}}}({})", DescribeCapper(g->LoadCapper()),
                           DescribeRetrier(g->LoadRetrier()), Describe(g->Inner()));
    // Keeps the order of the items, since that is the order of the waterfall; no items gives "[]".
    auto list = [](const auto& items) {
        std::string out = "[";
        for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + Describe(items[i]);
        return out + "]";
    };
    if (auto m = std::dynamic_pointer_cast<MultiFullScreenAd>(ad)) return list(m->Items());
    if (auto m = std::dynamic_pointer_cast<MultiBannerAd>(ad)) return list(m->Items());
    // The banner and full-screen null ads are asked for before the plain NullAd, so the more exact
    // name wins if an ad matches both. An ad of no known type ends as "?".
    if (std::dynamic_pointer_cast<NullBannerAd>(ad)) return "null-banner";
    if (std::dynamic_pointer_cast<NullFullScreenAd>(ad)) return "null-full";
    if (std::dynamic_pointer_cast<NullAd>(ad)) return "null";
    return "?";
}

}  // namespace Plexo::Testing
