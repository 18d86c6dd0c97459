/*
 * Turns the ads configuration's JSON into a tree of config objects, and that tree into live ads.
 * Parsing runs top down, networks first and then ads; each step carries its JSON path for error
 * messages, and one notes object gathers the clamped numbers for a single warning. Creation starts
 * at the format: its config asks its instance, which asks the network manager, which asks the
 * network's plug-in, and the answer is wrapped with new cappers and a retrier. Plug-ins exist only
 * once Initialize has run, so ads created before it are built on null ads.
 */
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

// Puts the path before the reason, as in "ads configuration: ads[0].instance: missing". An empty
// path stands for the root value.
[[noreturn]] void Fail(const std::string& path, const std::string& why) {
    throw AdsConfigError("ads configuration: " + (path.empty() ? std::string("(top level)") : path) + ": " +
                         why);
}

[[noreturn]] void FailKind(const std::string& path, const char* expected, const Json& value) {
    Fail(path, std::string("expected ") + expected + ", got " + std::string(Host::Json::KindName(value)));
}

// Join and Index grow a path piece by piece: "ads" with index 2 gives "ads[2]", and the key
// "interval" then gives "ads[2].interval". An empty path yields the bare key, without a leading
// dot.
std::string Join(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
}
std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// The pointer looks into `object`, so it must not outlive it. A key whose value is null still
// gives a pointer, which lets callers tell null from absent.
const Json* Member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Null is a legal value here and comes back as nullopt; a number, an array or an object throws.
std::optional<std::string> TextValue(const Json& value, const std::string& path) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) FailKind(path, "a string or null", value);
    return value.get<std::string>();
}

// The key must be there but its value may be null: {"network": null} passes and later reads as
// AdNetwork::Null, while {} throws.
std::optional<std::string> RequiredText(const Json& object, const char* key, const std::string& path) {
    const Json* value = Member(object, key);
    if (!value) Fail(Join(path, key), "missing");
    return TextValue(*value, Join(path, key));
}

// A number given as text, read in the C locale; the whole text (around blanks) must be the number.
std::optional<double> NumberFromText(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // from_chars does not take a leading plus, so it is dropped: "+5" reads 5. "+-5" keeps its
    // plus and is refused, where dropping it would read -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // This test comes before the error codes and covers text that is no number: "5s" stops at the
    // s, "abc" stops at its start. An out-of-range number still reports where its text ended, so
    // it gets past here.
    if (end != text.data() + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Beyond a double: tiny (a negative exponent, or nothing before the point but zeros) reads
        // 0, anything else the infinity of its sign, which the clamp then takes to its bound.
        const size_t exponent = text.find_first_of("eE");
        // "1e-999" takes the exponent branch and reads 0, and "-1e999" falls through to minus
        // infinity. Without an exponent the whole part decides: "0." followed by 400 zeros and a 1
        // has the whole part "0" and reads 0, while a 1 followed by 400 zeros reads infinity.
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
            // from_chars accepts "nan", and NaN has to be stopped here: comparisons with it are
            // false, so std::clamp would hand it back and a NaN delay would reach the cappers and
            // retriers. "inf" may pass, since clamping brings it to the upper bound.
            if (!number || std::isnan(*number))
                Fail(path, "\"" + Host::Json::Excerpt(text) + "\" is not a number of seconds");
            return *number;
        }
        default:
            FailKind(path, "a number of seconds", value);
    }
}

// Clamps in double and narrows to float only afterwards. The bounds passed in are small, so the
// narrowing cannot overflow even for an infinite input. An interval of 90000 returns 86400 and
// leaves a note with its path and both values; one of 60 returns 60 and leaves none.
float Clamp(double value, double low, double high, const std::string& path, AdsConfigNotes& notes) {
    const double clamped = std::clamp(value, low, high);
    if (clamped != value) notes.clamped.push_back(fmt::format("{} {} -> {}", path, value, clamped));
    return static_cast<float>(clamped);
}

