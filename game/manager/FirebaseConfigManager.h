#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Runtime/Data/DataManager.h"
#include "Runtime/RemoteConfig/RemoteConfigManager.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/DataManager.h"

namespace Ironvale::Manager {

class FirebaseManager;

/// The game's remote configuration over the framework's remote-configuration manager.
///
/// Defaults are collected first (the first default of a key wins); Initialize adds those of the
/// text resource "Configs/remote_config_defaults" that code did not set, then builds and starts
/// the framework manager over the same defaults and forwards every read to it. A default added
/// after Initialize began does not reach the remote service; the next whole read logs that misuse
/// once. Before Initialize the reads answer from the defaults alone.
///
/// GetInt is the double value truncated toward zero (clamped to 32 bits), GetFloat the double
/// narrowed. Member reads: see ConfigManager. Main thread only.
class FirebaseConfigManager final : public ConfigManager {
public:
    /// Builds the framework manager over the framework data manager and the shared defaults.
    using RemoteFactory = std::function<std::shared_ptr<Plexo::IRemoteConfigManager>(
        std::shared_ptr<Plexo::IDataManager> dataManager, std::shared_ptr<const Plexo::RemoteConfigDefaults> defaults)>;

    static constexpr std::string_view TimestampKey = "firebase_remote_config_timestamp";

    /// `firebaseManager` is kept, not used; `dataManager` serves Timestamp. `remoteFactory` defaults
    /// to the framework's SDK-backed manager.
    FirebaseConfigManager(std::shared_ptr<FirebaseManager> firebaseManager, std::shared_ptr<DataManager> dataManager,
                          RemoteFactory remoteFactory = nullptr);

    /// Starts once; later calls get the same task. Completes with true.
    Host::Task<bool> Initialize() override;
    /// The stored "firebase_remote_config_timestamp" (seconds since 1970 UTC, default 0).
    Host::WallClock::TimePoint Timestamp() override;

    void SetDefaultInt(std::string_view key, int32_t value) override;
    void SetDefaultFloat(std::string_view key, float value) override;
    void SetDefaultString(std::string_view key, std::string_view value) override;
    void SetDefaultBool(std::string_view key, bool value) override;

    bool GetBool(std::string_view key) override;
    int32_t GetInt(std::string_view key) override;
    float GetFloat(std::string_view key) override;
    std::string GetString(std::string_view key) override;

    int32_t GetIntFromKeyConfig(std::string_view keyConfig, std::string_view key) override;
    float GetFloatFromKeyConfig(std::string_view keyConfig, std::string_view key) override;
    std::optional<std::string> GetStringFromKeyConfig(std::string_view keyConfig, std::string_view key) override;
    std::vector<int32_t> GetIntArrayFromKeyConfig(std::string_view keyConfig, std::string_view key) override;

private:
    Host::Task<bool> Start();
    void AddDefault(std::string_view key, Plexo::RemoteConfigValue value);
    void AddResourceDefaults();
    void FlushDefaults();
    Plexo::IRemoteConfigManager& Remote();
    /// The default of `keyConfig` as text, nothing when it has none.
    std::optional<std::string> DefaultText(std::string_view keyConfig) const;
    /// Member lookup, every failure as ConfigReadError.
    Host::Json::OrderedJson Member(std::string_view keyConfig, std::string_view key);

    std::shared_ptr<FirebaseManager> firebaseManager;
    std::shared_ptr<DataManager> dataManager;
    RemoteFactory remoteFactory;
    Host::Task<bool> initializationTask;
    bool defaultDirty = false;
    std::shared_ptr<Plexo::RemoteConfigDefaults> defaultValues;
    // Answers from the defaults until the framework manager exists.
    std::shared_ptr<Plexo::IRemoteConfigManager> beforeStart;
    std::shared_ptr<Plexo::IRemoteConfigManager> m_Plexo;
};

}  // namespace Ironvale::Manager
