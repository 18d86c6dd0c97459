#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Ads/IAd.h"
#include "Runtime/Ads/IAdMob.h"
#include "Runtime/Ads/IFacebookAds.h"
#include "Runtime/Ads/IIronSource.h"
#include "Runtime/Ads/IUnityAds.h"
#include "host/json/Json.h"

namespace Plexo::Internal {

/// A configuration text that breaks the configuration's rules; what() names the JSON path.
class AdsConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The name tables and the bounds of the configuration's numbers.
///
/// The numbers come from remote configuration, so they are bounded: intervals to [0, a day] (a huge
/// one switches a format off, which a day still does), retry pauses to [1 s, an hour] with a
/// multiplier of at least 1 (a zero pause or a shrinking one would retry without pause), and the
/// unity_ads start-up wait to [1, 300] whole seconds. Values outside are clamped, with one log line
/// for the whole text.
class AdsConfigUtils {
public:
    static constexpr double kMaxInterval = 86400;
    static constexpr double kMinRetryDelay = 1;
    static constexpr double kMaxRetryDelay = 3600;
    static constexpr double kMinMultiplier = 1;
    static constexpr double kMaxMultiplier = 1000;
    static constexpr int32_t kMinTimeOut = 1;
    static constexpr int32_t kMaxTimeOut = 300;
    static constexpr int32_t kDefaultTimeOut = 30;

    /// "ad_mob", "facebook_ads", "iron_source", "unity_ads"; anything else (and nothing) is Null.
    static AdNetwork ParseNetwork(const std::optional<std::string>& id);
    /// "banner", "rect", "app_open", "interstitial", "rewarded_interstitial", "rewarded"; else Null.
    static AdFormat ParseFormat(const std::optional<std::string>& id);
};

/// What parsing collects besides the objects: the values it clamped, for the one log line.
struct AdsConfigNotes {
    std::vector<std::string> clamped;
};

// ---- Networks -----------------------------------------------------------------------------------

class INetworkConfig {
public:
    virtual ~INetworkConfig() = default;
    /// Creates the network's plug-in and starts it.
    virtual Host::Task<void> Initialize() = 0;
    virtual AdNetwork Network() const = 0;
    virtual void AddTestDevice(const std::string& hash) = 0;
    virtual void OpenTestSuite() = 0;
    /// The network's ad for the format (a null ad where the network lacks the format); null before
    /// Initialize, or when the plug-in made none.
    virtual std::shared_ptr<IAd> CreateAd(AdFormat format, const std::string& id) = 0;
};

class INetworkConfigManager {
public:
    virtual ~INetworkConfigManager() = default;
    virtual Host::Task<void> Initialize() = 0;
    virtual void AddTestDevice(const std::string& hash) = 0;
    virtual void OpenTestSuite(AdNetwork network) = 0;
    virtual std::shared_ptr<IAd> CreateAd(AdNetwork network, AdFormat format, const std::string& id) = 0;
};

class AdMobConfig final : public INetworkConfig {
public:
    Host::Task<void> Initialize() override;
    AdNetwork Network() const override { return AdNetwork::AdMob; }
    void AddTestDevice(const std::string& hash) override;
    void OpenTestSuite() override;
    std::shared_ptr<IAd> CreateAd(AdFormat format, const std::string& id) override;

private:
    std::shared_ptr<IAdMob> _plugin;
};

class FacebookAdsConfig final : public INetworkConfig {
public:
    Host::Task<void> Initialize() override;
    AdNetwork Network() const override { return AdNetwork::FacebookAds; }
    void AddTestDevice(const std::string& hash) override;
    void OpenTestSuite() override {}
    std::shared_ptr<IAd> CreateAd(AdFormat format, const std::string& id) override;

private:
    std::shared_ptr<IFacebookAds> _plugin;
};

class IronSourceConfig final : public INetworkConfig {
public:
    explicit IronSourceConfig(std::string appId) : _appId(std::move(appId)) {}

