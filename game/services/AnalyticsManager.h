#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/Analytics/AnalyticParameter.h"
#include "game/manager/IService.h"

namespace Plexo {
class IAdjust;
}

namespace Ironvale::Services {

class FirebaseManager;
class MessagingManager;

/// The game's analytics service: events with ordered, typed parameters, and one-off conversions.
/// Registered as "AnalyticsManager". Main thread only.
class AnalyticsManager : public Manager::IService {
public:
    static constexpr std::string_view ServiceName = "AnalyticsManager";

    virtual void TrackEvent(const std::string& action, const Analytics::AnalyticParameters& parameters) = 0;
    virtual void TrackConversion(const std::string& eventName) = 0;
};

/// The analytics service start-up registers: events to the SDK's analytics, conversions once per
/// installation (the names sent are kept under "MultiAnalyticsManager_tracked"), and the
/// attribution service started beside it.
class MultiAnalyticsManager final : public AnalyticsManager {
public:
    static constexpr std::string_view KeyTrackedEvent = "MultiAnalyticsManager_tracked";

    /// Reads the conversions already sent from the preferences.
    MultiAnalyticsManager(std::shared_ptr<FirebaseManager> firebaseManager,
                          std::shared_ptr<MessagingManager> messagingManager);

    /// Once: creates and initialises the SDK's analytics and the attribution service, 100 ms after
    /// each; true whatever they answered.
    Host::Task<bool> Initialize() override;
    /// To the SDK's analytics only (dropped before Initialize has created it).
    void TrackEvent(const std::string& action, const Analytics::AnalyticParameters& parameters) override;
    /// Sends a name not sent before (blank names never) and stores the list at once.
    void TrackConversion(const std::string& eventName) override;

    const std::vector<std::string>& Tracked() const { return _tracked; }

    /// The stored list's text read as a JSON array of texts; anything else gives an empty list
    /// (a damaged text is logged once and kept under a backup key).
    static std::vector<std::string> ReadTracked(const std::string& text);

private:
    static Host::Task<bool> Run(MultiAnalyticsManager* self);

    std::shared_ptr<FirebaseManager> firebaseManager;
    std::shared_ptr<MessagingManager> messagingManager;
    std::shared_ptr<AnalyticsManager> firebaseAnalytic;
    std::shared_ptr<AnalyticsManager> adjustAnlytic;
    bool started = false;
    Host::Task<bool> initializationTask;
    std::vector<std::string> _tracked;
};

/// Events and conversions to the SDK's analytics (the stand-in's analytics file).
class FirebaseAnalyticsManager final : public AnalyticsManager {
public:
    explicit FirebaseAnalyticsManager(std::shared_ptr<FirebaseManager> firebaseManager);

    /// Once: after the SDK is up, collection on and a 30-minute session time-out.
    Host::Task<bool> Initialize() override;
    /// Each parameter in order, a text as a text and an integer as a 64-bit integer; dropped
    /// before initialisation.
    void TrackEvent(const std::string& action, const Analytics::AnalyticParameters& parameters) override;
    /// An event of that name without parameters, initialised or not.
    void TrackConversion(const std::string& eventName) override;
    /// "track_soft_currency" as the analytics facade builds it.
    void TrackEventSoftCurrency(const std::string& category, const std::string& id, const std::string& sinktype,
                                const std::string& sourcetype, int32_t value, const std::string& reason);

private:
    static Host::Task<bool> Run(FirebaseAnalyticsManager* self);

    std::shared_ptr<FirebaseManager> firebaseManager;
    bool initialized = false;
    bool started = false;
    Host::Task<bool> initializationTask;
};

/// The attribution service. Its app token is a build setting, read from the environment variable
/// IRONVALE_ADJUST_APP_TOKEN (12 lower-case letters and digits), never from the sources; without a
/// valid one attribution stays off (one log line). Events and conversions are not sent to it.
class AdjustManager final : public AnalyticsManager {
public:
    static constexpr const char* kAppTokenVariable = "IRONVALE_ADJUST_APP_TOKEN";

    explicit AdjustManager(std::shared_ptr<MessagingManager> messagingManager);

    Host::Task<bool> Initialize() override;
    void TrackEvent(const std::string&, const Analytics::AnalyticParameters&) override {}
    void TrackConversion(const std::string&) override {}

    /// A well-formed app token: 12 lower-case letters and digits.
    static bool IsAppToken(std::string_view token);

private:
    std::shared_ptr<MessagingManager> messagingManager;
    std::shared_ptr<Plexo::IAdjust> adjust;
    bool initialized = false;
    bool started = false;
    Host::Task<bool> initializationTask;
};

/// A stand-by that writes events and conversions to the engine log.
class NullAnalyticsManager final : public AnalyticsManager {
public:
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    void TrackEvent(const std::string& action, const Analytics::AnalyticParameters& parameters) override;
    void TrackConversion(const std::string& eventName) override;
};

}  // namespace Ironvale::Services