// Absent and null differ: without the key the result is nullopt, from which IntervalConfig makes a
// LockCapper, while null reads as 0 and makes a Capper of zero seconds.
std::optional<float> OptionalInterval(const Json& entry, const char* key, const std::string& path,
                                      AdsConfigNotes& notes) {
    const Json* value = Member(entry, key);
    if (!value) return std::nullopt;
    const std::string where = Join(path, key);
    return Clamp(SecondsValue(*value, where), 0, AdsConfigUtils::kMaxInterval, where, notes);
}

RetrierConfig ParseRetrier(const Json& entry, const std::string& path, AdsConfigNotes& notes) {
    const Json* value = Member(entry, "reload_params");
    // A missing key, another kind of value or an array shorter than three means no retrier values
    // rather than an error, and the entry gets a NullRetrier. Elements past the third are not
    // read.
    if (!value || !value->is_array() || value->size() < 3) return RetrierConfig();
    // Base delay, multiplier, limit.
    constexpr std::pair<double, double> kBounds[] = {
        {AdsConfigUtils::kMinRetryDelay, AdsConfigUtils::kMaxRetryDelay},
        {AdsConfigUtils::kMinMultiplier, AdsConfigUtils::kMaxMultiplier},
        {AdsConfigUtils::kMinRetryDelay, AdsConfigUtils::kMaxRetryDelay},
    };
    const std::string where = Join(path, "reload_params");
    RetrierConfig::Delays delays{};
    for (size_t i = 0; i < delays.size(); ++i) {
        const std::string at = Index(where, i);
        // Each element is clamped by the bounds at its own position: [0, 0.5, 7200] becomes {1, 1,
        // 3600} with three notes. Once the array is long enough, an element that is not a number
        // of seconds throws.
        delays[i] = Clamp(SecondsValue((*value)[i], at), kBounds[i].first, kBounds[i].second, at, notes);
    }
    return RetrierConfig(delays);
}

// The configuration's names; anything else is Null.
constexpr std::pair<std::string_view, AdNetwork> kNetworkNames[] = {
    {"ad_mob", AdNetwork::AdMob},
    {"facebook_ads", AdNetwork::FacebookAds},
    {"iron_source", AdNetwork::IronSource},
    {"unity_ads", AdNetwork::UnityAds},
};

constexpr std::pair<std::string_view, AdFormat> kFormatNames[] = {
    {"banner", AdFormat::Banner},
    {"rect", AdFormat::Rectangle},
    {"app_open", AdFormat::AppOpen},
    {"interstitial", AdFormat::Interstitial},
    {"rewarded_interstitial", AdFormat::RewardedInterstitial},
    {"rewarded", AdFormat::Rewarded},
};

// The match is exact and case-sensitive: "Banner" is not "banner" and gives `none`, as a missing
// id does.
template <typename E, size_t N>
E ValueOf(const std::pair<std::string_view, E> (&names)[N], const std::optional<std::string>& id, E none) {
    if (id)
        for (const auto& [name, value] : names)
            if (*id == name) return value;
    return none;
}

// The reverse lookup, for log text. The Null enumerators stand in neither table and so come out as
// "null".
template <typename E, size_t N>
std::string_view NameOf(const std::pair<std::string_view, E> (&names)[N], E value) {
    for (const auto& [name, named] : names)
        if (named == value) return name;
    return "null";
}

// A null result becomes an exception that names the interface, so the Initialize methods can call
// through the plug-in without testing it.
template <typename T>
std::shared_ptr<T> CreatePluginOf(const char* name) {
    std::shared_ptr<T> plugin = PluginManager::CreatePlugin<T>();
    if (!plugin)
        throw std::logic_error(std::string("The plug-in made for ") + name + " does not implement it");
    return plugin;
}

// Maps an ad interface to its waterfall type and its null ad, which lets the instance templates
// below serve banners and full-screen ads with the same code. The primary template has no body, so
// using another interface fails to compile.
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

// A new object at each call, as in AdKind::Null, so NetworkConfigManager does not take two null
// ads for one ad handed out twice.
std::shared_ptr<IAd> PlainNull() {
    return std::make_shared<NullAd>();
}

