#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "Runtime/Services/Thread.h"
#include "host/core/Component.h"

namespace Plexo {
namespace Internal {

/// The queue between the threads that dispatch and the library thread that drains. Push may be
/// called from any thread; Drain from the library thread only.
///
/// Drain takes everything queued so far out under the lock and runs it OUTSIDE the lock, oldest
/// first, so a native thread that dispatches while the drain runs never waits for an action (and
/// an action may make a blocking native call whose native side dispatches). Work pushed from
/// another thread during a drain runs at the next drain; work pushed from the draining thread
/// itself joins the running drain, behind what is already there. An action that throws is written
/// to the log and the drain goes on.
class ActionQueue {
public:
    void Push(Runnable action);
    void Drain();
    /// Actions waiting for a drain (for tests and diagnostics).
    size_t PendingCount() const;

private:
    mutable std::mutex mutex_;
    std::deque<Runnable> pending_;
    bool draining_ = false;
    std::thread::id drainThread_;
    // The drain in progress; touched only by the draining thread.
    std::deque<Runnable> current_;
};

}  // namespace Internal

/// The component on the persistent dispatcher object: its Update drains the framework's queue
/// each frame, and it owns the routines started through it (they stop when it is destroyed).
/// Created by Thread::Initialize; the queue it drains belongs to the process, so work queued for
/// a dispatcher that is being replaced is not lost.
class MainThreadDispatcher : public Host::Component, public IDispatcher {
public:
    explicit MainThreadDispatcher(std::shared_ptr<Internal::ActionQueue> actions) : _actions(std::move(actions)) {}

    /// Queues `action` for the next drain (the running one when called from it). Any thread.
    void Dispatch(Runnable action) override;
    /// Starts `routine` on this object at once. Library thread.
    void Dispatch(Host::Routine routine) override;

protected:
    void Update() override;

private:
    std::shared_ptr<Internal::ActionQueue> _actions;
};

}  // namespace Plexo
