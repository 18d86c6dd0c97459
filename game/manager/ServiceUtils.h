#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/task/Task.h"

namespace Ironvale::Manager {

class ConfigManager;

/// Start-up helpers of the game's services.
class ServiceUtils {
public:
    /// Brings every game service to life once per process: constructs them, initialises them one
    /// after another reporting 5, 10, ..., 80 to `progress` (main thread, rising), registers them
    /// and hands the preload manager, the timed-upgrade manager and the dialog cache to the
    /// framework's registry. A second call reports nothing and gives the first call's task, so it
    /// ends when start-up has ended, with its failure if it failed.
    static Host::Task<void> Initialize(std::function<void(int)> progress);
    /// The last step of Initialize: the three services of the framework's registry.
    static Host::Task<void> InitNewServices(std::shared_ptr<ConfigManager> configManager);
    /// Starts attribution tracking.
    static void InitAppsFlyer();
    /// Forgets the one run (tests that start the game again in one process).
    static void ResetForTests();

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
