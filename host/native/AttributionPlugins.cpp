/*
 * Answers the bridge calls of three advertising and attribution SDKs within the process, logging
 * each message and replying with a fixed string or one derived from the device id. The Make
 * functions differ only in their tag tables; RecordingPlugin turns a table into handlers at Attach
 * and removes them by name at Detach. Handlers append to one process-wide, bounded log, which
 * Calls copies and Clear empties under the same mutex.
 */
#include "host/native/AttributionPlugins.h"

#include <deque>
#include <mutex>

namespace Host::Native {
namespace {

struct RecorderState {
    std::mutex mutex;
    std::deque<RecordedCall> calls;
};

RecorderState& Recorder() {
    // Not deleted, so the mutex and deque outlast static destruction; the language makes the
    // first-use initialisation thread-safe.
    static RecorderState* state = new RecorderState();  // worker threads may record during exit
    return *state;
}

/// A plug-in whose tags all record their message; `answers` gives the reply of a tag.
class RecordingPlugin final : public NativePlugin {
public:
    struct Tag {
        std::string name;
        bool async = false;
        std::function<std::string(NativeHost&)> answer;  // empty: ""
    };

    RecordingPlugin(std::string name, std::vector<Tag> tags) : name_(std::move(name)), tags_(std::move(tags)) {}

    void Attach(NativeHost& host) override {
        NativeHost* h = &host;
        for (const Tag& tag : tags_) {
            // Captures copies of the plug-in name and tag, so the handler does not depend on this
            // object. The host is a raw pointer and must outlive the handler. Recording comes
            // first and releases its lock before the answer runs.
            auto answer = [plugin = name_, tag, h](const std::string& message) {
                AttributionRecorder::Record({plugin, tag.name, message});
                return tag.answer ? tag.answer(*h) : std::string();
            };
            // An async tag still computes its answer on the calling thread and invokes the reply
            // before the handler returns.
            if (tag.async)
                host.RegisterAsyncCall(tag.name,
                                       [answer](const std::string& message, Reply reply) { reply(answer(message)); });
            else
                host.RegisterCall(tag.name, answer);
        }
    }

    void Detach(NativeHost& host) override {
        for (const Tag& tag : tags_) host.Unregister(tag.name);
    }

private:
    std::string name_;
    std::vector<Tag> tags_;
};

std::string True(NativeHost&) { return "true"; }
std::string DeviceIdOf(NativeHost& host) { return host.DeviceId(); }

// An advertising identifier in the usual 8-4-4-4-12 form, stable per device.
std::string AdvertisingId(NativeHost& host) {
    const std::string id = host.DeviceId();
    // The slices below need 32 characters; a shorter id is returned unchanged. For example,
    // 0123456789abcdef0123456789abcdef becomes 01234567-89ab-cdef-0123-456789abcdef, and anything
    // after the 32nd character is dropped.
    if (id.size() < 32) return id;
    return id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" + id.substr(16, 4) + "-" +
           id.substr(20, 12);
}

}  // namespace

std::vector<RecordedCall> AttributionRecorder::Calls() {
    RecorderState& s = Recorder();
    std::lock_guard lock(s.mutex);
    // The copy, oldest call first, is complete before the lock is released, so callers can walk it
    // while other threads record.
    return {s.calls.begin(), s.calls.end()};
}

void AttributionRecorder::Clear() {
    RecorderState& s = Recorder();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
}

void AttributionRecorder::Record(RecordedCall call) {
    RecorderState& s = Recorder();
    std::lock_guard lock(s.mutex);
    // Appending before trimming from the front keeps the newest kCapacity calls; the brief excess
    // is hidden by the lock.
    s.calls.push_back(std::move(call));
    while (s.calls.size() > kCapacity) s.calls.pop_front();
}

std::unique_ptr<NativePlugin> MakeAdColonyPlugin() {
    return std::make_unique<RecordingPlugin>(
        "AdColony", std::vector<RecordingPlugin::Tag>{{"AdColonyBridgeInitialize", true, True}});
}

// Entries with {} have no answer function, so they reply with an empty string.
std::unique_ptr<NativePlugin> MakeAdjustPlugin() {
    return std::make_unique<RecordingPlugin>("Adjust", std::vector<RecordingPlugin::Tag>{
                                                           {"AdjustBridgeInitialize", false, {}},
                                                           {"AdjustBridgeSetEnabled", false, {}},
                                                           {"AdjustBridgeGetAdvertisingIdentifier", true, AdvertisingId},
                                                           {"AdjustBridgeGetDeviceIdentifier", false, DeviceIdOf},
                                                           {"AdjustBridgeSetPushToken", false, {}},
                                                           {"AdjustBridgeTrackEvent", false, {}},
                                                       });
}

std::unique_ptr<NativePlugin> MakeAppsFlyerPlugin() {
    return std::make_unique<RecordingPlugin>("AppsFlyer", std::vector<RecordingPlugin::Tag>{
                                                              {"AppsFlyerBridgeInitialize", false, {}},
                                                              {"AppsFlyerBridgeStartTracking", false, {}},
                                                              {"AppsFlyerBridgeGetDeviceId", false, DeviceIdOf},
                                                              {"AppsFlyerBridgeSetDebugEnabled", false, {}},
                                                              {"AppsFlyerBridgeSetStopTracking", false, {}},
                                                          });
}

}  // namespace Host::Native
