#pragma once

#include <string>
#include <string_view>

#include "game/manager/IService.h"
#include "host/core/Object.h"
#include "host/core/Runtime.h"
#include "host/task/Task.h"

class Loading;

namespace Ironvale::Manager {

/// The game's scene changes: loads a scene by name in place of every loaded one (objects kept
/// across scenes stay) and hands back a controller of the new scene. It also holds the one loading
/// overlay, which the launcher gives it at start-up; callers show the overlay themselves and the
/// new scene hides it: the loader never does. Main thread only.
class SceneLoader : public IService {
public:
    static constexpr std::string_view ServiceName = "SceneLoader";

    /// The loading overlay, or null before the launcher sets it (or once it is gone).
    ::Loading* Loading() const;
    void SetLoading(::Loading* loading);

    /// Loads `sceneName` and gives its first active T, or a null Ref when it has none. Fails with
    /// the load's error when the scene does not exist.
    template <typename T>
    Host::Task<Host::Ref<T>> LoadScene(std::string sceneName) {
        co_await LoadSceneByName(sceneName);
        co_return Host::Ref<T>(Host::Runtime::Current().FindObjectOfType<T>());
    }

protected:
    /// Ends once the scene is built (before its Start calls).
    virtual Host::Task<void> LoadSceneByName(const std::string& sceneName) = 0;

private:
    Host::Ref<Host::Object> loading_;
};

/// The registered scene loader, over the host's scene manager.
class DefaultSceneLoader : public SceneLoader {
public:
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }

protected:
    Host::Task<void> LoadSceneByName(const std::string& sceneName) override;
};

}  // namespace Ironvale::Manager