    Host::Task<void> Initialize() override;
    AdNetwork Network() const override { return AdNetwork::IronSource; }
    void AddTestDevice(const std::string&) override {}
    void OpenTestSuite() override {}
    std::shared_ptr<IAd> CreateAd(AdFormat format, const std::string& id) override;

    const std::string& AppId() const { return _appId; }

private:
    std::shared_ptr<IIronSource> _plugin;
    std::string _appId;
};

/// Waits for the plug-in's start at most the time-out; neither the time-out nor a failed start is
/// an error.
class UnityAdsConfig final : public INetworkConfig {
public:
    UnityAdsConfig(std::string appId, int32_t timeOut) : _appId(std::move(appId)), _timeOut(timeOut) {}

    Host::Task<void> Initialize() override;
    AdNetwork Network() const override { return AdNetwork::UnityAds; }
    void AddTestDevice(const std::string&) override {}
    void OpenTestSuite() override {}
    std::shared_ptr<IAd> CreateAd(AdFormat format, const std::string& id) override;

    const std::string& AppId() const { return _appId; }
    int32_t TimeOut() const { return _timeOut; }

private:
    std::shared_ptr<IUnityAds> _plugin;
    std::string _appId;
    int32_t _timeOut;
};

class NullNetworkConfig final : public INetworkConfig {
public:
    Host::Task<void> Initialize() override { return Host::CompletedTask(); }
    AdNetwork Network() const override { return AdNetwork::Null; }
    void AddTestDevice(const std::string&) override {}
    void OpenTestSuite() override {}
    std::shared_ptr<IAd> CreateAd(AdFormat format, const std::string& id) override;
};

/// One network configuration per entry of "networks", in entry order.
///
/// An ad object is handed out once: a plug-in that answers a second request with an ad it already
/// gave (the same ad id for two formats, one banner behind two slots) gets a null ad in its place,
/// with a log line, so no native ad sits in two chains.
class NetworkConfigManager final : public INetworkConfigManager {
public:
    explicit NetworkConfigManager(std::vector<std::shared_ptr<INetworkConfig>> networks)
        : _networks(std::move(networks)) {}

    /// Every network in list order, each awaited before the next; an error ends it there.
    Host::Task<void> Initialize() override;
    void AddTestDevice(const std::string& hash) override;
    /// On the first configuration of that network only.
    void OpenTestSuite(AdNetwork network) override;
    /// By the first configuration of the network; a plain NullAd when none names it.
    std::shared_ptr<IAd> CreateAd(AdNetwork network, AdFormat format, const std::string& id) override;

    const std::vector<std::shared_ptr<INetworkConfig>>& Networks() const { return _networks; }

private:
    static Host::Task<void> InitializeAll(std::vector<std::shared_ptr<INetworkConfig>> networks);

    std::vector<std::shared_ptr<INetworkConfig>> _networks;
    // Every network ad handed out so far, to refuse it a second time.
    std::map<const IAd*, std::weak_ptr<IAd>> _given;
};

class NetworkConfig {
public:
    /// `node` is an object; `path` names it in errors.
    static std::shared_ptr<INetworkConfig> Parse(const Host::Json::OrderedJson& node, const std::string& path,
                                                 AdsConfigNotes& notes);
};

// ---- Cappers and retriers -----------------------------------------------------------------------

/// Makes a new capper at each Create: a Capper of the interval when one was configured, else a
/// LockCapper.
class IntervalConfig {
public:
    IntervalConfig() = default;
    explicit IntervalConfig(std::optional<float> seconds) : _seconds(seconds) {}

    std::shared_ptr<ICapper> Create() const;
    const std::optional<float>& Seconds() const { return _seconds; }

private:
    std::optional<float> _seconds;
};

/// Makes a new retrier at each Create: a Retrier of (base delay, multiplier, limit) when
/// "reload_params" gave them, else a NullRetrier.
class RetrierConfig {
public:
    using Delays = std::array<float, 3>;

