/*
 * Moves work between the library thread and the native user-interface thread. Work for the library
 * thread goes into an action queue shared with the dispatcher. Work for the native thread waits
 * here, in the instant queue or the delayed map, while the native side is asked only for a
 * callback, which then pops the runnable and runs it. One ThreadState holds all of this, with
 * separate mutexes for the native side, the instant queue and the delayed map.
 */
#include "Runtime/Services/Thread.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "Runtime/Services/MainThreadDispatcher.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/task/Scheduler.h"

namespace Plexo {
namespace {

constexpr const char* kThreadClass = "com.plexo.internal.CorvaneThread";

struct ThreadState {
    // Created with the state, not with the dispatcher, so work can be pushed before Initialize and
    // a replacement dispatcher takes over the same queue.
    std::shared_ptr<Internal::ActionQueue> actions = std::make_shared<Internal::ActionQueue>();
    // Thread ids count up from 1, so -1 matches no thread and IsLibraryThread is false until
    // Initialize has run.
    std::atomic<int> mainThreadId{-1};
    Host::Ref<MainThreadDispatcher> dispatcher;  // library thread only

    std::mutex implMutex;
    std::shared_ptr<Internal::IThreadImpl> impl;

    std::mutex instantLock;
    std::deque<Runnable> instantQueue;

    std::mutex delayedLock;
    int queueCounter = 0;
    std::map<int, Runnable> delayedQueue;
};

ThreadState& State() {
    // Never destroyed: native threads may still queue work while the process exits.
    static ThreadState* state = new ThreadState();
    return *state;
}

void RunInstant() { Thread::plexo_runOnMainThreadCallback(); }
void RunDelayed(int key) { Thread::plexo_runOnMainThreadDelayedCallback(key); }

/// The object handed to the native thread class as its callback.
class ThreadCallback final : public Host::Native::NativeObject {
public:
    ThreadCallback(std::function<void()> instant, std::function<void(int)> delayed)
        : instant_(std::move(instant)), delayed_(std::move(delayed)) {}

    std::string_view ClassName() const override { return "com.plexo.internal.CorvaneThread$Callback"; }

