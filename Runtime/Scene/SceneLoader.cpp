/*
 * Turns an engine scene load into a task: awaiting the operation yields a copy carrying the
 * outcome, and failure throws.
 */
#include "Runtime/Scene/SceneLoader.h"

namespace Plexo {

Host::Task<void> DefaultSceneLoader::LoadSceneOnly(std::string sceneName) {
    const SceneLoadOperation operation = co_await IEnumeratorAwaitExtensions::GetAwaiter(SceneLoadOperation(sceneName));
    if (!operation.Succeeded()) throw std::runtime_error("The scene '" + sceneName + "' could not be loaded");
}

}  // namespace Plexo