// What stands for an ad a network does not make: a null ad of the format's kind, a plain NullAd for
// an unknown format.
std::shared_ptr<IAd> NullAdOf(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
        case AdFormat::Rectangle:
            return AdKind<IBannerAd>::Null();
        case AdFormat::AppOpen:
        case AdFormat::Interstitial:
        case AdFormat::RewardedInterstitial:
        case AdFormat::Rewarded:
            return AdKind<IFullScreenAd>::Null();
        default:
            return PlainNull();
    }
}

// The formats every network's plug-in makes: banners of `banner` size, rectangles of `rectangle`
// size (a network without one gets null banners), interstitials and rewarded ads. Every other
// format is NullAdOf. Before the plug-in exists, null for a format the network makes.
template <typename Plugin, typename Size>
std::shared_ptr<IAd> CreateCommonAd(Plugin* plugin, AdFormat format, const std::string& id, Size banner,
                                    std::optional<Size> rectangle) {
    // Decided before the plug-in is looked at, so a format the network lacks gets its null ad even
    // before Initialize. Rectangle counts only when a size was given, which is what makes
    // dereferencing `rectangle` below valid.
    const bool makes = format == AdFormat::Banner || format == AdFormat::Interstitial ||
                       format == AdFormat::Rewarded || (format == AdFormat::Rectangle && rectangle);
    if (!makes) return NullAdOf(format);
    if (!plugin) return nullptr;
    switch (format) {
        case AdFormat::Banner:
            return plugin->CreateBannerAd(id, banner);
        case AdFormat::Rectangle:
            return plugin->CreateBannerAd(id, *rectangle);
        case AdFormat::Interstitial:
            return plugin->CreateInterstitialAd(id);
        // Only Rewarded can arrive here, since `makes` has turned the other formats away.
        default:
            return plugin->CreateRewardedAd(id);
    }
}

// The task is taken by value because the coroutine needs it after it has been suspended, when the
// caller's variables are gone. A start that has already ended skips the timer altogether.
Host::Task<void> WaitAtMost(Host::Task<bool> start, int64_t milliseconds) {
    if (!start.IsCompleted()) {
        Host::Task<void> timer = WaitMilliseconds(milliseconds);
        Host::Task<Host::Task<void>> first = Host::WhenAny(start, timer);
        // Which of the two ended first is not read. Nothing here stops the start when the timer
        // wins, so it may still finish later.
        co_await first;
    }
    // A start still running after the timer is not faulted, so a time-out passes without a log
    // line. A failed start is only logged and this task ends normally, which lets InitializeAll go
    // on to the next network.
    if (start.IsFaulted()) {
        Host::Log::Warningf("[Ads] The unity_ads network did not start: {}",
                            Host::Log::Describe(start.Exception()));
    }
}

}  // namespace

// ---- Names --------------------------------------------------------------------------------------

AdNetwork AdsConfigUtils::ParseNetwork(const std::optional<std::string>& id) {
    return ValueOf(kNetworkNames, id, AdNetwork::Null);
}

AdFormat AdsConfigUtils::ParseFormat(const std::optional<std::string>& id) {
    return ValueOf(kFormatNames, id, AdFormat::Null);
}

// ---- Networks -----------------------------------------------------------------------------------

Host::Task<void> AdMobConfig::Initialize() {
    // Parsing needs no plug-in, because it is made only here; until then CreateAd gives null for
    // the formats this network makes. The function is no coroutine, so a plug-in that cannot be
    // made throws from the call itself, not through the returned task.
    _plugin = CreatePluginOf<IAdMob>("IAdMob");
    return Host::Task<void>(_plugin->Initialize());
}

void AdMobConfig::AddTestDevice(const std::string& hash) {
    // A hash given before Initialize is dropped, not kept for later.
    if (_plugin) _plugin->AddTestDevice(hash);
}

void AdMobConfig::OpenTestSuite() {
    if (_plugin) _plugin->OpenTestSuite();
}

