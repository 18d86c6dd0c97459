/*
 * Reads members of the general configuration so that callers get a value even when the configured
 * one is unusable. ReadGeneral tries the configured text first and the in-code text second, with
 * the converter passed in deciding the result type.
 */
#include "game/manager/ConfigDefaults.h"

#include <exception>
#include <string>

#include "game/manager/ConfigKey.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/ConfigMember.h"
#include "host/core/Log.h"

namespace Ironvale::Manager {
namespace {

template <typename Convert>
auto ReadGeneral(ConfigManager& config, std::string_view member, Convert convert) {
    const std::string defaultText(ConfigDefaults::GeneralConfig);
    const std::string where = std::string(ConfigKey::GeneralConfig) + "." + std::string(member);
    try {
        return convert(where, ConfigMember::Find(ConfigKey::GeneralConfig, config.GetString(ConfigKey::GeneralConfig),
                                                 defaultText, member));
    } catch (const std::exception& error) {
        Host::Log::Warningf("[Config Manager] {}; using the default", Host::Json::Excerpt(error.what()));
    }
    // Find already covers a missing or null member, so this pass serves stored text that is no
    // JSON object or a member that does not convert: "play_cost":"abc" fails above and gives 100
    // here.
    try {
        return convert(where, ConfigMember::Find(ConfigKey::GeneralConfig, defaultText, std::nullopt, member));
    } catch (const std::exception&) {
        // The call inside decltype is not evaluated; it only names the type to value-initialize.
        return decltype(convert(where, Host::Json::OrderedJson())){};
    }
}

}  // namespace

int32_t ConfigDefaults::GeneralInt(ConfigManager& config, std::string_view member) {
    return ReadGeneral(config, member, ConfigMember::ToInt);
}

std::vector<int32_t> ConfigDefaults::GeneralIntArray(ConfigManager& config, std::string_view member) {
    return ReadGeneral(config, member, ConfigMember::ToIntArray);
}

}  // namespace Ironvale::Manager
