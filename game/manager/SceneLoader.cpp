/*
 * Holds the loading screen as a weakly typed object reference and turns the scene manager's
 * callback into a task that callers can await.
 */
#include "game/manager/SceneLoader.h"

#include <stdexcept>

#include "game/launcher/Loading.h"
#include "host/scene/SceneManager.h"

namespace Ironvale::Manager {

::Loading* SceneLoader::Loading() const { return dynamic_cast<::Loading*>(loading_.Get()); }

void SceneLoader::SetLoading(::Loading* loading) { loading_ = Host::Ref<Host::Object>(loading); }

Host::Task<void> DefaultSceneLoader::LoadSceneByName(const std::string& sceneName) {
    Host::TaskCompletionSource<void> source;
    // Both captures are copies, since the callback may run after this function has returned and
    // the caller's name is gone.
    Host::SceneManager::LoadSceneAsync(sceneName, [source, sceneName](bool loaded) mutable {
        if (loaded)
            source.TrySetResult();
        else
            source.TrySetException(std::make_exception_ptr(
                std::runtime_error("Scene '" + sceneName + "' cannot be loaded: the build has no such scene")));
    });
    return source.Task();
}

}  // namespace Ironvale::Manager
