#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Host::Native {

/// Answers an asynchronous request once, from any thread.
using Reply = std::function<void(std::string answer)>;

/// What a piece of the native half (the device queries, an ad network, an attribution SDK) sees of
/// it: tags to answer, events to send, and its threads. Thread-safe. Handlers are called without
/// any lock of the native half held, so they may call back into it.
class NativeHost {
public:
    using CallHandler = std::function<std::string(const std::string& message)>;
    using AsyncHandler = std::function<void(const std::string& message, Reply reply)>;

    virtual ~NativeHost() = default;

    /// Answers the synchronous `tag` on the caller's thread (the framework's main thread).
    virtual void RegisterCall(std::string tag, CallHandler handler) = 0;
    /// Answers `tag` when it comes as an asynchronous request: the handler runs on a worker
    /// thread with the request's message and must call `reply` exactly once.
    virtual void RegisterAsyncCall(std::string tag, AsyncHandler handler) = 0;
    virtual void Unregister(std::string_view tag) = 0;

    /// Delivers an event to the framework (its callCpp), from any thread. Dropped, with a log
    /// line, before the framework's bridge has called initialize.
    virtual void Send(const std::string& tag, const std::string& message) = 0;
    /// Runs `work` on the native user-interface thread after `delaySeconds`.
    virtual void Post(std::function<void()> work, double delaySeconds = 0) = 0;
    /// Runs blocking `work` on a worker thread.
    virtual void RunInBackground(std::function<void()> work) = 0;

    /// The device's stable identifier, kept in the data folder. Any thread; may touch the disk.
    virtual std::string DeviceId() = 0;
};

/// One native plug-in. The native half makes it when the framework's plug-in manager calls
/// addPlugin with its name and drops it at removePlugin (or when the half is uninstalled).
class NativePlugin {
public:
    virtual ~NativePlugin() = default;
    /// Registers the plug-in's tags; called on the framework's main thread inside addPlugin.
    virtual void Attach(NativeHost& host) = 0;
    /// Unregisters them; called inside removePlugin or Uninstall.
    virtual void Detach(NativeHost& host) = 0;
};

using NativePluginFactory = std::function<std::unique_ptr<NativePlugin>()>;

}  // namespace Host::Native
