#include "Runtime/Ads/AdsConfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <map>

#include <fmt/format.h>

#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/GenericAd.h"
#include "Runtime/Ads/MultiAd.h"
#include "Runtime/Ads/NullAd.h"
#include "Runtime/Ads/Retrier.h"
#include "Runtime/Services/PluginManager.h"
#include "host/core/Log.h"
#include "host/task/Scheduler.h"

namespace Plexo::Internal {
namespace {

using Json = Host::Json::OrderedJson;
using Host::Json::Kind;

// Log lines quote outside data; keep them short.
constexpr size_t kLogCut = 300;

std::string Cut(std::string text, size_t length = kLogCut) {
    if (text.size() > length) {
        text.resize(length);
        text += "...";
    }
    return text;
}

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
    throw AdsConfigError("ads configuration: " + (path.empty() ? std::string("(top level)") : path) + ": " +
                         why);
}

std::string Join(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
}
std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

const Json* Member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> TextValue(const Json& value, const std::string& path) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_string())
        Fail(path, "expected a string or null, got " + std::string(Host::Json::KindName(value)));
    return value.get<std::string>();
}

std::optional<std::string> RequiredText(const Json& object, const char* key, const std::string& path) {
    const Json* value = Member(object, key);
    if (!value) Fail(Join(path, key), "missing");
    return TextValue(*value, Join(path, key));
}

// A number given as text, read in the C locale; the whole text (around blanks) must be the number.
std::optional<double> NumberFromText(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Beyond a double: tiny (a negative exponent, or nothing before the point but zeros) reads
        // 0, anything else the infinity of its sign, which the clamp then takes to its bound.
        const size_t exponent = text.find_first_of("eE");
        const std::string_view mantissa = text.substr(0, exponent);
        const std::string_view whole = mantissa.substr(0, mantissa.find('.'));
        const bool tiny = exponent != std::string_view::npos
                              ? text.substr(exponent + 1).starts_with('-')
                              : whole.find_first_not_of("-0") == std::string_view::npos;
        if (tiny) return 0.0;
        return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

// Seconds: a JSON number, a number as text, or null for 0.
double SecondsValue(const Json& value, const std::string& path) {
    switch (Host::Json::KindOf(value)) {
        case Kind::Null:
            return 0;
        case Kind::Int32:
        case Kind::Int64:
        case Kind::Double:
            return value.get<double>();
        case Kind::String: {
            const std::string& text = value.get_ref<const std::string&>();
            const std::optional<double> number = NumberFromText(text);
            if (!number || std::isnan(*number))
                Fail(path, "\"" + Cut(text, 40) + "\" is not a number of seconds");
            return *number;
        }
        default:
            Fail(path, "expected a number of seconds, got " + std::string(Host::Json::KindName(value)));
    }
}

float Clamp(double value, double low, double high, const std::string& path, AdsConfigNotes& notes) {
    const double clamped = std::clamp(value, low, high);
    if (clamped != value) notes.clamped.push_back(fmt::format("{} {} -> {}", path, value, clamped));
    return static_cast<float>(clamped);
}

std::optional<float> OptionalInterval(const Json& entry, const char* key, const std::string& path,
                                      AdsConfigNotes& notes) {
    const Json* value = Member(entry, key);
    if (!value) return std::nullopt;
    const std::string where = Join(path, key);
    return Clamp(SecondsValue(*value, where), 0, AdsConfigUtils::kMaxInterval, where, notes);
}

RetrierConfig ParseRetrier(const Json& entry, const std::string& path, AdsConfigNotes& notes) {
    const Json* value = Member(entry, "reload_params");
    if (!value || !value->is_array() || value->size() < 3) return RetrierConfig();
    const std::string where = Join(path, "reload_params");
    RetrierConfig::Delays delays{};
    delays[0] = Clamp(SecondsValue((*value)[0], Index(where, 0)), AdsConfigUtils::kMinRetryDelay,
                      AdsConfigUtils::kMaxRetryDelay, Index(where, 0), notes);
    delays[1] = Clamp(SecondsValue((*value)[1], Index(where, 1)), AdsConfigUtils::kMinMultiplier,
                      AdsConfigUtils::kMaxMultiplier, Index(where, 1), notes);
    delays[2] = Clamp(SecondsValue((*value)[2], Index(where, 2)), AdsConfigUtils::kMinRetryDelay,
                      AdsConfigUtils::kMaxRetryDelay, Index(where, 2), notes);
    return RetrierConfig(delays);
}

const char* NetworkName(AdNetwork network) {
    switch (network) {
        case AdNetwork::AdMob:
            return "ad_mob";
        case AdNetwork::FacebookAds:
            return "facebook_ads";
        case AdNetwork::IronSource:
            return "iron_source";
        case AdNetwork::UnityAds:
            return "unity_ads";
        default:
            return "null";
    }
}

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Rectangle:
            return "rect";
        case AdFormat::AppOpen:
            return "app_open";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::RewardedInterstitial:
            return "rewarded_interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        default:
            return "null";
    }
}