    RetrierConfig() = default;
    explicit RetrierConfig(std::optional<Delays> delays) : _delays(delays) {}

    std::shared_ptr<IRetrier> Create() const;
    const std::optional<Delays>& Values() const { return _delays; }

private:
    std::optional<Delays> _delays;
};

// ---- Instances ----------------------------------------------------------------------------------

template <typename T>
class IAdInstanceConfig {
public:
    virtual ~IAdInstanceConfig() = default;
    virtual std::shared_ptr<T> CreateAd(INetworkConfigManager& manager) = 0;
};

/// One network ad; a null ad of the kind when the network gives none of that kind.
template <typename T>
class SingleInstanceConfig final : public IAdInstanceConfig<T> {
public:
    SingleInstanceConfig(AdFormat format, AdNetwork network, std::string id)
        : _format(format), _network(network), _id(std::move(id)) {}

    std::shared_ptr<T> CreateAd(INetworkConfigManager& manager) override;

    AdNetwork Network() const { return _network; }
    const std::string& Id() const { return _id; }

private:
    AdFormat _format;
    AdNetwork _network;
    std::string _id;
};

/// A waterfall of child instances, in element order; children may be waterfalls in turn.
template <typename T, typename Multi>
class WaterfallInstanceConfig final : public IAdInstanceConfig<T> {
public:
    explicit WaterfallInstanceConfig(std::vector<std::shared_ptr<IAdInstanceConfig<T>>> instances)
        : _instances(std::move(instances)) {}

    std::shared_ptr<T> CreateAd(INetworkConfigManager& manager) override;

    const std::vector<std::shared_ptr<IAdInstanceConfig<T>>>& Instances() const { return _instances; }

private:
    std::vector<std::shared_ptr<IAdInstanceConfig<T>>> _instances;
};

class AdInstanceConfig {
public:
    /// An array is a waterfall, an object a single instance; anything else is an error.
    template <typename T>
    static std::shared_ptr<IAdInstanceConfig<T>> Parse(AdFormat format, const Host::Json::OrderedJson& node,
                                                       const std::string& path);
};

// ---- Formats ------------------------------------------------------------------------------------

class IAdConfig {
public:
    virtual ~IAdConfig() = default;
    virtual AdFormat Format() const = 0;
    virtual std::shared_ptr<IAd> CreateAd(INetworkConfigManager& manager) = 0;
};

class IAdConfigManager {
public:
    virtual ~IAdConfigManager() = default;
    virtual std::shared_ptr<IAd> CreateAd(AdFormat format) = 0;
};

/// Banner and Rectangle: a GenericBannerAd over the instance's ad, the load capper and the retrier.
template <AdFormat F>
class BannerFormatConfig final : public IAdConfig {
public:
    BannerFormatConfig(IntervalConfig load, RetrierConfig retrier,
                       std::shared_ptr<IAdInstanceConfig<IBannerAd>> instance)
        : _loadConfig(load), _retrierConfig(retrier), _instance(std::move(instance)) {}

    AdFormat Format() const override { return F; }
    std::shared_ptr<IAd> CreateAd(INetworkConfigManager& manager) override;

private:
    IntervalConfig _loadConfig;
    RetrierConfig _retrierConfig;
    std::shared_ptr<IAdInstanceConfig<IBannerAd>> _instance;
};

/// The full-screen formats: a GenericFullScreenAd over the instance's ad, the display capper (from
/// "interval" for app-open and interstitial entries, lock-only for the rewarded ones), the load
/// capper and the retrier.
template <AdFormat F>
class FullScreenFormatConfig final : public IAdConfig {
public:
    FullScreenFormatConfig(IntervalConfig display, IntervalConfig load, RetrierConfig retrier,
                           std::shared_ptr<IAdInstanceConfig<IFullScreenAd>> instance)
        : _displayConfig(display),
          _loadConfig(load),
          _retrierConfig(retrier),
          _instance(std::move(instance)) {}

