/*
 * Sends the game's events and conversions to the Firebase analytics and starts the Adjust
 * attribution plug-in beside it. MultiAnalyticsManager is the front: its Run creates the two inner
 * services and initialises them in turn, TrackEvent passes through to the Firebase one, and
 * TrackConversion first checks the list of names kept in the preferences. Each Initialize does its
 * work once and hands the same task to later callers. Events are dropped until the Firebase
 * service has finished its own start, whereas conversions go out at any time.
 */
#include "game/services/AnalyticsManager.h"

#include <cctype>
#include <cstdlib>

#include <fmt/format.h>

#include "Runtime/Plugins/IAdjust.h"
#include "Runtime/Services/PluginManager.h"
#include "game/manager/AnalyticsController.h"
#include "game/manager/StoredRecord.h"
#include "game/services/FirebaseManager.h"
#include "game/services/MessagingManager.h"
#include "host/core/Log.h"
#include "host/firebase/Analytics.h"
#include "host/json/Json.h"
#include "host/prefs/Preferences.h"
#include "host/task/Scheduler.h"

namespace Ironvale::Services {
namespace {

// An empty text is blank too. The loop variable is unsigned because std::isspace is undefined for
// negative values, which bytes outside ASCII can be in a plain char.
bool IsBlank(const std::string& s) {
    for (unsigned char c : s)
        if (!std::isspace(c)) return false;
    return true;
}

}  // namespace

// ---- MultiAnalyticsManager

MultiAnalyticsManager::MultiAnalyticsManager(std::shared_ptr<FirebaseManager> firebaseManager,
                                             std::shared_ptr<MessagingManager> messagingManager)
    : firebaseManager(std::move(firebaseManager)), messagingManager(std::move(messagingManager)) {
    _tracked = ReadTracked(Host::Preferences::GetString(KeyTrackedEvent, ""));
}

std::vector<std::string> MultiAnalyticsManager::ReadTracked(const std::string& text) {
    std::vector<std::string> tracked;
    if (text.empty()) return tracked;
    // The reader signals a text of the wrong shape by throwing; the record helper then deals with
    // the damaged text, and the result stays empty.
    Manager::StoredRecord::Read(
        "MultiAnalyticsManager", KeyTrackedEvent, text,
        [&tracked](const Host::Json::OrderedJson& json) {
            if (!json.is_array())
                throw std::runtime_error(fmt::format("a JSON {}, not an array of texts", Host::Json::KindName(json)));
            // Names gather in a local list that is moved out only after each element has passed,
            // so ["a", 5] gives an empty list rather than just "a".
            std::vector<std::string> names;
            for (const auto& item : json) {
                if (!item.is_string())
                    throw std::runtime_error(
                        fmt::format("an element is a JSON {}, not a text", Host::Json::KindName(item)));
                names.push_back(item.get<std::string>());
            }
            tracked = std::move(names);
        },
        Manager::StoredRecord::InPreferences());
    return tracked;
}

Host::Task<bool> MultiAnalyticsManager::Initialize() {
    // The flag is never cleared, so a call made while Run is waiting, or after it has ended, gets
    // the first task and no second pair of services is created.
    if (!started) {
        started = true;
        initializationTask = Run(this);
    }
    return initializationTask;
}

// Works through a bare pointer after each wait, so the manager must outlive the task. Both
// services are created before the first wait; from then on TrackEvent has a target, though that
// target still drops events until its own start succeeds. The two answers are ignored, so
// attribution is started even if Firebase did not come up.
Host::Task<bool> MultiAnalyticsManager::Run(MultiAnalyticsManager* self) {
    self->firebaseAnalytic = std::make_shared<FirebaseAnalyticsManager>(self->firebaseManager);
    self->adjustAnlytic = std::make_shared<AdjustManager>(self->messagingManager);
    // InitializeFirebaseAnalytic
    co_await self->firebaseAnalytic->Initialize();
    co_await Host::Delay(0.1f, true);
    // InitializeAdjustAnalytic
    co_await self->adjustAnlytic->Initialize();
    co_await Host::Delay(0.1f, true);
    co_return true;
}

void MultiAnalyticsManager::TrackEvent(const std::string& action, const Analytics::AnalyticParameters& parameters) {
    if (firebaseAnalytic) firebaseAnalytic->TrackEvent(action, parameters);
}

void MultiAnalyticsManager::TrackConversion(const std::string& eventName) {
    if (IsBlank(eventName)) return;
    // The match is exact, so "Level_1" and "level_1" are two conversions.
    for (const std::string& name : _tracked)
        if (name == eventName) return;
    if (firebaseAnalytic) {
        firebaseAnalytic->TrackConversion(eventName);
    } else {
        // Before Initialize the SDK's analytics is not made yet; a conversion still goes out.
        FirebaseAnalyticsManager(firebaseManager).TrackConversion(eventName);
    }
    // The name is recorded without knowing whether the event was delivered, as the send returns
    // nothing. The whole list is rewritten each time: after "a" and then "b" the stored array
    // holds both, and the next construction reads them back through ReadTracked.
    _tracked.push_back(eventName);
    Host::Json::OrderedJson list = Host::Json::OrderedJson::array();
    for (const std::string& name : _tracked) list.push_back(name);
    Host::Preferences::SetString(KeyTrackedEvent, Host::Json::Dump(list));
    Host::Preferences::Save();
}

// ---- FirebaseAnalyticsManager

FirebaseAnalyticsManager::FirebaseAnalyticsManager(std::shared_ptr<FirebaseManager> firebaseManager)
    : firebaseManager(std::move(firebaseManager)) {}

Host::Task<bool> FirebaseAnalyticsManager::Initialize() {
    if (!started) {
        started = true;
        initializationTask = Run(this);
    }
    return initializationTask;
}

Host::Task<bool> FirebaseAnalyticsManager::Run(FirebaseAnalyticsManager* self) {
    // Without a manager, or when it answers false, the service stays uninitialised for good,
    // because later Initialize calls return this same finished task.
    if (!self->firebaseManager) co_return false;
    const bool up = co_await self->firebaseManager->Initialize();
    if (!up) co_return false;
    Host::Firebase::Analytics::SetAnalyticsCollectionEnabled(true);
    Host::Firebase::Analytics::SetSessionTimeoutDuration(std::chrono::minutes(30));
    // Set last, so no event passes TrackEvent before collection and the session time-out are set.
    self->initialized = true;
    co_return true;
}

void FirebaseAnalyticsManager::TrackEvent(const std::string& action, const Analytics::AnalyticParameters& parameters) {
    if (!initialized) return;
    std::vector<Host::Firebase::Parameter> list;
    list.reserve(parameters.size());
    for (const auto& [name, value] : parameters) {
        if (value.IsString())
            list.emplace_back(name, value.GetStringValue());
        else
            list.emplace_back(name, static_cast<int64_t>(value.GetIntValue()));
    }
    Host::Firebase::Analytics::LogEvent(action, list);
}

// Has no check of the initialized flag, unlike TrackEvent. The temporary object made in
// MultiAnalyticsManager::TrackConversion relies on this, since it is never initialised.
void FirebaseAnalyticsManager::TrackConversion(const std::string& eventName) {
    Host::Firebase::Analytics::LogEvent(eventName);
}

void FirebaseAnalyticsManager::TrackEventSoftCurrency(const std::string& category, const std::string& id,
                                                      const std::string& sinktype, const std::string& sourcetype,
                                                      int32_t value, const std::string& reason) {
    const Analytics::AnalyticParameters p =
        Manager::AnalyticsController::SoftCurrencyParameters(category, id, sinktype, sourcetype, value, reason);
    // Goes through TrackEvent and so is dropped before initialisation as well.
    TrackEvent("track_soft_currency", p);
}

// ---- AdjustManager

AdjustManager::AdjustManager(std::shared_ptr<MessagingManager> messagingManager)
    : messagingManager(std::move(messagingManager)) {}

bool AdjustManager::IsAppToken(std::string_view token) {
    if (token.size() != 12) return false;
    for (char c : token)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Runs to its end within the first call, without waiting. As started is set at once, each way out
// must store a finished task first, or later calls would return an empty one.
Host::Task<bool> AdjustManager::Initialize() {
    if (started) return initializationTask;
    started = true;
    const char* setting = std::getenv(kAppTokenVariable);
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const std::string token = setting ? setting : "";
    if (!IsAppToken(token)) {
        // The value itself is a key of the build: never quoted.
        Host::Log::Info(fmt::format("[Adjust] attribution is off: {} is {}", kAppTokenVariable,
                                    token.empty() ? "not set" : "not 12 lower-case letters and digits"));
        initializationTask = Host::Task<bool>::FromResult(false);
        return initializationTask;
    }
    try {
        adjust = Plexo::PluginManager::CreatePlugin<Plexo::IAdjust>();
    } catch (const std::exception& e) {
        Host::Log::Error(std::string("[Adjust] no attribution plug-in: ") + e.what());
    }
    // Covers both a creation that threw and one that returned null.
    if (!adjust) {
        initializationTask = Host::Task<bool>::FromResult(false);
        return initializationTask;
    }
    // Comes before the callback is registered, so a push token cannot reach a plug-in that has not
    // been initialised.
    adjust->Initialize(Plexo::AdjustConfig().SetToken(token).SetEnvironment(Plexo::AdjustEnvironment::Production));
    initialized = true;
    if (messagingManager) {
        // The callback holds the plug-in weakly and does not keep it alive; once this service has
        // released it, a late token is logged but goes nowhere.
        std::weak_ptr<Plexo::IAdjust> plugin = adjust;
        messagingManager->SetOnTokenReceivedCallback([plugin](const std::string& pushToken) {
            // The push token is a device secret: named, never written.
            Host::Log::Info("ADJUST - SetPushToken");
            if (auto p = plugin.lock()) p->SetPushToken(pushToken);
        });
    }
    initializationTask = Host::Task<bool>::FromResult(initialized);
    return initializationTask;
}

// ---- NullAnalyticsManager

void NullAnalyticsManager::TrackEvent(const std::string& action, const Analytics::AnalyticParameters& parameters) {
    // Builds one "name:value" line per parameter, in order, for example "level:3" and then
    // "mode:hard".
    std::string text;
    for (const auto& [name, value] : parameters)
        text += name + ":" + (value.IsString() ? value.GetStringValue() : std::to_string(value.GetIntValue())) + "\n";
    Host::Log::Info("mylog_track_event: " + action + " - " + text);
}

void NullAnalyticsManager::TrackConversion(const std::string& eventName) {
    Host::Log::Info("mylog_track_conversion: " + eventName);
}

}  // namespace Ironvale::Services