template <typename T>
std::shared_ptr<T> CreatePluginOf(const char* name) {
    std::shared_ptr<T> plugin = PluginManager::CreatePlugin<T>();
    if (!plugin)
        throw std::logic_error(std::string("The plug-in made for ") + name + " does not implement it");
    return plugin;
}

template <typename T>
struct AdKind;
template <>
struct AdKind<IBannerAd> {
    using Multi = MultiBannerAd;
    static std::shared_ptr<IBannerAd> Null() { return std::make_shared<NullBannerAd>(); }
};
template <>
struct AdKind<IFullScreenAd> {
    using Multi = MultiFullScreenAd;
    static std::shared_ptr<IFullScreenAd> Null() { return std::make_shared<NullFullScreenAd>(); }
};

std::shared_ptr<IAd> NullBanner() {
    return std::make_shared<NullBannerAd>();
}
std::shared_ptr<IAd> NullFullScreen() {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IAd> PlainNull() {
    return std::make_shared<NullAd>();
}

Host::Task<void> WaitAtMost(Host::Task<bool> start, int64_t milliseconds) {
    if (!start.IsCompleted()) {
        Host::Task<void> timer = WaitMilliseconds(milliseconds);
        Host::Task<Host::Task<void>> first = Host::WhenAny(start, timer);
        co_await first;
    }
    if (start.IsFaulted()) {
        Host::Log::Warningf("[Ads] The unity_ads network did not start: {}", Host::Log::Describe(start.Exception()));
    }
}

}  // namespace

// ---- Names --------------------------------------------------------------------------------------

AdNetwork AdsConfigUtils::ParseNetwork(const std::optional<std::string>& id) {
    if (!id) return AdNetwork::Null;
    if (*id == "ad_mob") return AdNetwork::AdMob;
    if (*id == "facebook_ads") return AdNetwork::FacebookAds;
    if (*id == "iron_source") return AdNetwork::IronSource;
    if (*id == "unity_ads") return AdNetwork::UnityAds;
    return AdNetwork::Null;
}

AdFormat AdsConfigUtils::ParseFormat(const std::optional<std::string>& id) {
    if (!id) return AdFormat::Null;
    if (*id == "banner") return AdFormat::Banner;
    if (*id == "rect") return AdFormat::Rectangle;
    if (*id == "app_open") return AdFormat::AppOpen;
    if (*id == "interstitial") return AdFormat::Interstitial;
    if (*id == "rewarded_interstitial") return AdFormat::RewardedInterstitial;
    if (*id == "rewarded") return AdFormat::Rewarded;
    return AdFormat::Null;
}

// ---- Networks -----------------------------------------------------------------------------------

Host::Task<void> AdMobConfig::Initialize() {
    _plugin = CreatePluginOf<IAdMob>("IAdMob");
    return Host::Task<void>(_plugin->Initialize());
}

void AdMobConfig::AddTestDevice(const std::string& hash) {
    if (_plugin) _plugin->AddTestDevice(hash);
}

void AdMobConfig::OpenTestSuite() {
    if (_plugin) _plugin->OpenTestSuite();
}

