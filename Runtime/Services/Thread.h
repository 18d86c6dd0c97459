#pragma once

#include <coroutine>
#include <functional>
#include <memory>

#include "host/native/Interop.h"
#include "host/task/Routine.h"

namespace Plexo {

/// Work the framework hands between threads.
using Runnable = std::function<void()>;

/// The persistent object that runs queued work on the library thread once per frame.
class IDispatcher {
public:
    virtual ~IDispatcher() = default;
    /// Queues `action` for the next drain. Any thread.
    virtual void Dispatch(Runnable action) = 0;
    /// Starts a frame-stepped routine on the dispatcher object. Library thread only.
    virtual void Dispatch(Host::Routine routine) = 0;
};

namespace Internal {

/// The native side of the native user-interface thread ("main thread" below).
class IThreadImpl {
public:
    virtual ~IThreadImpl() = default;
    virtual bool IsMainThread() = 0;
    virtual bool RunOnMainThread() = 0;
    virtual void RunOnMainThreadDelayed(int key, float delay) = 0;
};

/// Over the native class "com.plexo.internal.CorvaneThread"; the constructor hands it a callback
/// object implementing "com.plexo.internal.CorvaneThread$Callback" (its initialize).
class ThreadImplNative final : public IThreadImpl {
public:
    ThreadImplNative(std::function<void()> runOnMainThreadCallback,
                     std::function<void(int)> runOnMainThreadDelayedCallback);

    bool IsMainThread() override;
    bool RunOnMainThread() override;
    void RunOnMainThreadDelayed(int key, float delay) override;

private:
    std::shared_ptr<Host::Native::NativeClass> _clazz;
};

/// Fixed answers for running without a native half: everything is "the main thread" and runs at
/// once; a delayed runnable runs after a timer of delay x 1000 whole milliseconds of unscaled time,
/// on the library thread.
class ThreadImplEditor final : public IThreadImpl {
public:
    ThreadImplEditor(std::function<void()> runOnMainThreadCallback,
                     std::function<void(int)> runOnMainThreadDelayedCallback);

    bool IsMainThread() override { return true; }
    bool RunOnMainThread() override;
    void RunOnMainThreadDelayed(int key, float delay) override;

private:
    std::function<void()> _runOnMainThreadCallback;
    std::function<void(int)> _runOnMainThreadDelayedCallback;
};

}  // namespace Internal

/// Brings work onto the right thread. Two threads have names here, easy to confuse:
/// - the library thread is the engine's main thread, on which the framework and the game run;
///   native callbacks reach it through RunOnLibraryThread and the dispatcher's per-frame drain;
/// - the main thread is the native half's user-interface thread, reached through the native
///   class "com.plexo.internal.CorvaneThread" (nothing in the game uses it).
///
/// Work queued for the library thread before Initialize waits in the queue and runs at the first
/// drain, so a native event that arrives during start-up is not lost. Thread-safe except where an
/// operation says "library thread".
class Thread {
public:
    /// Makes the calling thread the library thread and creates the persistent object
    /// "Plexo Main Thread Dispatcher" with its MainThreadDispatcher, and the native side (the
    /// native thread class's initialize) unless SetImpl gave another. Library thread, at framework
    /// start-up. Calling it again (a new runtime in tests) makes a new dispatcher when the old one
    /// is gone and a new native side.
    static void Initialize();

    static bool IsLibraryThread();
    /// On the library thread runs `runnable` now and gives true; elsewhere queues it for the next
    /// drain and gives false.
    static bool RunOnLibraryThread(Runnable runnable);

    /// `co_await Thread::SwitchToLibraryThread();` continues on the library thread: at once when
    /// already there, else at the next drain.
    struct LibraryThreadAwaiter {
        bool await_ready() const { return IsLibraryThread(); }
        void await_suspend(std::coroutine_handle<> frame) const {
            RunOnLibraryThread([frame] { frame.resume(); });
        }
        void await_resume() const {}
    };
    static LibraryThreadAwaiter SwitchToLibraryThread() { return {}; }

    /// Asks the native half whether the caller is on its user-interface thread.
    static bool IsMainThread();
    /// Runs `runnable` on the native user-interface thread: now when already there (true), else
    /// queued and the native answer to runOnMainThread is given.
    static bool RunOnMainThread(Runnable runnable);
    /// Runs `runnable` on the native user-interface thread after `delay` seconds.
    static void RunOnMainThreadDelayed(Runnable runnable, float delay);

    /// Starts a routine on the dispatcher object. Library thread, after Initialize.
    static void Dispatch(Host::Routine routine);

    /// Entry points of the native callback: run the oldest instant runnable / the runnable stored
    /// under `key`, outside the queue's lock; nothing when there is none.
    static void plexo_runOnMainThreadCallback();
    static void plexo_runOnMainThreadDelayedCallback(int key);

    /// A small number naming the calling thread for the whole process.
    static int GetCurrentThreadId();

    /// Replaces the native side (tests use ThreadImplEditor or a fake); library thread.
    static void SetImpl(std::unique_ptr<Internal::IThreadImpl> impl);
    /// The callbacks an IThreadImpl is built with.
    static std::unique_ptr<Internal::IThreadImpl> MakeEditorImpl();

private:
    static void PushInstantRunnable(Runnable runnable);
    static Runnable PopInstantRunnable();
    static int PushDelayedRunnable(Runnable runnable);
    static Runnable PopDelayedRunnable(int key);
    static std::shared_ptr<Internal::IThreadImpl> Impl();
};

}  // namespace Plexo
