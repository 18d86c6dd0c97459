/*
 * Declares, for each of AdColony, Adjust and AppsFlyer, a class that forwards the plug-in's
 * interface over a message bridge and an editor twin that answers without one. A bridge class
 * carries its tags as constants and packs its start-up arguments into a nested InitializeRequest,
 * which can be written to JSON and read back. Each object keeps the bridge, logger and destroyer
 * it was built with. Construction makes no bridge call, so the native SDK hears nothing until
 * Initialize or another operation is called.
 */
#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Plugins/IAdColony.h"
#include "Runtime/Plugins/IAdjust.h"
#include "Runtime/Plugins/IAppsFlyer.h"
#include "Runtime/Services/Logger.h"
#include "Runtime/Services/MessageBridge.h"

namespace Plexo::Internal {

// The framework sides of the three call-only native plug-ins. Each operation is one bridge call
// under "<prefix><Verb>"; none registers a handler, as the native half sends them no events.
// The plug-in manager builds them (PluginManager::CreatePlugin) over its bridge and logger and a
// destroyer that tells the native half removePlugin; Destroy() calls it. Main thread only.

class AdColony final : public IAdColony {
public:
    // The name the class is registered under with the plug-in manager.
    static constexpr const char* kTag = "AdColony";
    // The tags spell this prefix out instead of being built from it, so they have to be changed
    // together.
    static constexpr const char* kPrefix = "AdColonyBridge";
    static constexpr const char* kInitialize = "AdColonyBridgeInitialize";

    struct InitializeRequest {
        std::string appId;
        std::vector<std::string> zoneIds;

        std::string ToJson() const;
        // Gives nothing when the text does not read as an object or a member is missing or of the
        // wrong kind; source goes along to the warning.
        static std::optional<InitializeRequest> FromJson(std::string_view text, std::string_view source);
        // Compares member by member; the order of zones counts, so {"a", "b"} and {"b", "a"}
        // differ.
        bool operator==(const InitializeRequest&) const = default;
    };

    AdColony(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer);

    /// Sends {"appId", "zoneIds"} asynchronously; true only for the answer "true".
    Host::Task<bool> Initialize(const std::string& appId, const std::vector<std::string>& zoneIds) override;
    // Needs a destroyer that is not empty: calling an empty std::function throws
    // std::bad_function_call.
    void Destroy() override { _destroyer(); }

private:
    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    std::function<void()> _destroyer;
};

class Adjust final : public IAdjust {
public:
    static constexpr const char* kTag = "Adjust";
    static constexpr const char* kPrefix = "AdjustBridge";
    static constexpr const char* kInitialize = "AdjustBridgeInitialize";
    static constexpr const char* kSetEnabled = "AdjustBridgeSetEnabled";
    static constexpr const char* kGetAdvertisingIdentifier = "AdjustBridgeGetAdvertisingIdentifier";
    static constexpr const char* kGetDeviceIdentifier = "AdjustBridgeGetDeviceIdentifier";
    static constexpr const char* kSetPushToken = "AdjustBridgeSetPushToken";
    static constexpr const char* kTrackEvent = "AdjustBridgeTrackEvent";

    /// The enumerations travel as their integers; a token never set travels as null.
    struct InitializeRequest {
        std::optional<std::string> token;
        // The defaults equal those of AdjustConfig, where Sandbox and Verbose are both 0.
        int32_t environment = 0;
        int32_t logLevel = 0;
        bool eventBufferingEnabled = false;

        std::string ToJson() const;
        // A null token reads as none, but the member itself has to be there.
        static std::optional<InitializeRequest> FromJson(std::string_view text, std::string_view source);
        bool operator==(const InitializeRequest&) const = default;
    };

    Adjust(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer);

    /// Sends {"token", "environment", "logLevel", "eventBufferingEnabled"}; the answer is ignored.
    void Initialize(const AdjustConfig& config) override;
    void SetEnabled(bool enabled) override;
    // Completes when the bridge's asynchronous answer arrives; the text is passed on as it came.
    Host::Task<std::string> GetAdvertisingIdentifier() override;
    std::string GetDeviceIdentifier() override;
    void SetPushToken(const std::string& token) override;
    void TrackEvent(const std::string& token) override;
    void Destroy() override { _destroyer(); }

private:
    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    std::function<void()> _destroyer;
};

class AppsFlyer final : public IAppsFlyer {
public:
    static constexpr const char* kTag = "AppsFlyer";
    static constexpr const char* kPrefix = "AppsFlyerBridge";
    static constexpr const char* kInitialize = "AppsFlyerBridgeInitialize";
    static constexpr const char* kStartTracking = "AppsFlyerBridgeStartTracking";
    static constexpr const char* kGetDeviceId = "AppsFlyerBridgeGetDeviceId";
    static constexpr const char* kSetDebugEnabled = "AppsFlyerBridgeSetDebugEnabled";
    static constexpr const char* kSetStopTracking = "AppsFlyerBridgeSetStopTracking";

    struct InitializeRequest {
        std::string devKey;
        std::string iosAppId;

        std::string ToJson() const;
        // Both texts must be present for a record to come back.
        static std::optional<InitializeRequest> FromJson(std::string_view text, std::string_view source);
        bool operator==(const InitializeRequest&) const = default;
    };

    AppsFlyer(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer);

    /// Sends {"devKey", "iosAppId"}; the answer is ignored.
    void Initialize(const std::string& devKey, const std::string& iosAppId) override;
    // A bridge call of its own: Initialize does not send it.
    void StartTracking() override;
    std::string GetDeviceId() override;
    void SetDebugEnabled(bool enabled) override;
    // The flag goes out uninverted, so true asks for the stop, the opposite sense to Adjust's
    // SetEnabled.
    void SetStopTracking(bool enabled) override;
    void Destroy() override { _destroyer(); }

private:
    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    std::function<void()> _destroyer;
};

// Editor twins: no native calls; fixed answers.

class AdColonyImplEditor final : public IAdColony {
public:
    // Reports success at once, so code that waits for the start goes on in the editor.
    Host::Task<bool> Initialize(const std::string&, const std::vector<std::string>&) override {
        return Host::Task<bool>::FromResult(true);
    }
    void Destroy() override {}
};

class AdjustImplEditor final : public IAdjust {
public:
    void Initialize(const AdjustConfig&) override {}
    void SetEnabled(bool) override {}
    // The task is already complete and holds the empty text, so a caller has to cope with an empty
    // identifier.
    Host::Task<std::string> GetAdvertisingIdentifier() override { return Host::Task<std::string>::FromResult({}); }
    std::string GetDeviceIdentifier() override { return {}; }
    void SetPushToken(const std::string&) override {}
    void TrackEvent(const std::string&) override {}
    void Destroy() override {}
};

// Calls have no effect and the device id is empty; Destroy has no destroyer to run.
class AppsFlyerImplEditor final : public IAppsFlyer {
public:
    void Initialize(const std::string&, const std::string&) override {}
    void StartTracking() override {}
    std::string GetDeviceId() override { return {}; }
    void SetDebugEnabled(bool) override {}
    void SetStopTracking(bool) override {}
    void Destroy() override {}
};

}  // namespace Plexo::Internal
