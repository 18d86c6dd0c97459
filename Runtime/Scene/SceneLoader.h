#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "Runtime/Services/IEnumeratorAwaitExtensions.h"
#include "Runtime/Services/IService.h"
#include "host/core/Object.h"
#include "host/core/Runtime.h"
#include "host/task/Task.h"

namespace Plexo {

/// Replaces the current scene by another and hands back the scene's controller object.
class ISceneLoader : public virtual IService {
public:
    static constexpr std::string_view ServiceName = "ISceneLoader";

    /// Loads `sceneName` (single mode) and gives the first active component of type M in the
    /// loaded scenes, or a null Ref when there is none. A scene that cannot be loaded fails the
    /// task with std::runtime_error.
    template <typename M>
    Host::Task<Host::Ref<M>> LoadScene(std::string sceneName) {
        co_await LoadSceneOnly(std::move(sceneName));
        co_return Host::Ref<M>(Host::Runtime::Current().FindObjectOfType<M>());
    }

    /// The load itself, for LoadScene.
    virtual Host::Task<void> LoadSceneOnly(std::string sceneName) = 0;
};

/// The framework's scene loader over the engine's scene loads. Main thread, after
/// Thread::Initialize (the wait runs on the dispatcher object).
class DefaultSceneLoader : public ISceneLoader {
public:
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    void Destroy() override {}
    Host::Task<void> LoadSceneOnly(std::string sceneName) override;
};

}  // namespace Plexo