std::shared_ptr<IAd> AdMobConfig::CreateAd(AdFormat format, const std::string& id) {
    if (format == AdFormat::Null) return PlainNull();
    if (!_plugin) return nullptr;
    switch (format) {
        case AdFormat::Banner:
            return _plugin->CreateBannerAd(id, AdMobBannerAdSize::Normal);
        case AdFormat::Rectangle:
            return _plugin->CreateBannerAd(id, AdMobBannerAdSize::MediumRectangle);
        case AdFormat::AppOpen:
            return _plugin->CreateAppOpenAd(id);
        case AdFormat::Interstitial:
            return _plugin->CreateInterstitialAd(id);
        case AdFormat::RewardedInterstitial:
            return _plugin->CreateRewardedInterstitialAd(id);
        case AdFormat::Rewarded:
            return _plugin->CreateRewardedAd(id);
        default:
            return PlainNull();
    }
}

Host::Task<void> FacebookAdsConfig::Initialize() {
    _plugin = CreatePluginOf<IFacebookAds>("IFacebookAds");
    return Host::Task<void>(_plugin->Initialize());
}

void FacebookAdsConfig::AddTestDevice(const std::string& hash) {
    if (_plugin) _plugin->AddTestDevice(hash);
}

std::shared_ptr<IAd> FacebookAdsConfig::CreateAd(AdFormat format, const std::string& id) {
    switch (format) {
        case AdFormat::Banner:
            return _plugin ? _plugin->CreateBannerAd(id, FacebookBannerAdSize::BannerHeight50) : nullptr;
        case AdFormat::Rectangle:
            return _plugin ? _plugin->CreateBannerAd(id, FacebookBannerAdSize::RectangleHeight250) : nullptr;
        case AdFormat::Interstitial:
            return _plugin ? _plugin->CreateInterstitialAd(id) : nullptr;
        case AdFormat::Rewarded:
            return _plugin ? _plugin->CreateRewardedAd(id) : nullptr;
        case AdFormat::AppOpen:
        case AdFormat::RewardedInterstitial:
            return NullFullScreen();
        default:
            return PlainNull();
    }
}

Host::Task<void> IronSourceConfig::Initialize() {
    _plugin = CreatePluginOf<IIronSource>("IIronSource");
    return Host::Task<void>(_plugin->Initialize(_appId));
}

std::shared_ptr<IAd> IronSourceConfig::CreateAd(AdFormat format, const std::string& id) {
    switch (format) {
        case AdFormat::Banner:
            return _plugin ? _plugin->CreateBannerAd(id, IronSourceBannerAdSize::Banner) : nullptr;
        case AdFormat::Rectangle:
            return _plugin ? _plugin->CreateBannerAd(id, IronSourceBannerAdSize::Rectangle) : nullptr;
        case AdFormat::Interstitial:
            return _plugin ? _plugin->CreateInterstitialAd(id) : nullptr;
        case AdFormat::Rewarded:
            return _plugin ? _plugin->CreateRewardedAd(id) : nullptr;
        case AdFormat::AppOpen:
        case AdFormat::RewardedInterstitial:
            return NullFullScreen();
        default:
            return PlainNull();
    }
}

Host::Task<void> UnityAdsConfig::Initialize() {
    _plugin = CreatePluginOf<IUnityAds>("IUnityAds");
    Host::Task<bool> start = _plugin->Initialize(_appId, false);
    return WaitAtMost(std::move(start), int64_t(_timeOut) * 1000);
}

std::shared_ptr<IAd> UnityAdsConfig::CreateAd(AdFormat format, const std::string& id) {
    switch (format) {
        case AdFormat::Banner:
            return _plugin ? _plugin->CreateBannerAd(id, UnityBannerAdSize::Normal) : nullptr;
        case AdFormat::Rectangle:
            return NullBanner();
        case AdFormat::Interstitial:
            return _plugin ? _plugin->CreateInterstitialAd(id) : nullptr;
        case AdFormat::Rewarded:
            return _plugin ? _plugin->CreateRewardedAd(id) : nullptr;
        case AdFormat::AppOpen:
        case AdFormat::RewardedInterstitial:
            return NullFullScreen();
        default:
            return PlainNull();
    }
}

std::shared_ptr<IAd> NullNetworkConfig::CreateAd(AdFormat format, const std::string&) {
    switch (format) {
        case AdFormat::Banner:
        case AdFormat::Rectangle:
            return NullBanner();
        case AdFormat::AppOpen:
        case AdFormat::Interstitial:
        case AdFormat::RewardedInterstitial:
        case AdFormat::Rewarded:
            return NullFullScreen();
        default:
            return PlainNull();
    }
}

