/*
 * Starts remote configuration in a race against a timer and picks, for typed reads, between the
 * SDK and the local defaults. Initialize runs StartBounded, which waits for the stored data,
 * launches InnerStart through its logging wrapper and activates what was fetched in time.
 * InnerStart sets two flags in order: _initialized moves the reads to the SDK once it has the
 * defaults, and _fetched tells StartBounded that new values have arrived. ActivateConfig serves
 * both coroutines and records the fetch time in _data.
 */
#include "Runtime/RemoteConfig/FirebaseRemoteConfigManager.h"

#include <stdexcept>

#include "Runtime/Services/FirebaseManager.h"
#include "host/core/Log.h"
#include "host/firebase/RemoteConfig.h"
#include "host/task/Scheduler.h"

namespace Plexo {
namespace Internal {
namespace {

using Host::Firebase::RemoteConfig;

// Fetch times are kept to 1970..2200: the clock's nanoseconds hold them without overflow.
constexpr int64_t kLatestFetchSeconds = 7'258'118'400;  // 2200-01-01 00:00:00 UTC

// The lambda names its return type because the branches yield different types, while std::visit
// needs one type for all alternatives.
Host::Json::OrderedJson JsonOf(const RemoteConfigValue& value) {
    return std::visit(
        [](const auto& v) -> Host::Json::OrderedJson {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return nullptr;
            else
                return v;
        },
        value);
}

}  // namespace

// The _instance test comes first, so before Initialize succeeds this answers false without
// touching the SDK.
bool FirebaseRemoteConfigImpl::IsLastFetchSuccessful() {
    return _instance && RemoteConfig::DefaultInstance().Info().lastFetchStatus == Host::Firebase::LastFetchStatus::Success;
}

std::chrono::system_clock::time_point FirebaseRemoteConfigImpl::FetchTime() {
    return RemoteConfig::DefaultInstance().Info().fetchTime;
}

void FirebaseRemoteConfigImpl::Initialize() {
    if (!RemoteConfig::IsPresent())
        throw std::invalid_argument("Cannot find Firebase.RemoteConfig.FirebaseRemoteConfig");
    RemoteConfig::DefaultInstance();
    _instance = true;
}

Host::Task<void> FirebaseRemoteConfigImpl::SetDefaultsAsync(const RemoteConfigDefaults& defaults) {
    std::map<std::string, Host::Json::OrderedJson> values;
    for (const auto& [key, value] : defaults) values[key] = JsonOf(value);
    return RemoteConfig::DefaultInstance().SetDefaultsAsync(values);
}

Host::Task<void> FirebaseRemoteConfigImpl::FetchAsync(std::chrono::seconds cacheExpiration) {
    return RemoteConfig::DefaultInstance().FetchAsync(cacheExpiration);
}

Host::Task<bool> FirebaseRemoteConfigImpl::ActivateAsync() { return RemoteConfig::DefaultInstance().ActivateAsync(); }

bool FirebaseRemoteConfigImpl::GetBool(const std::string& key) {
    return RemoteConfig::DefaultInstance().GetValue(key).BooleanValue();
}
int64_t FirebaseRemoteConfigImpl::GetLong(const std::string& key) {
    return RemoteConfig::DefaultInstance().GetValue(key).LongValue();
}
double FirebaseRemoteConfigImpl::GetDouble(const std::string& key) {
    return RemoteConfig::DefaultInstance().GetValue(key).DoubleValue();
}
std::string FirebaseRemoteConfigImpl::GetString(const std::string& key) {
    return RemoteConfig::DefaultInstance().GetValue(key).StringValue();
}

}  // namespace Internal

FirebaseRemoteConfigManager::FirebaseRemoteConfigManager(std::shared_ptr<IDataManager> dataManager,
                                                         std::shared_ptr<const RemoteConfigDefaults> defaults,
                                                         std::unique_ptr<Internal::IFirebaseRemoteConfigImpl> impl)
    : _dataManager(std::move(dataManager)),
      _defaults(std::move(defaults)),
      _impl(impl ? std::move(impl) : std::make_unique<Internal::FirebaseRemoteConfigImpl>()) {}

FirebaseRemoteConfigManager::FirebaseRemoteConfigManager(std::shared_ptr<IDataManager> dataManager,
                                                         std::string_view defaultsJson)
    : FirebaseRemoteConfigManager(std::move(dataManager),
                                  std::make_shared<RemoteConfigDefaults>(FirebaseUtils::ParseDefaults(defaultsJson))) {}

Host::Task<bool> FirebaseRemoteConfigManager::Initialize() {
    // lock() gives null when no shared_ptr owns the manager; the start then runs without keeping
    // it alive.
    if (!_initializer.IsValid()) _initializer = StartBounded(weak_from_this().lock(), kTimeOutSeconds);
    return _initializer;
}

Host::Task<bool> FirebaseRemoteConfigManager::StartBounded(std::shared_ptr<FirebaseRemoteConfigManager> self,
                                                           float timeOut) {
    // This wait lies outside the timed race, and its answer is ignored because InnerStart asks
    // again and stops on false. An exception here is not caught, so it ends the task that
    // Initialize handed out.
    co_await _dataManager->Initialize();
    Host::Task<bool> inner = InnerStartLogged(self);
    std::vector<Host::Task<void>> racers{Host::Task<void>(inner), Host::Delay(timeOut, true)};
    co_await Host::WhenAny(std::move(racers));
    // The flag decides, not the winner of the race. A fetch done after 0.4 s is activated here;
    // with one done after 1.5 s the flag is still false, and InnerStart, which goes on running,
    // sets it too late for this check.
    if (_fetched) co_await ActivateConfig(self);
    co_return true;
}

// Turns a failure into a log line and false, so the race in StartBounded sees a finished task and
// not an exception. A start that stops because data or Firebase is not ready also gives false, but
// without this log line.
Host::Task<bool> FirebaseRemoteConfigManager::InnerStartLogged(std::shared_ptr<FirebaseRemoteConfigManager> self) {
    try {
        co_return co_await InnerStart(self);
    } catch (...) {
        Host::Log::Warningf("[FirebaseRemoteConfigManager] remote configuration not started: {}",
                            Host::Log::Describe(std::current_exception()));
    }
    co_return false;
}

Host::Task<bool> FirebaseRemoteConfigManager::InnerStart(std::shared_ptr<FirebaseRemoteConfigManager> self) {
    // (g++ 12 miscompiles co_await inside an if condition, hence the named results.)
    const bool dataReady = co_await _dataManager->Initialize();
    if (!dataReady) co_return false;
    const bool firebaseReady = co_await Internal::FirebaseManager::Initialize();
    if (!firebaseReady) co_return false;
    try {
        _data = _dataManager->Get<Data>(kDataKey, Data{});
        // The throw lands in the handler just below, so a bad time is treated like an unreadable
        // record. At the upper limit the time is about 7.26e18 ns, under the signed 64-bit limit
        // of about 9.22e18, which the conversion in Timestamp relies on.
        if (_data.fetch_time < 0 || _data.fetch_time > Internal::kLatestFetchSeconds)
            throw std::out_of_range("the fetch time " + std::to_string(_data.fetch_time) + " is outside 1970..2200");
    } catch (const std::exception& e) {
        // An unreadable record must not stop remote configuration on every launch from now on.
        Host::Log::Warningf("[FirebaseRemoteConfigManager] the stored fetch record is unreadable ({}); "
                            "starting without one",
                            Host::Json::Excerpt(e.what()));
        _data = Data{};
    }
    // Must precede ActivateConfig: the SDK-backed implementation reports no successful fetch until
    // its instance is taken.
    _impl->Initialize();
    // Applies values that an earlier launch fetched but did not activate, before the reads move to
    // the SDK.
    co_await ActivateConfig(self);
    co_await _impl->SetDefaultsAsync(*_defaults);
    // Set before the fetch: if that fails, reads stay with the SDK, while a failure in the steps
    // above leaves them on _defaults.
    _initialized = true;
    // A cache age of zero asks for new values even when a recent fetch is cached.
    co_await _impl->FetchAsync(std::chrono::seconds(0));
    _fetched = true;
    co_return true;
}

Host::Task<void> FirebaseRemoteConfigManager::ActivateConfig(std::shared_ptr<FirebaseRemoteConfigManager> self) {
    if (!_impl->IsLastFetchSuccessful()) co_return;
    const bool activated = co_await _impl->ActivateAsync();
    if (activated) {
        // The cast drops the fraction of a second, so a fetch at 1000.9 s is stored as 1000.
        _data.fetch_time =
            std::chrono::duration_cast<std::chrono::seconds>(_impl->FetchTime().time_since_epoch()).count();
        _dataManager->Set(kDataKey, _data);
    }
}

std::chrono::system_clock::time_point FirebaseRemoteConfigManager::Timestamp() {
    return std::chrono::system_clock::time_point(std::chrono::seconds(_data.fetch_time));
}

// Until the switch to the SDK, a key without a default or with one of another kind throws;
// afterwards the SDK's own conversion decides the answer.
bool FirebaseRemoteConfigManager::GetBool(const std::string& key) {
    return _initialized ? _impl->GetBool(key) : Internal::DefaultAsBool(*_defaults, key);
}

int64_t FirebaseRemoteConfigManager::GetLong(const std::string& key) {
    return _initialized ? _impl->GetLong(key) : Internal::DefaultAsLong(*_defaults, key);
}

double FirebaseRemoteConfigManager::GetDouble(const std::string& key) {
    return _initialized ? _impl->GetDouble(key) : Internal::DefaultAsDouble(*_defaults, key);
}

std::string FirebaseRemoteConfigManager::GetString(const std::string& key) {
    return _initialized ? _impl->GetString(key) : Internal::DefaultAsString(*_defaults, key);
}

}  // namespace Plexo
