/*
 * Runs queued work on threads it owns: the looper has one thread and a map sorted by due time, the
 * pool has several threads sharing a first-in, first-out queue. Both loops take an item under the
 * mutex, release the mutex while the item runs, then lock again and look afresh at the stop flag
 * and the queue. Stopping sets the flag, empties the queue and moves the thread handles out under
 * the lock, then wakes and joins without it. Starting while threads are held changes nothing.
 */
#include "host/native/NativeThreads.h"

#include <exception>

#include <pthread.h>

#include "host/core/Log.h"

namespace Host::Native {
namespace {

// An exception that left a thread's function would end the process through std::terminate, so both
// loops run their work through here.
void RunLogged(const std::function<void()>& work, const char* where) {
    try {
        work();
    } catch (...) {
        Log::Errorf("[native] {}: {}", where, Log::Describe(std::current_exception()));
    }
}

}  // namespace

void LooperThread::Start(const char* name) {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stopping_ = false;
    // The new thread's Run waits for the mutex held here, so id_ is set before the first work can
    // ask IsCurrent.
    thread_ = std::thread([this] { Run(); });
    id_ = thread_.get_id();
    pthread_setname_np(thread_.native_handle(), name);
}

void LooperThread::Stop() {
    std::thread joining;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
        // Moving the handle out lets a second Stop find nothing to join. The join itself must wait
        // until the lock is gone, because Run needs the mutex to see the flag and leave.
        joining = std::move(thread_);
    }
    wake_.notify_all();
    if (joining.joinable()) {
        if (joining.get_id() == std::this_thread::get_id())
            joining.detach();  // stopped from its own work: it ends when that work returns
        else
            joining.join();
    }
}

void LooperThread::Post(std::function<void()> work, Clock::duration delay) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        const Clock::time_point due = Clock::now() + (delay > Clock::duration::zero() ? delay : Clock::duration{});
        // The sequence number breaks ties: two posts with the same due time get, say, 7 and 8 and
        // run in that order.
        queue_.emplace(std::make_pair(due, sequence_++), std::move(work));
    }
    // The new work may be due before the one the looper is waiting for, so it has to wake and look
    // at the front again.
    wake_.notify_all();
}

bool LooperThread::IsCurrent() const {
    std::lock_guard lock(mutex_);
    return thread_.joinable() && std::this_thread::get_id() == id_;
}

void LooperThread::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (queue_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = queue_.begin();
        if (first->first.first > Clock::now()) {
            // A copy: Stop() may clear the queue, and its node, while this wait holds on to it.
            const Clock::time_point due = first->first.first;
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> work = std::move(first->second);
        queue_.erase(first);
        lock.unlock();  // posted work may post again or call back into the framework
        RunLogged(work, "looper work failed");
        lock.lock();
    }
}

void WorkerPool::Start(int threads) {
    std::lock_guard lock(mutex_);
    if (!threads_.empty()) return;
    stopping_ = false;
    for (int i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { Run(); });
        pthread_setname_np(threads_.back().native_handle(), "native-worker");
    }
}

void WorkerPool::Stop() {
    std::vector<std::thread> joining;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        joining = std::move(threads_);
        threads_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : joining) {
        if (t.get_id() == std::this_thread::get_id())
            t.detach();
        else
            t.join();
    }
}

bool WorkerPool::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Tested before the queue, so a stopping worker takes no further job.
        if (stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        RunLogged(job, "worker job failed");
        lock.lock();
    }
}

}  // namespace Host::Native