Host::Task<void> NetworkConfigManager::Initialize() {
    return InitializeAll(_networks);
}

Host::Task<void> NetworkConfigManager::InitializeAll(std::vector<std::shared_ptr<INetworkConfig>> networks) {
    for (const auto& network : networks) {
        Host::Task<void> started = network->Initialize();
        co_await started;
    }
}

void NetworkConfigManager::AddTestDevice(const std::string& hash) {
    for (const auto& network : _networks) network->AddTestDevice(hash);
}

void NetworkConfigManager::OpenTestSuite(AdNetwork network) {
    for (const auto& config : _networks) {
        if (config->Network() == network) {
            config->OpenTestSuite();
            return;
        }
    }
}

std::shared_ptr<IAd> NetworkConfigManager::CreateAd(AdNetwork network, AdFormat format,
                                                    const std::string& id) {
    for (const auto& config : _networks) {
        if (config->Network() != network) continue;
        std::shared_ptr<IAd> ad;
        try {
            ad = config->CreateAd(format, id);
        } catch (...) {
            Host::Log::Warningf("[Ads] The {} network could not create its {} ad: {}", NetworkName(network),
                                FormatName(format), Cut(Host::Log::Describe(std::current_exception())));
        }
        if (!ad) return PlainNull();
        const IAd* key = ad.get();
        if (auto it = _given.find(key); it != _given.end() && it->second.lock() == ad) {
            Host::Log::Warningf(
                "[Ads] The {} ad \"{}\" for {} is already in use elsewhere; a null ad takes this place",
                NetworkName(network), Cut(id, 100), FormatName(format));
            return PlainNull();
        }
        _given[key] = ad;
        return ad;
    }
    return PlainNull();
}

std::shared_ptr<INetworkConfig> NetworkConfig::Parse(const Json& node, const std::string& path,
                                                     AdsConfigNotes& notes) {
    const AdNetwork network = AdsConfigUtils::ParseNetwork(RequiredText(node, "network", path));
    switch (network) {
        case AdNetwork::AdMob:
            return std::make_shared<AdMobConfig>();
        case AdNetwork::FacebookAds:
            return std::make_shared<FacebookAdsConfig>();
        case AdNetwork::IronSource:
            return std::make_shared<IronSourceConfig>(RequiredText(node, "app_id", path).value_or(""));
        case AdNetwork::UnityAds: {
            std::string appId = RequiredText(node, "app_id", path).value_or("");
            int32_t timeOut = AdsConfigUtils::kDefaultTimeOut;
            if (const Json* value = Member(node, "time_out")) {
                const std::string where = Join(path, "time_out");
                if (Host::Json::KindOf(*value) != Kind::Int32)
                    Fail(where, "expected a whole number of seconds, got " +
                                    std::string(Host::Json::KindName(*value)));
                timeOut = static_cast<int32_t>(Clamp(static_cast<double>(value->get<int64_t>()),
                                                     AdsConfigUtils::kMinTimeOut, AdsConfigUtils::kMaxTimeOut,
                                                     where, notes));
            }
            return std::make_shared<UnityAdsConfig>(std::move(appId), timeOut);
        }
        default:
            return std::make_shared<NullNetworkConfig>();
    }
}

// ---- Cappers and retriers -----------------------------------------------------------------------

std::shared_ptr<ICapper> IntervalConfig::Create() const {
    if (_seconds) return std::make_shared<Capper>(*_seconds);
    return std::make_shared<LockCapper>();
}

std::shared_ptr<IRetrier> RetrierConfig::Create() const {
    if (_delays) return std::make_shared<Retrier>((*_delays)[0], (*_delays)[1], (*_delays)[2]);
    return std::make_shared<NullRetrier>();
}

// ---- Instances ----------------------------------------------------------------------------------

template <typename T>
std::shared_ptr<T> SingleInstanceConfig<T>::CreateAd(INetworkConfigManager& manager) {
    std::shared_ptr<IAd> ad = manager.CreateAd(_network, _format, _id);
    if (auto typed = std::dynamic_pointer_cast<T>(ad)) return typed;
    return AdKind<T>::Null();
}