    Host::Native::Value Invoke(std::string_view method, const Host::Native::Args& args) override {
        if (method == "runOnMainThreadCallback") {
            instant_();
            return {};
        }
        if (method == "runOnMainThreadDelayedCallback") {
            delayed_(Host::Native::ArgInt(args, 0, method));
            return {};
        }
        throw Host::Native::NativeException(std::string(ClassName()) + " has no method " + std::string(method));
    }

private:
    std::function<void()> instant_;
    std::function<void(int)> delayed_;
};

// The parameters are taken by value so that the coroutine frame keeps its own callback during the
// delay, even if the ThreadImplEditor that started it is replaced.
Host::Task<void> CallAfter(std::function<void(int)> callback, int key, int milliseconds) {
    co_await Host::Delay(static_cast<float>(milliseconds) / 1000.0f, true);
    callback(key);
}

}  // namespace

namespace Internal {

ThreadImplNative::ThreadImplNative(std::function<void()> runOnMainThreadCallback,
                                   std::function<void(int)> runOnMainThreadDelayedCallback)
    : _clazz(Host::Native::Interop::FindClass(kThreadClass)) {
    auto callback = std::make_shared<ThreadCallback>(std::move(runOnMainThreadCallback),
                                                     std::move(runOnMainThreadDelayedCallback));
    _clazz->CallStatic("initialize", {Host::Native::ObjectRef(callback)});
}

bool ThreadImplNative::IsMainThread() {
    return Host::Native::AsBool(_clazz->CallStatic("isMainThread", {}), "CorvaneThread.isMainThread");
}

bool ThreadImplNative::RunOnMainThread() {
    return Host::Native::AsBool(_clazz->CallStatic("runOnMainThread", {}), "CorvaneThread.runOnMainThread");
}

void ThreadImplNative::RunOnMainThreadDelayed(int key, float delay) {
    _clazz->CallStatic("runOnMainThreadDelayed", {int32_t(key), delay});
}

ThreadImplEditor::ThreadImplEditor(std::function<void()> runOnMainThreadCallback,
                                   std::function<void(int)> runOnMainThreadDelayedCallback)
    : _runOnMainThreadCallback(std::move(runOnMainThreadCallback)),
      _runOnMainThreadDelayedCallback(std::move(runOnMainThreadDelayedCallback)) {}

bool ThreadImplEditor::RunOnMainThread() {
    _runOnMainThreadCallback();
    return true;
}

void ThreadImplEditor::RunOnMainThreadDelayed(int key, float delay) {
    // A delay of 0.25 becomes 250 here and 0.25 seconds again in CallAfter; the cast drops
    // fractions of a millisecond, so 0.0004 becomes 0.
    CallAfter(_runOnMainThreadDelayedCallback, key, static_cast<int>(delay * 1000.0f));
}

}  // namespace Internal

void Thread::Initialize() {
    ThreadState& s = State();
    s.mainThreadId = GetCurrentThreadId();
    if (!s.dispatcher) {
        Host::GameObject* object = Host::GameObject::Create("Plexo Main Thread Dispatcher");
        Host::DontDestroyOnLoad(object);
        s.dispatcher = object->AddComponent<MainThreadDispatcher>(s.actions);
    }
    // A fresh native side, so a native half installed since the last start-up sees initialize;
    // a side set by SetImpl stays.
    std::lock_guard lock(s.implMutex);
    if (!s.impl || dynamic_cast<Internal::ThreadImplNative*>(s.impl.get()))
        s.impl = std::make_shared<Internal::ThreadImplNative>(RunInstant, RunDelayed);
}

bool Thread::IsLibraryThread() { return GetCurrentThreadId() == State().mainThreadId; }

bool Thread::RunOnLibraryThread(Runnable runnable) {
    if (IsLibraryThread()) {
        runnable();
        return true;
    }
    State().actions->Push(std::move(runnable));
    return false;
}

bool Thread::IsMainThread() { return Impl()->IsMainThread(); }

bool Thread::RunOnMainThread(Runnable runnable) {
    // The local shared_ptr keeps this implementation alive through both calls, even if SetImpl or
    // Initialize replaces it meanwhile.
    std::shared_ptr<Internal::IThreadImpl> impl = Impl();
    if (impl->IsMainThread()) {
        runnable();
        return true;
    }
    // Queued before the native side is asked, because its callback may arrive at once and would
    // otherwise find nothing to pop.
    PushInstantRunnable(std::move(runnable));
    return impl->RunOnMainThread();
}

void Thread::RunOnMainThreadDelayed(Runnable runnable, float delay) {
    // Only the integer key crosses to the native side; plexo_runOnMainThreadDelayedCallback trades
    // it back for the runnable, which must therefore be stored first.
    const int key = PushDelayedRunnable(std::move(runnable));
    Impl()->RunOnMainThreadDelayed(key, delay);
}

void Thread::Dispatch(Host::Routine routine) {
    MainThreadDispatcher* dispatcher = State().dispatcher.Get();
    if (!dispatcher) throw std::logic_error("Plexo::Thread::Dispatch before Initialize");
    dispatcher->Dispatch(std::move(routine));
}

void Thread::plexo_runOnMainThreadCallback() {
    // One callback runs at most one runnable, so each push needs its own request. The lock is
    // already released here, so the runnable may queue more work without a deadlock.
    if (Runnable runnable = PopInstantRunnable()) runnable();
}

void Thread::plexo_runOnMainThreadDelayedCallback(int key) {
    // The pop erases the entry, so a key that is unknown or comes a second time does nothing.
    if (Runnable runnable = PopDelayedRunnable(key)) runnable();
}

int Thread::GetCurrentThreadId() {
    static std::atomic<int> next{1};
    // Each thread draws from the shared counter once, at its first call: the first thread gets 1,
    // the next 2. The counter is atomic because threads may draw at the same time.
    thread_local const int id = next++;
    return id;
}

void Thread::SetImpl(std::unique_ptr<Internal::IThreadImpl> impl) {
    ThreadState& s = State();
    std::lock_guard lock(s.implMutex);
    // After a null impl, the next call to Impl builds a native side again.
    s.impl = std::move(impl);
}

std::unique_ptr<Internal::IThreadImpl> Thread::MakeEditorImpl() {
    return std::make_unique<Internal::ThreadImplEditor>(RunInstant, RunDelayed);
}

void Thread::PushInstantRunnable(Runnable runnable) {
    ThreadState& s = State();
    std::lock_guard lock(s.instantLock);
    s.instantQueue.push_back(std::move(runnable));
}

Runnable Thread::PopInstantRunnable() {
    ThreadState& s = State();
    std::lock_guard lock(s.instantLock);
    if (s.instantQueue.empty()) return {};
    Runnable runnable = std::move(s.instantQueue.front());
    s.instantQueue.pop_front();
    return runnable;
}

int Thread::PushDelayedRunnable(Runnable runnable) {
    ThreadState& s = State();
    std::lock_guard lock(s.delayedLock);
    // The first key is 1. Drawing it under the map's lock keeps two threads from getting the same
    // key, where emplace would drop the second runnable.
    const int key = ++s.queueCounter;
    s.delayedQueue.emplace(key, std::move(runnable));
    return key;
}

Runnable Thread::PopDelayedRunnable(int key) {
    ThreadState& s = State();
    std::lock_guard lock(s.delayedLock);
    auto it = s.delayedQueue.find(key);
    if (it == s.delayedQueue.end()) return {};
    Runnable runnable = std::move(it->second);
    s.delayedQueue.erase(it);
    return runnable;
}

std::shared_ptr<Internal::IThreadImpl> Thread::Impl() {
    ThreadState& s = State();
    std::lock_guard lock(s.implMutex);
    // Built on first use, so calls work before Initialize. The constructor runs with implMutex
    // held, and that mutex is not recursive, so nothing it calls on this thread may come back into
    // Impl.
    if (!s.impl) s.impl = std::make_shared<Internal::ThreadImplNative>(RunInstant, RunDelayed);
    return s.impl;
}

}  // namespace Plexo
