#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Services/Thread.h"
#include "host/task/Routine.h"

namespace Plexo {

/// What awaiting code is handed for an engine operation. Copies share one completion. Completes
/// on the library thread (continuations go through Thread::RunOnLibraryThread), with the result
/// or the failure to rethrow. Every waiter resumes, not only the last one to ask.
template <typename T>
class SimpleCoroutineAwaiter {
public:
    SimpleCoroutineAwaiter() : _state(std::make_shared<State>()) {}

    bool IsCompleted() const { return _state->isCompleted; }
    /// Rethrows the stored failure, else gives the result.
    T GetResult() const {
        if (_state->exception) std::rethrow_exception(_state->exception);
        return *_state->result;
    }
    void Complete(T result, std::exception_ptr ex) {
        _state->isCompleted = true;
        _state->exception = ex;
        _state->result = std::move(result);
        std::vector<std::function<void()>> continuations = std::move(_state->continuations);
        _state->continuations.clear();
        for (auto& continuation : continuations) Thread::RunOnLibraryThread(std::move(continuation));
    }
    void OnCompleted(std::function<void()> continuation) { _state->continuations.push_back(std::move(continuation)); }

    bool await_ready() const { return IsCompleted(); }
    void await_suspend(std::coroutine_handle<> frame) { OnCompleted([frame] { frame.resume(); }); }
    T await_resume() const { return GetResult(); }

private:
    struct State {
        std::exception_ptr exception;
        std::vector<std::function<void()>> continuations;
        std::optional<T> result;
        bool isCompleted = false;
    };
    std::shared_ptr<State> _state;
};

/// An engine scene load by name (single mode: it replaces the loaded scenes), started when
/// awaited. `Succeeded()` tells afterwards whether the scene was there.
class SceneLoadOperation {
public:
    explicit SceneLoadOperation(std::string sceneName)
        : _sceneName(std::move(sceneName)), _state(std::make_shared<State>()) {}

    const std::string& SceneName() const { return _sceneName; }
    bool IsDone() const { return _state->done; }
    bool Succeeded() const { return _state->succeeded; }
    /// Hands the load to the engine (Host::SceneManager).
    void Start() const;

private:
    struct State {
        bool done = false;
        bool succeeded = false;
    };
    std::string _sceneName;
    std::shared_ptr<State> _state;
};

/// An engine resource load: `load` runs one frame after the request is awaited and gives the
/// object, or null when there is none.
template <typename T>
struct ResourceRequest {
    std::function<std::shared_ptr<T>()> load;
};

/// Makes engine operations awaitable from tasks. The wrapper routine runs on the dispatcher
/// object (Thread::Dispatch), started at once on the library thread or at the next drain.
class IEnumeratorAwaitExtensions {
public:
    /// Completes with the operation itself once it has finished.
    static SimpleCoroutineAwaiter<SceneLoadOperation> GetAwaiter(SceneLoadOperation operation) {
        return GetAwaiterReturnSelf(std::move(operation));
    }
    /// Completes with the loaded object (null when the load found none).
    template <typename T>
    static SimpleCoroutineAwaiter<std::shared_ptr<T>> GetAwaiter(ResourceRequest<T> request) {
        SimpleCoroutineAwaiter<std::shared_ptr<T>> awaiter;
        Thread::RunOnLibraryThread(
            [awaiter, request] { Thread::Dispatch(InstructionWrappers::ResourceRequest(awaiter, request)); });
        return awaiter;
    }
    static SimpleCoroutineAwaiter<SceneLoadOperation> GetAwaiterReturnSelf(SceneLoadOperation instruction);

    /// The routines that wait: hand the instruction to the engine, yield until it has finished,
    /// then complete the awaiter.
    struct InstructionWrappers {
        static Host::Routine ReturnSelf(SimpleCoroutineAwaiter<SceneLoadOperation> awaiter, SceneLoadOperation instruction);
        template <typename T>
        static Host::Routine ResourceRequest(SimpleCoroutineAwaiter<std::shared_ptr<T>> awaiter,
                                             Plexo::ResourceRequest<T> request) {
            co_yield Host::WaitForNextFrame{};
            std::shared_ptr<T> loaded = request.load ? request.load() : nullptr;
            awaiter.Complete(std::move(loaded), nullptr);
        }
    };
};

}  // namespace Plexo