template <typename T, typename Multi>
std::shared_ptr<T> WaterfallInstanceConfig<T, Multi>::CreateAd(INetworkConfigManager& manager) {
    auto waterfall = std::make_shared<Multi>();
    for (const auto& instance : _instances) waterfall->AddItem(instance->CreateAd(manager));
    return waterfall;
}

template <typename T>
std::shared_ptr<IAdInstanceConfig<T>> AdInstanceConfig::Parse(AdFormat format, const Json& node,
                                                              const std::string& path) {
    if (node.is_array()) {
        std::vector<std::shared_ptr<IAdInstanceConfig<T>>> children;
        children.reserve(node.size());
        for (size_t i = 0; i < node.size(); ++i)
            children.push_back(Parse<T>(format, node[i], Index(path, i)));
        return std::make_shared<WaterfallInstanceConfig<T, typename AdKind<T>::Multi>>(std::move(children));
    }
    if (!node.is_object())
        Fail(path, "expected an instance object or a waterfall array, got " +
                       std::string(Host::Json::KindName(node)));
    const AdNetwork network = AdsConfigUtils::ParseNetwork(RequiredText(node, "network", path));
    std::string id;
    if (const Json* value = Member(node, "id")) id = TextValue(*value, Join(path, "id")).value_or("");
    return std::make_shared<SingleInstanceConfig<T>>(format, network, std::move(id));
}

template class SingleInstanceConfig<IBannerAd>;
template class SingleInstanceConfig<IFullScreenAd>;
template class WaterfallInstanceConfig<IBannerAd, MultiBannerAd>;
template class WaterfallInstanceConfig<IFullScreenAd, MultiFullScreenAd>;
template std::shared_ptr<IAdInstanceConfig<IBannerAd>> AdInstanceConfig::Parse<IBannerAd>(AdFormat,
                                                                                          const Json&,
                                                                                          const std::string&);
template std::shared_ptr<IAdInstanceConfig<IFullScreenAd>> AdInstanceConfig::Parse<IFullScreenAd>(
    AdFormat, const Json&, const std::string&);

// ---- Formats ------------------------------------------------------------------------------------

template <AdFormat F>
std::shared_ptr<IAd> BannerFormatConfig<F>::CreateAd(INetworkConfigManager& manager) {
    std::shared_ptr<IBannerAd> ad = _instance->CreateAd(manager);
    std::shared_ptr<ICapper> loadCapper = _loadConfig.Create();
    std::shared_ptr<IRetrier> retrier = _retrierConfig.Create();
    return std::make_shared<GenericBannerAd>(std::move(ad), std::move(loadCapper), std::move(retrier));
}

template <AdFormat F>
std::shared_ptr<IAd> FullScreenFormatConfig<F>::CreateAd(INetworkConfigManager& manager) {
    std::shared_ptr<IFullScreenAd> ad = _instance->CreateAd(manager);
    std::shared_ptr<ICapper> displayCapper = _displayConfig.Create();
    std::shared_ptr<ICapper> loadCapper = _loadConfig.Create();
    std::shared_ptr<IRetrier> retrier = _retrierConfig.Create();
    return std::make_shared<GenericFullScreenAd>(std::move(ad), std::move(displayCapper),
                                                 std::move(loadCapper), std::move(retrier));
}

template class BannerFormatConfig<AdFormat::Banner>;
template class BannerFormatConfig<AdFormat::Rectangle>;
template class FullScreenFormatConfig<AdFormat::AppOpen>;
template class FullScreenFormatConfig<AdFormat::Interstitial>;
template class FullScreenFormatConfig<AdFormat::RewardedInterstitial>;
template class FullScreenFormatConfig<AdFormat::Rewarded>;

std::shared_ptr<IAd> NullAdConfig::CreateAd(INetworkConfigManager&) {
    return PlainNull();
}