    AdFormat Format() const override { return F; }
    std::shared_ptr<IAd> CreateAd(INetworkConfigManager& manager) override;

private:
    IntervalConfig _displayConfig;
    IntervalConfig _loadConfig;
    RetrierConfig _retrierConfig;
    std::shared_ptr<IAdInstanceConfig<IFullScreenAd>> _instance;
};

using BannerConfig = BannerFormatConfig<AdFormat::Banner>;
using RectangleConfig = BannerFormatConfig<AdFormat::Rectangle>;
using AppOpenConfig = FullScreenFormatConfig<AdFormat::AppOpen>;
using InterstitialConfig = FullScreenFormatConfig<AdFormat::Interstitial>;
using RewardedInterstitialConfig = FullScreenFormatConfig<AdFormat::RewardedInterstitial>;
using RewardedConfig = FullScreenFormatConfig<AdFormat::Rewarded>;

/// An entry of an unknown format: a plain NullAd.
class NullAdConfig final : public IAdConfig {
public:
    AdFormat Format() const override { return AdFormat::Null; }
    std::shared_ptr<IAd> CreateAd(INetworkConfigManager& manager) override;
};

class AdConfig {
public:
    static std::shared_ptr<IAdConfig> Parse(const Host::Json::OrderedJson& node, const std::string& path,
                                            AdsConfigNotes& notes);
};

/// One ad configuration per entry of "ads", in entry order; the first of a format builds it.
class AdConfigManager final : public IAdConfigManager {
public:
    AdConfigManager(std::shared_ptr<INetworkConfigManager> manager,
                    std::vector<std::shared_ptr<IAdConfig>> ads)
        : _manager(std::move(manager)), _ads(std::move(ads)) {}

    /// A plain NullAd when no entry configures the format.
    std::shared_ptr<IAd> CreateAd(AdFormat format) override;

    const std::vector<std::shared_ptr<IAdConfig>>& Ads() const { return _ads; }

private:
    std::shared_ptr<INetworkConfigManager> _manager;
    std::vector<std::shared_ptr<IAdConfig>> _ads;
};

// ---- The whole text -----------------------------------------------------------------------------

/// The ads configuration: which networks to start and which ads to build for each format.
///
/// Parse is strict: text that is not JSON (Host::Json::ParseError) or breaks the configuration's
/// rules (AdsConfigError) is refused as a whole. The numbers of "interval", "load_interval" and
/// "reload_params" (JSON numbers, numbers as text in the C locale, or null for 0) are checked while
/// parsing, so creating the ads later cannot fail on them; out-of-range values are clamped (see
/// AdsConfigUtils). Calling order: Parse, Initialize (to its end), then CreateAd per format.
class AdsConfig {
public:
    static std::shared_ptr<AdsConfig> Parse(std::string_view text);
    /// The same from a JSON value already read.
    static std::shared_ptr<AdsConfig> ParseNode(const Host::Json::OrderedJson& node);

    AdsConfig(std::shared_ptr<INetworkConfigManager> networkManager,
              std::shared_ptr<IAdConfigManager> adManager)
        : _networkManager(std::move(networkManager)), _adManager(std::move(adManager)) {}

    Host::Task<void> Initialize() { return _networkManager->Initialize(); }
    void AddTestDevice(const std::string& hash) { _networkManager->AddTestDevice(hash); }
    void OpenTestSuite(AdNetwork network) { _networkManager->OpenTestSuite(network); }
    std::shared_ptr<IAd> CreateAd(AdFormat format) { return _adManager->CreateAd(format); }

    const std::shared_ptr<INetworkConfigManager>& NetworkManager() const { return _networkManager; }
    const std::shared_ptr<IAdConfigManager>& AdManager() const { return _adManager; }

private:
    std::shared_ptr<INetworkConfigManager> _networkManager;
    std::shared_ptr<IAdConfigManager> _adManager;
};

}  // namespace Plexo::Internal
