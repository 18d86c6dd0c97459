#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "host/native/Interop.h"
#include "host/task/Task.h"

namespace Plexo {

/// Handles the messages that arrive under one tag.
using MessageHandler = std::function<void(const std::string& message)>;

/// The one channel of tagged text messages to the native half.
class IMessageBridge {
public:
    virtual ~IMessageBridge() = default;
    /// Throws std::invalid_argument "Failed to register handler: <tag>" when the tag has one.
    virtual void RegisterHandler(MessageHandler handler, const std::string& tag) = 0;
    /// Throws std::invalid_argument "Failed to deregister handler: <tag>" when the tag has none.
    virtual void DeregisterHandler(const std::string& tag) = 0;
    /// Asks the native half and returns its answer unchanged; blocks the caller until it answers.
    virtual std::string Call(const std::string& tag, const std::string& message) = 0;
    /// Asks the native half for an answer that comes later under a fresh callback tag.
    virtual Host::Task<std::string> CallAsync(const std::string& tag, const std::string& message) = 0;
};

namespace Internal {

struct IncomingSlot;

/// The platform side of the bridge.
class IMessageBridgeImpl {
public:
    virtual ~IMessageBridgeImpl() = default;
    virtual std::string Call(const std::string& tag, const std::string& message) = 0;
};

/// Over the native class "com.plexo.internal.CorvaneMessageBridge": the constructor calls its
/// initialize with a callback object implementing "com.plexo.internal.CorvaneMessageBridge$Callback",
/// whose callCpp(tag, message) the native half calls on any thread; each pair goes through
/// Thread::RunOnLibraryThread to `callCpp` on the library thread. A failure there (no handler for
/// the tag, a handler that throws) is written to the log and the pair dropped.
class MessageBridgeImplNative final : public IMessageBridgeImpl {
public:
    using CallCpp = std::function<void(const std::string& tag, const std::string& message)>;

    explicit MessageBridgeImplNative(CallCpp callCpp);
    ~MessageBridgeImplNative() override;

    std::string Call(const std::string& tag, const std::string& message) override;

private:
    std::shared_ptr<Host::Native::NativeClass> _clazz;
    // Where the callback object delivers; emptied by the destructor.
    std::shared_ptr<IncomingSlot> _incoming;
};

/// Without a native half: every Call answers the empty text and nothing ever arrives.
class MessageBridgeImplEditor final : public IMessageBridgeImpl {
public:
    std::string Call(const std::string&, const std::string&) override { return {}; }
};

/// The framework's bridge. Exactly one exists in the game, made by the plug-in manager at start-up.
///
/// CallAsync sends the compact JSON envelope {"callback_tag": <tag><n>, "message": <message>},
/// where n counts every asynchronous request of this bridge from 0, after registering a one-shot
/// handler for the callback tag; the answer completes the task inline on the library thread,
/// inside the delivery of the incoming message. There is no time-out: callers that need a bound
/// race the task against a timer. Library thread only (incoming pairs are moved there first).
class MessageBridge final : public IMessageBridge {
public:
    /// Over the native half.
    MessageBridge();
    /// Over another platform side (the editor one, a test's fake).
    explicit MessageBridge(std::unique_ptr<IMessageBridgeImpl> impl);

    void RegisterHandler(MessageHandler handler, const std::string& tag) override;
    void DeregisterHandler(const std::string& tag) override;
    std::string Call(const std::string& tag, const std::string& message) override;
    Host::Task<std::string> CallAsync(const std::string& tag, const std::string& message) override;

    /// The handler of `tag`, or an empty one.
    MessageHandler FindHandler(const std::string& tag) const;
    /// Delivers one incoming pair to its handler; throws std::invalid_argument
    /// "Failed to call handler: <tag>" when the tag has none.
    void CallCpp(const std::string& tag, const std::string& message);

private:
    int _callbackCounter = 0;
    std::map<std::string, MessageHandler> _handlers;
    std::unique_ptr<IMessageBridgeImpl> _impl;
};

}  // namespace Internal
}  // namespace Plexo