std::shared_ptr<IAdConfig> AdConfig::Parse(const Json& node, const std::string& path, AdsConfigNotes& notes) {
    const AdFormat format = AdsConfigUtils::ParseFormat(RequiredText(node, "format", path));
    if (format == AdFormat::Null) return std::make_shared<NullAdConfig>();
    // The display interval is read for app-open and interstitial entries only; the rewarded ones
    // always get a lock-only display capper.
    IntervalConfig display;
    if (format == AdFormat::AppOpen || format == AdFormat::Interstitial)
        display = IntervalConfig(OptionalInterval(node, "interval", path, notes));
    const IntervalConfig load(OptionalInterval(node, "load_interval", path, notes));
    const RetrierConfig retrier = ParseRetrier(node, path, notes);
    const Json* instance = Member(node, "instance");
    if (!instance) Fail(Join(path, "instance"), "missing");
    const std::string where = Join(path, "instance");
    switch (format) {
        case AdFormat::Banner:
            return std::make_shared<BannerConfig>(
                load, retrier, AdInstanceConfig::Parse<IBannerAd>(format, *instance, where));
        case AdFormat::Rectangle:
            return std::make_shared<RectangleConfig>(
                load, retrier, AdInstanceConfig::Parse<IBannerAd>(format, *instance, where));
        case AdFormat::AppOpen:
            return std::make_shared<AppOpenConfig>(
                display, load, retrier, AdInstanceConfig::Parse<IFullScreenAd>(format, *instance, where));
        case AdFormat::Interstitial:
            return std::make_shared<InterstitialConfig>(
                display, load, retrier, AdInstanceConfig::Parse<IFullScreenAd>(format, *instance, where));
        case AdFormat::RewardedInterstitial:
            return std::make_shared<RewardedInterstitialConfig>(
                display, load, retrier, AdInstanceConfig::Parse<IFullScreenAd>(format, *instance, where));
        default:
            return std::make_shared<RewardedConfig>(
                display, load, retrier, AdInstanceConfig::Parse<IFullScreenAd>(format, *instance, where));
    }
}

std::shared_ptr<IAd> AdConfigManager::CreateAd(AdFormat format) {
    for (const auto& ad : _ads)
        if (ad->Format() == format) return ad->CreateAd(*_manager);
    return PlainNull();
}

// ---- The whole text -----------------------------------------------------------------------------

std::shared_ptr<AdsConfig> AdsConfig::Parse(std::string_view text) {
    return ParseNode(Host::Json::Parse(text));
}

std::shared_ptr<AdsConfig> AdsConfig::ParseNode(const Json& node) {
    if (!node.is_object()) Fail("", "expected an object, got " + std::string(Host::Json::KindName(node)));
    AdsConfigNotes notes;

    std::vector<std::shared_ptr<INetworkConfig>> networks;
    if (const Json* list = Member(node, "networks")) {
        if (!list->is_array())
            Fail("networks", "expected an array, got " + std::string(Host::Json::KindName(*list)));
        networks.reserve(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& entry = (*list)[i];
            const std::string path = Index("networks", i);
            if (!entry.is_object())
                Fail(path, "expected an object, got " + std::string(Host::Json::KindName(entry)));
            networks.push_back(NetworkConfig::Parse(entry, path, notes));
        }
    }
    auto networkManager = std::make_shared<NetworkConfigManager>(std::move(networks));

    std::vector<std::shared_ptr<IAdConfig>> ads;
    if (const Json* list = Member(node, "ads")) {
        if (!list->is_array())
            Fail("ads", "expected an array, got " + std::string(Host::Json::KindName(*list)));
        ads.reserve(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& entry = (*list)[i];
            const std::string path = Index("ads", i);
            if (!entry.is_object())
                Fail(path, "expected an object, got " + std::string(Host::Json::KindName(entry)));
            ads.push_back(AdConfig::Parse(entry, path, notes));
        }
    }
    auto adManager = std::make_shared<AdConfigManager>(networkManager, std::move(ads));

    if (!notes.clamped.empty()) {
        std::string list;
        for (const std::string& note : notes.clamped) {
            if (!list.empty()) list += ", ";
            list += note;
            if (list.size() > kLogCut) break;
        }
        Host::Log::Warningf("[Ads] The ads configuration had {} value(s) out of range, clamped: {}",
                            notes.clamped.size(), Cut(std::move(list)));
    }
    return std::make_shared<AdsConfig>(std::move(networkManager), std::move(adManager));
}

}  // namespace Plexo::Internal
