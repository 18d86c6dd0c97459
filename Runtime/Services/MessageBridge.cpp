/*
 * Carries tagged text both ways between the framework and the native half. Outgoing calls pass
 * through the platform implementation and return its answer directly. Incoming pairs arrive at the
 * callback object, hop to the library thread, and reach the handler map through the shared slot.
 * CallAsync joins the two directions by registering a temporary handler under a numbered tag,
 * whose incoming message completes the task.
 */
#include "Runtime/Services/MessageBridge.h"

#include <stdexcept>

#include "Runtime/Services/Thread.h"
#include "host/core/Log.h"
#include "host/json/Json.h"

namespace Plexo::Internal {

/// Where incoming pairs go. Emptied when its bridge goes away, so a pair still queued for a
/// dropped bridge is logged instead of reaching freed memory. Read and written on the library
/// thread only (pairs are moved there before they are delivered).
struct IncomingSlot {
    MessageBridgeImplNative::CallCpp callCpp;
};

namespace {

constexpr const char* kBridgeClass = "com.plexo.internal.CorvaneMessageBridge";

void Deliver(const IncomingSlot& slot, const std::string& tag, const std::string& message) {
    try {
        // An empty slot takes the same path as a failing handler, so both end as one log line.
        if (!slot.callCpp) throw std::logic_error("the bridge is gone");
        slot.callCpp(tag, message);
    } catch (...) {
        Host::Log::Errorf("[MessageBridge] incoming '{}' dropped: {}", Host::Json::Excerpt(tag),
                          Host::Json::Excerpt(Host::Log::Describe(std::current_exception())));
    }
}

/// The object the native half calls back, from any of its threads.
class BridgeCallback final : public Host::Native::NativeObject {
public:
    explicit BridgeCallback(std::shared_ptr<IncomingSlot> slot) : slot_(std::move(slot)) {}

    std::string_view ClassName() const override { return "com.plexo.internal.CorvaneMessageBridge$Callback"; }

    Host::Native::Value Invoke(std::string_view method, const Host::Native::Args& args) override {
        if (method != "callCpp")
            throw Host::Native::NativeException(std::string(ClassName()) + " has no method " + std::string(method));
        std::string tag = Host::Native::ArgString(args, 0, method);
        std::string message = Host::Native::ArgString(args, 1, method);
        // The native caller gets its empty result without learning whether a handler accepted the
        // pair.
        Thread::RunOnLibraryThread([slot = slot_, tag = std::move(tag), message = std::move(message)] {
            Deliver(*slot, tag, message);
        });
        return {};
    }

private:
    std::shared_ptr<IncomingSlot> slot_;
};

}  // namespace

MessageBridgeImplNative::MessageBridgeImplNative(CallCpp callCpp)
    : _clazz(Host::Native::Interop::FindClass(kBridgeClass)), _incoming(std::make_shared<IncomingSlot>()) {
    // Filled before initialize runs, because from that call on the native half holds the callback
    // and may use it.
    _incoming->callCpp = std::move(callCpp);
    _clazz->CallStatic("initialize", {Host::Native::ObjectRef(std::make_shared<BridgeCallback>(_incoming))});
}

// The native side can keep the callback object longer than this bridge, so the slot they share is
// emptied rather than freed.
MessageBridgeImplNative::~MessageBridgeImplNative() { _incoming->callCpp = nullptr; }

std::string MessageBridgeImplNative::Call(const std::string& tag, const std::string& message) {
    return Host::Native::AsString(_clazz->CallStatic("call", {tag, message}), "CorvaneMessageBridge.call");
}

// Capturing this relies on _impl being the last member: it is built after the handler map and
// destroyed before it.
MessageBridge::MessageBridge()
    : _impl(std::make_unique<MessageBridgeImplNative>(
          [this](const std::string& tag, const std::string& message) { CallCpp(tag, message); })) {}

MessageBridge::MessageBridge(std::unique_ptr<IMessageBridgeImpl> impl) : _impl(std::move(impl)) {}

void MessageBridge::RegisterHandler(MessageHandler handler, const std::string& tag) {
    // A second handler is refused rather than replacing the first, so a tag must be deregistered
    // before reuse.
    if (_handlers.count(tag)) throw std::invalid_argument("Failed to register handler: " + tag);
    _handlers.emplace(tag, std::move(handler));
}

void MessageBridge::DeregisterHandler(const std::string& tag) {
    if (!_handlers.erase(tag)) throw std::invalid_argument("Failed to deregister handler: " + tag);
}

std::string MessageBridge::Call(const std::string& tag, const std::string& message) {
    return _impl->Call(tag, message);
}

// Not a coroutine, so a request that cannot be sent throws straight to the caller instead of
// failing the returned task.
Host::Task<std::string> MessageBridge::CallAsync(const std::string& tag, const std::string& message) {
    const int n = _callbackCounter++;
    // One counter serves all tags: a first request on "ads" waits under "ads0", and a following
    // one on "store" under "store1".
    const std::string callbackTag = tag + std::to_string(n);
    Host::TaskCompletionSource<std::string> source;
    // Registered before the request goes out: the native half may answer while `call` still runs.
    RegisterHandler(
        [this, callbackTag, source](const std::string& answer) mutable {
            // Removed before the result is set, because completing the task may run the waiting
            // code inline, and the tag is then already free.
            DeregisterHandler(callbackTag);
            source.TrySetResult(answer);
        },
        callbackTag);
    Host::Json::OrderedJson envelope;
    envelope["callback_tag"] = callbackTag;
    envelope["message"] = message;
    try {
        // The immediate return value is ignored; only a message under the callback tag completes
        // the task.
        Call(tag, Host::Json::Dump(envelope));
    } catch (...) {
        DeregisterHandler(callbackTag);  // nothing will ever answer a request that did not go out
        throw;
    }
    return source.Task();
}

MessageHandler MessageBridge::FindHandler(const std::string& tag) const {
    auto it = _handlers.find(tag);
    return it == _handlers.end() ? MessageHandler() : it->second;
}

void MessageBridge::CallCpp(const std::string& tag, const std::string& message) {
    // A copy of the handler is called, so one that deregisters itself, as those of CallAsync do,
    // does not destroy the function being run.
    MessageHandler handler = FindHandler(tag);
    if (!handler) throw std::invalid_argument("Failed to call handler: " + tag);
    handler(message);
}

}  // namespace Plexo::Internal
