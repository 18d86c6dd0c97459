/*
 * Keeps one shared map of defaults and answers typed reads through whichever manager Remote()
 * picks, the defaults-only one until Start builds the framework's. Setters fill the map through
 * AddDefault, and Start adds the resource's entries before it hands the map to the factory. Whole
 * reads call FlushDefaults first, then convert what the manager returns. Member reads build on
 * GetString: Member fetches the text and passes it with the default's text to ConfigMember, which
 * picks out and converts one member. Failed integer and float member reads end as a logged 0,
 * while string and array ones throw to the caller.
 */
#include "game/manager/FirebaseConfigManager.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "Runtime/RemoteConfig/FirebaseRemoteConfigManager.h"
#include "game/manager/ConfigMember.h"
#include "host/core/Log.h"
#include "host/scene/Template.h"

namespace Ironvale::Manager {
namespace {

// Labels a member as "keyConfig.key", for example "shop.price", so that a failure names both
// parts.
std::string Where(std::string_view keyConfig, std::string_view key) { return fmt::format("{}.{}", keyConfig, key); }

}  // namespace

FirebaseConfigManager::FirebaseConfigManager(std::shared_ptr<FirebaseManager> firebaseManager,
                                             std::shared_ptr<DataManager> dataManager, RemoteFactory remoteFactory)
    : firebaseManager(std::move(firebaseManager)),
      dataManager(std::move(dataManager)),
      remoteFactory(std::move(remoteFactory)),
      defaultValues(std::make_shared<Plexo::RemoteConfigDefaults>()) {
    // The parameter of the same name hides the member and has already been moved from, so `this->`
    // is needed to test the factory that was kept.
    if (!this->remoteFactory) {
        this->remoteFactory = [](std::shared_ptr<Plexo::IDataManager> data,
                                 std::shared_ptr<const Plexo::RemoteConfigDefaults> defaults) {
            return std::make_shared<Plexo::FirebaseRemoteConfigManager>(std::move(data), std::move(defaults));
        };
    }
    // Gets the same map object that the setters fill and Start later hands to the factory, so it
    // has to be built after `defaultValues`.
    beforeStart = std::make_shared<Plexo::NullRemoteConfigManager>(defaultValues);
}

Host::Task<bool> FirebaseConfigManager::Initialize() {
    if (!initializationTask.IsValid()) initializationTask = Start();
    return initializationTask;
}

Host::Task<bool> FirebaseConfigManager::Start() {
    Host::Log::Info("[Firebase Config Manager] Initialize");
    // Defaults set so far are in the map the factory is about to receive, so they no longer count
    // as late. From here on, a new key through AddDefault raises the flag again.
    defaultDirty = false;
    auto plexoData = std::make_shared<Plexo::DefaultDataManager>();
    // Runs after the code's own defaults and before the factory call: existing keys are kept, so a
    // code default of 5 beats a resource value of 7. These entries bypass AddDefault and leave the
    // flag down.
    AddResourceDefaults();
    // Assigned before the wait, so Remote() already forwards to this manager while its Initialize
    // is still running.
    m_Plexo = remoteFactory(plexoData, defaultValues);
    co_await m_Plexo->Initialize();
    co_return true;
}

void FirebaseConfigManager::AddResourceDefaults() {
    const std::optional<std::string> text = Host::Resources::LoadText("Configs/remote_config_defaults");
    if (!text) {
        Host::Log::Warning("[Firebase Config Manager] No defaults resource \"Configs/remote_config_defaults\"");
        return;
    }
    // A parse error is logged and goes no further, so Start still builds the manager with the
    // defaults that code set.
    try {
        for (auto& [key, value] : Plexo::FirebaseUtils::ParseDefaults(*text))
            if (!defaultValues->count(key)) defaultValues->emplace(key, std::move(value));
    } catch (const std::exception& error) {
        Host::Log::Warningf("[Firebase Config Manager] The defaults resource is unreadable: {}", Host::Json::Excerpt(error.what()));
    }
}

Host::WallClock::TimePoint FirebaseConfigManager::Timestamp() {
    return Host::WallClock::TimePoint(std::chrono::seconds(dataManager->GetInt(TimestampKey, 0)));
}

// A key already in the map returns early without raising the flag: setting "a" to 1 and then to 2
// keeps 1, and repeating a known default after the start is not reported.
void FirebaseConfigManager::AddDefault(std::string_view key, Plexo::RemoteConfigValue value) {
    if (defaultValues->count(std::string(key))) return;
    defaultValues->emplace(std::string(key), std::move(value));
    defaultDirty = true;
}

void FirebaseConfigManager::SetDefaultInt(std::string_view key, int32_t value) { AddDefault(key, value); }

// Widening 0.3f directly would store 0.30000001192092896.
void FirebaseConfigManager::SetDefaultFloat(std::string_view key, float value) {
    // The double of the float's shortest decimal form, so 0.3f stays 0.3.
    AddDefault(key, std::stod(fmt::format("{}", value)));
}

void FirebaseConfigManager::SetDefaultString(std::string_view key, std::string_view value) {
    AddDefault(key, std::string(value));
}

void FirebaseConfigManager::SetDefaultBool(std::string_view key, bool value) { AddDefault(key, value); }

void FirebaseConfigManager::FlushDefaults() {
    if (!defaultDirty) return;
    // Lowered before logging, so a run of late defaults gives one error at the next read, not one
    // per read.
    defaultDirty = false;
    Host::Log::Error("[Firebase Config Manager] Failure. Please fix!");
}

Plexo::IRemoteConfigManager& FirebaseConfigManager::Remote() { return m_Plexo ? *m_Plexo : *beforeStart; }

bool FirebaseConfigManager::GetBool(std::string_view key) {
    FlushDefaults();
    return Remote().GetBool(std::string(key));
}

int32_t FirebaseConfigManager::GetInt(std::string_view key) {
    FlushDefaults();
    // Truncation drops the fraction on both sides of zero: 2.9 gives 2 and -2.9 gives -2.
    const double value = std::trunc(Remote().GetDouble(std::string(key)));
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    constexpr double low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
    // Clamps while still a double, since casting an out-of-range value is undefined; 3000000000
    // becomes 2147483647.
    return static_cast<int32_t>(value < low ? low : value > high ? high : value);
}

float FirebaseConfigManager::GetFloat(std::string_view key) {
    FlushDefaults();
    return static_cast<float>(Remote().GetDouble(std::string(key)));
}

std::string FirebaseConfigManager::GetString(std::string_view key) {
    FlushDefaults();
    return Remote().GetString(std::string(key));
}

std::optional<std::string> FirebaseConfigManager::DefaultText(std::string_view keyConfig) const {
    auto it = defaultValues->find(std::string(keyConfig));
    if (it == defaultValues->end()) return std::nullopt;
    return std::visit(
        [](const auto& value) -> std::optional<std::string> {
            using V = std::decay_t<decltype(value)>;
            // A default without a value gives empty text, which stays distinct from the nullopt
            // returned for a key that has no default.
            if constexpr (std::is_same_v<V, std::string>) return value;
            else if constexpr (std::is_same_v<V, std::monostate>) return std::string();
            else return fmt::format("{}", value);
        },
        it->second);
}

Host::Json::OrderedJson FirebaseConfigManager::Member(std::string_view keyConfig, std::string_view key) {
    std::string text;
    try {
        text = GetString(keyConfig);
    } catch (const std::exception& error) {
        // Adds the member's label to the message and gives a failed whole read the exception type
        // that member reads promise.
        throw ConfigReadError(fmt::format("{}: {}", Where(keyConfig, key), error.what()));
    }
    return ConfigMember::Find(keyConfig, text, DefaultText(keyConfig), key);
}

int32_t FirebaseConfigManager::GetIntFromKeyConfig(std::string_view keyConfig, std::string_view key) {
    try {
        // Lookup and conversion both run inside the try, so either failing gives 0, which the
        // caller cannot tell from a stored 0.
        return ConfigMember::ToInt(Where(keyConfig, key), Member(keyConfig, key));
    } catch (const std::exception& error) {
        Host::Log::Warningf("[Firebase Config Manager] {}; reading 0", Host::Json::Excerpt(error.what()));
        return 0;
    }
}

float FirebaseConfigManager::GetFloatFromKeyConfig(std::string_view keyConfig, std::string_view key) {
    try {
        return ConfigMember::ToFloat(Where(keyConfig, key), Member(keyConfig, key));
    } catch (const std::exception& error) {
        Host::Log::Warningf("[Firebase Config Manager] {}; reading 0", Host::Json::Excerpt(error.what()));
        return 0;
    }
}

std::optional<std::string> FirebaseConfigManager::GetStringFromKeyConfig(std::string_view keyConfig,
                                                                         std::string_view key) {
    // Nothing is caught here, so a failed lookup or conversion reaches the caller as an exception.
    return ConfigMember::ToText(Where(keyConfig, key), Member(keyConfig, key));
}

std::vector<int32_t> FirebaseConfigManager::GetIntArrayFromKeyConfig(std::string_view keyConfig, std::string_view key) {
    return ConfigMember::ToIntArray(Where(keyConfig, key), Member(keyConfig, key));
}

}  // namespace Ironvale::Manager
