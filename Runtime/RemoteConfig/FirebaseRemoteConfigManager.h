#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "Runtime/Data/DataManager.h"
#include "Runtime/RemoteConfig/RemoteConfigManager.h"
#include "host/json/Record.h"

namespace Plexo {
namespace Internal {

/// What the manager needs of the remote-configuration SDK.
class IFirebaseRemoteConfigImpl {
public:
    virtual ~IFirebaseRemoteConfigImpl() = default;
    virtual bool IsLastFetchSuccessful() = 0;
    virtual std::chrono::system_clock::time_point FetchTime() = 0;
    /// Takes the SDK's default instance; throws when the SDK has no remote configuration.
    virtual void Initialize() = 0;
    virtual Host::Task<void> SetDefaultsAsync(const RemoteConfigDefaults& defaults) = 0;
    virtual Host::Task<void> FetchAsync(std::chrono::seconds cacheExpiration) = 0;
    virtual Host::Task<bool> ActivateAsync() = 0;
    virtual bool GetBool(const std::string& key) = 0;
    virtual int64_t GetLong(const std::string& key) = 0;
    virtual double GetDouble(const std::string& key) = 0;
    virtual std::string GetString(const std::string& key) = 0;
};

/// Over Host::Firebase::RemoteConfig. Constructing it never fails; a missing SDK shows when
/// Initialize is called.
class FirebaseRemoteConfigImpl final : public IFirebaseRemoteConfigImpl {
public:
    bool IsLastFetchSuccessful() override;
    std::chrono::system_clock::time_point FetchTime() override;
    void Initialize() override;
    Host::Task<void> SetDefaultsAsync(const RemoteConfigDefaults& defaults) override;
    Host::Task<void> FetchAsync(std::chrono::seconds cacheExpiration) override;
    Host::Task<bool> ActivateAsync() override;
    bool GetBool(const std::string& key) override;
    int64_t GetLong(const std::string& key) override;
    double GetDouble(const std::string& key) override;
    std::string GetString(const std::string& key) override;

private:
    bool _instance = false;  // Initialize took the SDK's instance
};

}  // namespace Internal

/// Remote configuration from the SDK with a table of defaults behind it, started within a bound:
/// Initialize answers true at most one second (unscaled) after the data manager's start, however
/// slow or absent the remote service; reads come from the defaults until the SDK holds them, then
/// from the SDK (its activated values over the same defaults). A fetch that ends within the
/// second is activated before Initialize answers; a later one at the next launch. The time of the
/// last activated fetch is kept under "plexo_firebase_remote_config" as {"fetch_time": seconds
/// since 1970 UTC}, in 64 bits.
///
/// Failures of the start (no SDK, no network, a fetch record that does not read or holds a time
/// outside 1970..2200) are written to
/// the log, once each, and leave the reads on what is there. Keep the manager in a shared_ptr:
/// the start holds it while it runs past Initialize's answer. Main thread only.
class FirebaseRemoteConfigManager : public IRemoteConfigManager,
                                    public std::enable_shared_from_this<FirebaseRemoteConfigManager> {
public:
    static constexpr const char* kDataKey = "plexo_firebase_remote_config";
    static constexpr float kTimeOutSeconds = 1.0f;

    /// `defaults` is shared, not copied: defaults added before Initialize reach the SDK.
    FirebaseRemoteConfigManager(std::shared_ptr<IDataManager> dataManager,
                                std::shared_ptr<const RemoteConfigDefaults> defaults,
                                std::unique_ptr<Internal::IFirebaseRemoteConfigImpl> impl = nullptr);
    /// The defaults as a JSON object (FirebaseUtils::ParseDefaults).
    FirebaseRemoteConfigManager(std::shared_ptr<IDataManager> dataManager, std::string_view defaultsJson);

    /// Starts once; later calls get the same task. Answers true whenever it ends without an error.
    Host::Task<bool> Initialize() override;
    void Destroy() override {}

    std::chrono::system_clock::time_point Timestamp() override;
    bool GetBool(const std::string& key) override;
    int64_t GetLong(const std::string& key) override;
    double GetDouble(const std::string& key) override;
    std::string GetString(const std::string& key) override;

    /// The stored fetch record.
    struct Data {
        int64_t fetch_time = 0;
        static auto JsonFields() { return Host::Json::Fields(Host::Json::Field("fetch_time", &Data::fetch_time)); }
    };

private:
    Host::Task<bool> StartBounded(std::shared_ptr<FirebaseRemoteConfigManager> self, float timeOut);
    Host::Task<bool> InnerStart(std::shared_ptr<FirebaseRemoteConfigManager> self);
    Host::Task<bool> InnerStartLogged(std::shared_ptr<FirebaseRemoteConfigManager> self);
    Host::Task<void> ActivateConfig(std::shared_ptr<FirebaseRemoteConfigManager> self);

    std::shared_ptr<IDataManager> _dataManager;
    std::shared_ptr<const RemoteConfigDefaults> _defaults;
    std::unique_ptr<Internal::IFirebaseRemoteConfigImpl> _impl;
    Host::Task<bool> _initializer;
    bool _initialized = false;
    Data _data;
    bool _fetched = false;
};

}  // namespace Plexo
