/*
 * Bridges engine waits to co_await: GetAwaiter hands back an awaiter at once, while a routine on
 * the dispatcher starts the load, waits for it and completes that awaiter.
 */
#include "Runtime/Services/IEnumeratorAwaitExtensions.h"

#include "host/scene/SceneManager.h"

namespace Plexo {

void SceneLoadOperation::Start() const {
    // The callback holds the shared state rather than this operation, so any copy sees the result.
    Host::SceneManager::LoadSceneAsync(_sceneName, [state = _state](bool loaded) {
        // Set before done, because a waiter reads the outcome once done is true.
        state->succeeded = loaded;
        state->done = true;
    });
}

SimpleCoroutineAwaiter<SceneLoadOperation> IEnumeratorAwaitExtensions::GetAwaiterReturnSelf(
    SceneLoadOperation instruction) {
    SimpleCoroutineAwaiter<SceneLoadOperation> awaiter;
    Thread::RunOnLibraryThread([awaiter, instruction] {
        Thread::Dispatch(InstructionWrappers::ReturnSelf(awaiter, instruction));
    });
    return awaiter;
}

Host::Routine IEnumeratorAwaitExtensions::InstructionWrappers::ReturnSelf(
    SimpleCoroutineAwaiter<SceneLoadOperation> awaiter, SceneLoadOperation instruction) {
    instruction.Start();
    // Named, not a temporary of the co_yield: g++ 12 destroys such temporaries twice.
    Host::WaitForCondition finished{[instruction] { return instruction.IsDone(); }};
    co_yield std::move(finished);
    awaiter.Complete(instruction, nullptr);
}

}  // namespace Plexo
