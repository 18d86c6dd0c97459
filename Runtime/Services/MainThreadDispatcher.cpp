/*
 * Moves work from any thread to the draining one through two queues: pending_ is guarded by the
 * mutex, current_ belongs to the running drain.
 */
#include "Runtime/Services/MainThreadDispatcher.h"

#include "host/core/Log.h"

namespace Plexo {
namespace Internal {

void ActionQueue::Push(Runnable action) {
    {
        std::lock_guard lock(mutex_);
        // Both tests matter: drainThread_ keeps its old value after a drain ends. If action A
        // pushes C while another thread pushes B, C runs in this drain and B waits for the next.
        if (!(draining_ && std::this_thread::get_id() == drainThread_)) {
            pending_.push_back(std::move(action));
            return;
        }
    }
    current_.push_back(std::move(action));  // we are the draining thread: join the drain
}

void ActionQueue::Drain() {
    {
        std::lock_guard lock(mutex_);
        if (draining_) return;  // an action drained the queue again: the outer drain goes on
        draining_ = true;
        drainThread_ = std::this_thread::get_id();
        current_.swap(pending_);
    }
    while (!current_.empty()) {
        // Taken off the queue before it runs, since the action may push to current_ itself.
        Runnable action = std::move(current_.front());
        current_.pop_front();
        try {
            if (action) action();
        } catch (...) {
            Host::Log::Exception(std::current_exception());
        }
    }
    std::lock_guard lock(mutex_);
    draining_ = false;
}

size_t ActionQueue::PendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace Internal

void MainThreadDispatcher::Dispatch(Runnable action) { _actions->Push(std::move(action)); }

void MainThreadDispatcher::Dispatch(Host::Routine routine) {
    Host::RoutineRunner::Start(Host::Ref<Host::Object>(this), std::move(routine));
}

void MainThreadDispatcher::Update() { _actions->Drain(); }

}  // namespace Plexo
