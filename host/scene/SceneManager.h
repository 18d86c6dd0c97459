#pragma once

#include <functional>
#include <string>

#include "host/core/Event.h"

namespace Host {

class Scene;

/// Loads scenes by name from "assets/Scenes/<name>.json" ({ "name": ..., "objects": [ ... ] },
/// objects in the template form). A load replaces the active scene at the start of the next frame:
/// the old scene's objects are destroyed (persistent ones stay), the new ones are built and awoken,
/// then the completion callback and SceneLoaded run; their Start comes before the first Update.
class SceneManager {
public:
    /// Queues a load; `done` gets true once the scene is built, false when the file is missing or
    /// invalid (logged; the current scene then stays).
    static void LoadSceneAsync(const std::string& name, std::function<void(bool)> done = {});
    /// Builds the scene now (start-up and tests).
    static bool LoadSceneNow(const std::string& name);
    static bool Exists(const std::string& name);
    static const std::string& ActiveSceneName();

    /// Raised with the scene's name after each load.
    static Event<const std::string&>& SceneLoaded();
};

}  // namespace Host
