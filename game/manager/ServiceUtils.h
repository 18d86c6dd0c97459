#pragma once

#include <string>
#include <string_view>

namespace Ironvale::Manager {

class ConfigManager;

/// Start-up helpers of the game's services.
class ServiceUtils {
public:
    /// Sets every remote-configuration default, in order: the six JSON objects set in code, the
    /// ads configuration, the promotion flag, then the balance and economy tables read from the
    /// text resources under "Configs/". Throws when a resource is missing or is no JSON object:
    /// they ship with the game, and the game cannot start without them.
    static void InitConfigManager(ConfigManager& configManager);

    /// The text resource at `path` (e.g. "Configs/empire") parsed as a JSON object and written back
    /// without indentation or line breaks. Throws std::runtime_error naming the path when it is
    /// missing, is no JSON or is no object.
    static std::string GetMinifyJsonFromFile(const std::string& path);
};

}  // namespace Ironvale::Manager
