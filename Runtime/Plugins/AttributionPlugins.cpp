/*
 * Turns calls on the three attribution plug-ins into tagged text messages on the bridge and hands
 * the answers back as values. Start-up settings with several parts travel as JSON records, whose
 * ToJson and FromJson must agree on member names and kinds; single values travel as bare text.
 * Answers come back directly, save for AdColony's start and Adjust's advertising identifier, which
 * are tasks. Static initialisation at the end makes the three classes known to the plug-in
 * manager.
 */
#include "Runtime/Plugins/AttributionPlugins.h"

#include "Runtime/Ads/NativeAds.h"
#include "Runtime/Ads/NativeRecords.h"
#include "Runtime/Services/Utils.h"
#include "host/json/Json.h"

namespace Plexo::Internal {
namespace {

// Both parameters are taken by value because a coroutine keeps them in its frame; references could
// dangle once the caller goes on while the answer is pending.
Host::Task<std::string> AskText(std::shared_ptr<IMessageBridge> bridge, std::string tag) {
    co_return co_await bridge->CallAsync(tag, "");
}

}  // namespace

// ---- records ----------------------------------------------------------------------------------

std::string AdColony::InitializeRequest::ToJson() const {
    return Host::Json::Dump(Host::Json::OrderedJson::object({{"appId", appId}, {"zoneIds", zoneIds}}));
}

std::optional<AdColony::InitializeRequest> AdColony::InitializeRequest::FromJson(std::string_view text,
                                                                                 std::string_view source) {
    auto json = ReadJsonObject(text, source);
    if (!json) return std::nullopt;
    auto appId = TextMember(*json, "appId");
    auto zones = json->find("zoneIds");
    // The end check comes before is_array, as the end iterator must not be dereferenced.
    bool read = appId && zones != json->end() && zones->is_array();
    InitializeRequest request;
    // The first entry that is no text ends the loop and rejects the whole record: ["z1", 5, "z2"]
    // stops at index 1 with read false, while an empty list passes.
    for (size_t i = 0; read && i < zones->size(); ++i) {
        read = (*zones)[i].is_string();
        if (read) request.zoneIds.push_back((*zones)[i].get<std::string>());
    }
    if (!read) {
        WarnOnce(source, "needs a text \"appId\" and a list of texts \"zoneIds\"", text);
        return std::nullopt;
    }
    request.appId = std::move(*appId);
    return request;
}

std::string Adjust::InitializeRequest::ToJson() const {
    // A missing token is written as null rather than left out, since FromJson rejects a record
    // without the member.
    const auto tokenJson = token ? Host::Json::OrderedJson(*token) : Host::Json::OrderedJson(nullptr);
    return Host::Json::Dump(Host::Json::OrderedJson::object({{"token", tokenJson},
                                                             {"environment", environment},
                                                             {"logLevel", logLevel},
                                                             {"eventBufferingEnabled", eventBufferingEnabled}}));
}

std::optional<Adjust::InitializeRequest> Adjust::InitializeRequest::FromJson(std::string_view text,
                                                                             std::string_view source) {
    auto json = ReadJsonObject(text, source);
    if (!json) return std::nullopt;
    auto environment = Int32Member(*json, "environment");
    auto logLevel = Int32Member(*json, "logLevel");
    auto token = json->find("token");
    // The end test precedes the type tests, which look through the iterator. Null counts as a
    // token never set; a missing member or a number is an error.
    if (!environment || !logLevel || token == json->end() || !(token->is_string() || token->is_null())) {
        WarnOnce(source, "needs a \"token\" (text or null) and whole \"environment\" and \"logLevel\"", text);
        return std::nullopt;
    }
    // The buffering flag is not among the members checked above, so its reading rests on
    // FlagMember alone.
    return InitializeRequest{token->is_string() ? std::optional(token->get<std::string>()) : std::nullopt,
                             *environment, *logLevel, FlagMember(*json, "eventBufferingEnabled")};
}

std::string AppsFlyer::InitializeRequest::ToJson() const {
    return Host::Json::Dump(Host::Json::OrderedJson::object({{"devKey", devKey}, {"iosAppId", iosAppId}}));
}

std::optional<AppsFlyer::InitializeRequest> AppsFlyer::InitializeRequest::FromJson(std::string_view text,
                                                                                   std::string_view source) {
    auto json = ReadJsonObject(text, source);
    if (!json) return std::nullopt;
    auto devKey = TextMember(*json, "devKey");
    auto iosAppId = TextMember(*json, "iosAppId");
    if (!devKey || !iosAppId) {
        WarnOnce(source, "needs texts \"devKey\" and \"iosAppId\"", text);
        return std::nullopt;
    }
    return InitializeRequest{std::move(*devKey), std::move(*iosAppId)};
}

// ---- plug-ins ---------------------------------------------------------------------------------

AdColony::AdColony(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                   std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    _logger->Debug("AdColony: constructor");
}

Host::Task<bool> AdColony::Initialize(const std::string& appId, const std::vector<std::string>& zoneIds) {
    // The arguments are copied into the request and serialised first, so the task does not refer
    // to the caller's appId and zoneIds.
    return AskFlag(_bridge, kInitialize, InitializeRequest{appId, zoneIds}.ToJson());
}

Adjust::Adjust(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
               std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    _logger->Debug("Adjust: constructor");
}

void Adjust::Initialize(const AdjustConfig& config) {
    // The casts give the enumerators' numbers: a config with token "abc", Production and Warn is
    // sent as {"token":"abc","environment":1,"logLevel":3,"eventBufferingEnabled":false}.
    const InitializeRequest request{config.Token(), static_cast<int32_t>(config.Environment()),
                                    static_cast<int32_t>(config.LogLevel()), config.EventBufferingEnabled()};
    _bridge->Call(kInitialize, request.ToJson());
}

void Adjust::SetEnabled(bool enabled) { _bridge->Call(kSetEnabled, Utils::ToString(enabled)); }

Host::Task<std::string> Adjust::GetAdvertisingIdentifier() { return AskText(_bridge, kGetAdvertisingIdentifier); }

std::string Adjust::GetDeviceIdentifier() { return _bridge->Call(kGetDeviceIdentifier, ""); }

// The token is the whole message, with no JSON around it.
void Adjust::SetPushToken(const std::string& token) { _bridge->Call(kSetPushToken, token); }

void Adjust::TrackEvent(const std::string& token) { _bridge->Call(kTrackEvent, token); }

AppsFlyer::AppsFlyer(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                     std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    _logger->Debug("AppsFlyer: constructor");
}

void AppsFlyer::Initialize(const std::string& devKey, const std::string& iosAppId) {
    _bridge->Call(kInitialize, InitializeRequest{devKey, iosAppId}.ToJson());
}

void AppsFlyer::StartTracking() { _bridge->Call(kStartTracking, ""); }

std::string AppsFlyer::GetDeviceId() { return _bridge->Call(kGetDeviceId, ""); }

void AppsFlyer::SetDebugEnabled(bool enabled) { _bridge->Call(kSetDebugEnabled, Utils::ToString(enabled)); }

void AppsFlyer::SetStopTracking(bool enabled) { _bridge->Call(kSetStopTracking, Utils::ToString(enabled)); }

namespace {

// Initialising this constant is what registers the plug-ins; nothing reads it, hence maybe_unused.
// Each && goes on only after a true result, so a registration that returns false leaves the ones
// after it undone and the constant false.
[[maybe_unused]] const bool kRegistered =
    PluginManager::RegisterPlugin<IAdColony, AdColony, AdColonyImplEditor>(AdColony::kTag) &&
    PluginManager::RegisterPlugin<IAdjust, Adjust, AdjustImplEditor>(Adjust::kTag) &&
    PluginManager::RegisterPlugin<IAppsFlyer, AppsFlyer, AppsFlyerImplEditor>(AppsFlyer::kTag);

}  // namespace
}  // namespace Plexo::Internal