std::shared_ptr<IAd> AdMobConfig::CreateAd(AdFormat format, const std::string& id) {
    // These two formats are asked for only on this network; elsewhere CreateCommonAd turns them
    // into null ads. The null returned before Initialize is replaced by
    // NetworkConfigManager::CreateAd.
    switch (format) {
        case AdFormat::AppOpen:
            return _plugin ? _plugin->CreateAppOpenAd(id) : nullptr;
        case AdFormat::RewardedInterstitial:
            return _plugin ? _plugin->CreateRewardedInterstitialAd(id) : nullptr;
        default:
            return CreateCommonAd(_plugin.get(), format, id, AdMobBannerAdSize::Normal,
                                  std::optional(AdMobBannerAdSize::MediumRectangle));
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
    return CreateCommonAd(_plugin.get(), format, id, FacebookBannerAdSize::BannerHeight50,
                          std::optional(FacebookBannerAdSize::RectangleHeight250));
}

Host::Task<void> IronSourceConfig::Initialize() {
    _plugin = CreatePluginOf<IIronSource>("IIronSource");
    return Host::Task<void>(_plugin->Initialize(_appId));
}

std::shared_ptr<IAd> IronSourceConfig::CreateAd(AdFormat format, const std::string& id) {
    return CreateCommonAd(_plugin.get(), format, id, IronSourceBannerAdSize::Banner,
                          std::optional(IronSourceBannerAdSize::Rectangle));
}

Host::Task<void> UnityAdsConfig::Initialize() {
    _plugin = CreatePluginOf<IUnityAds>("IUnityAds");
    Host::Task<bool> start = _plugin->Initialize(_appId, false);
    // Widened to 64 bits before multiplying. A parsed time-out is at most 300, giving 300000 ms,
    // but the constructor takes any int32_t, and from 2147484 on the product would overflow 32
    // bits.
    return WaitAtMost(std::move(start), int64_t(_timeOut) * 1000);
}

std::shared_ptr<IAd> UnityAdsConfig::CreateAd(AdFormat format, const std::string& id) {
    // The empty size marks rectangles as not made here, so they end as NullBannerAd.
    return CreateCommonAd(_plugin.get(), format, id, UnityBannerAdSize::Normal,
                          std::optional<UnityBannerAdSize>());
}

std::shared_ptr<IAd> NullNetworkConfig::CreateAd(AdFormat format, const std::string&) {
    return NullAdOf(format);
}

Host::Task<void> NetworkConfigManager::Initialize() {
    // The list goes in by value: the coroutine owns its copy, so the loop and the configs stay
    // valid if this manager is destroyed while a start is being awaited.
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

// Stops at the first configuration of the network, whatever comes of it: a second entry for the
// same network does not serve as a fallback when the first gives no ad.
std::shared_ptr<IAd> NetworkConfigManager::CreateAd(AdNetwork network, AdFormat format,
                                                    const std::string& id) {
    for (const auto& config : _networks) {
        if (config->Network() != network) continue;
        std::shared_ptr<IAd> ad;
        // A plug-in that throws costs only this one ad. `ad` stays null and the check below puts a
        // NullAd in its place, so the rest of a waterfall is still built.
        try {
            ad = config->CreateAd(format, id);
        } catch (...) {
            Host::Log::Warningf("[Ads] The {} network could not create its {} ad: {}",
                                NameOf(kNetworkNames, network), NameOf(kFormatNames, format),
                                Host::Json::Excerpt(Host::Log::Describe(std::current_exception())));
        }
        if (!ad) return PlainNull();
        const IAd* key = ad.get();
        // The address alone proves nothing, since a new ad may sit where a destroyed one was. The
        // entry counts only if its weak_ptr still locks to this very ad; an expired entry is
        // overwritten below.
        if (auto it = _given.find(key); it != _given.end() && it->second.lock() == ad) {
            Host::Log::Warningf(
                "[Ads] The {} ad \"{}\" for {} is already in use elsewhere; a null ad takes this place",
                NameOf(kNetworkNames, network), Host::Json::Excerpt(id), NameOf(kFormatNames, format));
            return PlainNull();
        }
        // Held weakly, so this record does not keep an ad alive after its users have let it go.
        _given[key] = ad;
        return ad;
    }
    return PlainNull();
}

std::shared_ptr<INetworkConfig> NetworkConfig::Parse(const Json& node, const std::string& path,
                                                     AdsConfigNotes& notes) {
    // An unknown or null name is no error: the entry becomes a NullNetworkConfig and the rest of
    // it is not read.
    const AdNetwork network = AdsConfigUtils::ParseNetwork(RequiredText(node, "network", path));
    switch (network) {
        case AdNetwork::AdMob:
            return std::make_shared<AdMobConfig>();
        case AdNetwork::FacebookAds:
            return std::make_shared<FacebookAdsConfig>();
        case AdNetwork::IronSource:
            // "app_id" must be present, though null is accepted and stored as empty text.
            return std::make_shared<IronSourceConfig>(RequiredText(node, "app_id", path).value_or(""));
        case AdNetwork::UnityAds: {
            std::string appId = RequiredText(node, "app_id", path).value_or("");
            int32_t timeOut = AdsConfigUtils::kDefaultTimeOut;
            if (const Json* value = Member(node, "time_out")) {
                const std::string where = Join(path, "time_out");
                // Stricter than the intervals: text, null and fractions such as 12.5 throw. A
                // whole number out of range is only clamped, 0 to 1 and 900 to 300, and without
                // the key the default of 30 stays.
                if (Host::Json::KindOf(*value) != Kind::Int32)
                    FailKind(where, "a whole number of seconds", *value);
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
    // The manager answers with an IAd of any kind, including a plain NullAd. One that is not a T
    // is let go and a null ad of the right kind takes its place, so the caller does not get a null
    // pointer.
    if (auto typed = std::dynamic_pointer_cast<T>(ad)) return typed;
    return AdKind<T>::Null();
}

template <typename T, typename Multi>
std::shared_ptr<T> WaterfallInstanceConfig<T, Multi>::CreateAd(INetworkConfigManager& manager) {
    // Items are added in configuration order. Children return non-null ads, so AddItem gets no
    // null pointer; a nested waterfall goes in as one item, and an empty array gives a waterfall
    // without items.
    auto waterfall = std::make_shared<Multi>();
    for (const auto& instance : _instances) waterfall->AddItem(instance->CreateAd(manager));
    return waterfall;
}

template <typename T>
std::shared_ptr<IAdInstanceConfig<T>> AdInstanceConfig::Parse(AdFormat format, const Json& node,
                                                              const std::string& path) {
    // Recursion follows the nesting: for [A, [B, C]] the result has two items, the second a
    // waterfall of its own, and an error in B is reported at a path ending in "instance[1][0]".
    if (node.is_array()) {
        std::vector<std::shared_ptr<IAdInstanceConfig<T>>> children;
        children.reserve(node.size());
        for (size_t i = 0; i < node.size(); ++i)
            children.push_back(Parse<T>(format, node[i], Index(path, i)));
        return std::make_shared<WaterfallInstanceConfig<T, typename AdKind<T>::Multi>>(std::move(children));
    }
    if (!node.is_object()) FailKind(path, "an instance object or a waterfall array", node);
    const AdNetwork network = AdsConfigUtils::ParseNetwork(RequiredText(node, "network", path));
    std::string id;
    // "id" may be absent or null, and both give empty text; "network" may be null but not absent.
    if (const Json* value = Member(node, "id")) id = TextValue(*value, Join(path, "id")).value_or("");
    return std::make_shared<SingleInstanceConfig<T>>(format, network, std::move(id));
}

// The template bodies are in this .cpp, so these explicit instantiations are what other
// translation units link against.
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
    // Two calls give two separate chains, with no capper or retrier shared. If the plug-in answers
    // the second call with the ad the first chain still holds, the manager supplies a null ad
    // instead.
    std::shared_ptr<IBannerAd> ad = _instance->CreateAd(manager);
    std::shared_ptr<ICapper> loadCapper = _loadConfig.Create();
    std::shared_ptr<IRetrier> retrier = _retrierConfig.Create();
    return std::make_shared<GenericBannerAd>(std::move(ad), std::move(loadCapper), std::move(retrier));
}

template <AdFormat F>
std::shared_ptr<IAd> FullScreenFormatConfig<F>::CreateAd(INetworkConfigManager& manager) {
    std::shared_ptr<IFullScreenAd> ad = _instance->CreateAd(manager);
    // Display and load get a capper each, even when their intervals are equal. Both are ICapper
    // pointers, so swapping them in the constructor call below would still compile.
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
    // Returns before the other keys are looked at, so an entry of an unknown format passes even
    // with no "instance" or with a malformed interval.
    if (format == AdFormat::Null) return std::make_shared<NullAdConfig>();
    // The display interval is read for app-open and interstitial entries only; the rewarded ones
    // always get a lock-only display capper.
    IntervalConfig display;
    if (format == AdFormat::AppOpen || format == AdFormat::Interstitial)
        display = IntervalConfig(OptionalInterval(node, "interval", path, notes));
    const IntervalConfig load(OptionalInterval(node, "load_interval", path, notes));
    const RetrierConfig retrier = ParseRetrier(node, path, notes);
    const Json* instance = Member(node, "instance");
    // Besides "format", this is the one key an entry must have; the intervals and "reload_params"
    // may be left out.
    if (!instance) Fail(Join(path, "instance"), "missing");
    const std::string where = Join(path, "instance");
    // The format is a template argument of the config types, so the run-time value has to be
    // turned into a type case by case. Null has already returned, which leaves only Rewarded for
    // the default.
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
    // A later entry of the same format is still parsed, and can still make the whole text fail,
    // but it does not build an ad.
    for (const auto& ad : _ads)
        if (ad->Format() == format) return ad->CreateAd(*_manager);
    return PlainNull();
}

// ---- The whole text -----------------------------------------------------------------------------

namespace {

// The objects of the array `key` (none when it is absent), each parsed by `parse`.
template <typename Config>
std::vector<std::shared_ptr<Config>> ParseEntries(const Json& node, const char* key, AdsConfigNotes& notes,
                                                  std::shared_ptr<Config> (*parse)(const Json&,
                                                                                   const std::string&,
                                                                                   AdsConfigNotes&)) {
    std::vector<std::shared_ptr<Config>> entries;
    const Json* list = Member(node, key);
    // Only an absent key counts as an empty list; a null value fails the array check that follows.
    if (!list) return entries;
    if (!list->is_array()) FailKind(key, "an array", *list);
    entries.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = Index(key, i);
        // The entry parsers look up keys without checking what `node` is, and rely on this test
        // having been made.
        if (!(*list)[i].is_object()) FailKind(path, "an object", (*list)[i]);
        entries.push_back(parse((*list)[i], path, notes));
    }
    return entries;
}

}  // namespace

std::shared_ptr<AdsConfig> AdsConfig::Parse(std::string_view text) {
    // The JSON value is a temporary that lasts until ParseNode returns. The config objects copy
    // the texts and numbers they need and keep no reference to it.
    return ParseNode(Host::Json::Parse(text));
}

std::shared_ptr<AdsConfig> AdsConfig::ParseNode(const Json& node) {
    if (!node.is_object()) FailKind("", "an object", node);
    AdsConfigNotes notes;

    // Networks are read first, so if both lists hold an error, the one in "networks" is reported.
    // Names are not matched between the lists: an ad may name a network that has no entry, and
    // gets a null ad at creation.
    auto networkManager =
        std::make_shared<NetworkConfigManager>(ParseEntries(node, "networks", notes, &NetworkConfig::Parse));
    // Both managers must share this one network manager: Initialize sets up the plug-ins inside
    // it, and CreateAd later looks for them there.
    auto adManager =
        std::make_shared<AdConfigManager>(networkManager, ParseEntries(node, "ads", notes, &AdConfig::Parse));

    if (!notes.clamped.empty()) {
        std::string list;
        for (const std::string& note : notes.clamped) {
            if (!list.empty()) list += ", ";
            list += note;
            // Gathering stops once the text is longer than an excerpt; the count in the message
            // still covers all clamped values.
            if (list.size() > Host::Json::kExcerptChars) break;
        }
        Host::Log::Warningf("[Ads] The ads configuration had {} value(s) out of range, clamped: {}",
                            notes.clamped.size(), Host::Json::Excerpt(list));
    }
    return std::make_shared<AdsConfig>(std::move(networkManager), std::move(adManager));
}

}  // namespace Plexo::Internal
