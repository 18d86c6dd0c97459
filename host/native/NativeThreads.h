#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Host::Native {

/// The native half's user-interface thread: one thread running posted work in due order (work due
/// at the same time runs in posting order). Work that throws is written to the log. Stop() drops
/// what has not run and joins; the destructor stops. Stop is not for the looper's own work.
class LooperThread {
public:
    using Clock = std::chrono::steady_clock;

    LooperThread() = default;
    ~LooperThread() { Stop(); }
    LooperThread(const LooperThread&) = delete;
    LooperThread& operator=(const LooperThread&) = delete;

    void Start(const char* name);
    void Stop();
    /// Queues `work` to run after `delay` (at once when zero or negative). Any thread.
    void Post(std::function<void()> work, Clock::duration delay = {});
    /// True on the looper's own thread.
    bool IsCurrent() const;

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Keyed by (due time, posting sequence) so equal times keep their order.
    std::map<std::pair<Clock::time_point, uint64_t>, std::function<void()>> queue_;
    uint64_t sequence_ = 0;
    bool stopping_ = false;
    std::thread thread_;
    std::thread::id id_;
};

/// A few threads that run blocking native work (connectivity probes, file reads) off the thread
/// that asked. Jobs run in submission order as threads come free. Stop() drops queued jobs,
/// waits for running ones and joins; not from a job of the pool.
class WorkerPool {
public:
    WorkerPool() = default;
    ~WorkerPool() { Stop(); }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Start(int threads);
    void Stop();
    /// Queues a job; dropped (false) when the pool is not running. Any thread.
    bool Submit(std::function<void()> job);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = true;
    std::vector<std::thread> threads_;
};

}  // namespace Host::Native
