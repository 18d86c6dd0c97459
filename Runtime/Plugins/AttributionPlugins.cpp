#include "Runtime/Plugins/AttributionPlugins.h"

#include "Runtime/Services/Utils.h"
#include "host/json/Json.h"

namespace Plexo::Internal {
namespace {

Host::Task<bool> AskFlag(std::shared_ptr<IMessageBridge> bridge, std::string tag, std::string message) {
    co_return Utils::ToBool(co_await bridge->CallAsync(tag, message));
}

Host::Task<std::string> AskText(std::shared_ptr<IMessageBridge> bridge, std::string tag) {
    co_return co_await bridge->CallAsync(tag, "");
}

}  // namespace

AdColony::AdColony(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                   std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    _logger->Debug("AdColony: constructor");
}

Host::Task<bool> AdColony::Initialize(const std::string& appId, const std::vector<std::string>& zoneIds) {
    Host::Json::OrderedJson request;
    request["appId"] = appId;
    request["zoneIds"] = Host::Json::OrderedJson::array();
    for (const std::string& zone : zoneIds) request["zoneIds"].push_back(zone);
    return AskFlag(_bridge, kInitialize, Host::Json::Dump(request));
}

Adjust::Adjust(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
               std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    _logger->Debug("Adjust: constructor");
}

void Adjust::Initialize(const AdjustConfig& config) {
    Host::Json::OrderedJson request;
    request["token"] = config.Token() ? Host::Json::OrderedJson(*config.Token()) : Host::Json::OrderedJson(nullptr);
    request["environment"] = static_cast<int32_t>(config.Environment());
    request["logLevel"] = static_cast<int32_t>(config.LogLevel());
    request["eventBufferingEnabled"] = config.EventBufferingEnabled();
    _bridge->Call(kInitialize, Host::Json::Dump(request));
}

void Adjust::SetEnabled(bool enabled) { _bridge->Call(kSetEnabled, Utils::ToString(enabled)); }

Host::Task<std::string> Adjust::GetAdvertisingIdentifier() { return AskText(_bridge, kGetAdvertisingIdentifier); }

std::string Adjust::GetDeviceIdentifier() { return _bridge->Call(kGetDeviceIdentifier, ""); }

void Adjust::SetPushToken(const std::string& token) { _bridge->Call(kSetPushToken, token); }

void Adjust::TrackEvent(const std::string& token) { _bridge->Call(kTrackEvent, token); }

AppsFlyer::AppsFlyer(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                     std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    _logger->Debug("AppsFlyer: constructor");
}

void AppsFlyer::Initialize(const std::string& devKey, const std::string& iosAppId) {
    Host::Json::OrderedJson request;
    request["devKey"] = devKey;
    request["iosAppId"] = iosAppId;
    _bridge->Call(kInitialize, Host::Json::Dump(request));
}

void AppsFlyer::StartTracking() { _bridge->Call(kStartTracking, ""); }

std::string AppsFlyer::GetDeviceId() { return _bridge->Call(kGetDeviceId, ""); }

void AppsFlyer::SetDebugEnabled(bool enabled) { _bridge->Call(kSetDebugEnabled, Utils::ToString(enabled)); }

void AppsFlyer::SetStopTracking(bool enabled) { _bridge->Call(kSetStopTracking, Utils::ToString(enabled)); }

namespace {

[[maybe_unused]] const bool kRegistered = [] {
    PluginManager::RegisterPlugin<IAdColony>(
        AdColony::kTag,
        [](auto bridge, auto logger, auto destroyer) -> std::shared_ptr<IPlugin> {
            return std::make_shared<AdColony>(std::move(bridge), std::move(logger), std::move(destroyer));
        },
        [](auto, auto, auto) -> std::shared_ptr<IPlugin> { return std::make_shared<AdColonyImplEditor>(); });
    PluginManager::RegisterPlugin<IAdjust>(
        Adjust::kTag,
        [](auto bridge, auto logger, auto destroyer) -> std::shared_ptr<IPlugin> {
            return std::make_shared<Adjust>(std::move(bridge), std::move(logger), std::move(destroyer));
        },
        [](auto, auto, auto) -> std::shared_ptr<IPlugin> { return std::make_shared<AdjustImplEditor>(); });
    PluginManager::RegisterPlugin<IAppsFlyer>(
        AppsFlyer::kTag,
        [](auto bridge, auto logger, auto destroyer) -> std::shared_ptr<IPlugin> {
            return std::make_shared<AppsFlyer>(std::move(bridge), std::move(logger), std::move(destroyer));
        },
        [](auto, auto, auto) -> std::shared_ptr<IPlugin> { return std::make_shared<AppsFlyerImplEditor>(); });
    return true;
}();

}  // namespace
}  // namespace Plexo::Internal
