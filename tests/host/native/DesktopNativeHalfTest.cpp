/*
 * Drives the desktop native half through its text interface: a class is found by name, and a
 * static method is called with a tag and a message. A synchronous call returns its answer at once.
 * An asynchronous one returns an empty string and answers later, from a native thread, through the
 * callback given to initialize, so initialize must come first and a test must wait before it reads
 * the answer. Install makes the classes available and Uninstall withdraws them, so the tests look
 * the bridge up again after a new Install.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/render/Screen.h"
#include "host/json/Json.h"
#include "host/native/AttributionPlugins.h"
#include "host/native/DeviceId.h"
#include "host/native/DevicePlatform.h"
#include "host/native/NativeTestSupport.h"

namespace Host::Native {
namespace {

using Testing::LoopbackListener;
using Testing::NativeHalfFixture;
using Testing::RecordingCallback;

// Builds the text of an asynchronous request: the tag to answer to, and the message as a string. A
// message that is itself JSON is therefore escaped, not nested as an object.
std::string Envelope(const std::string& callbackTag, const std::string& message) {
    Json::OrderedJson j;
    j["callback_tag"] = callbackTag;
    j["message"] = message;
    return Json::Dump(j);
}

class DesktopNativeHalfTest : public NativeHalfFixture {
protected:
    /// Sends an asynchronous request and waits for its one callCpp; returns (tag, answer).
    std::pair<std::string, std::string> CallAsync(const std::string& tag, const std::string& message) {
        // A new callback for each request, so that an answer to an earlier one cannot be mistaken
        // for this one.
        auto callback = std::make_shared<RecordingCallback>();
        bridge_->CallStatic("initialize", {ObjectRef(callback)});
        // The callback tag is the request tag with a 0 added. An answer sent under the request tag
        // itself would be noticed.
        EXPECT_EQ(Call(tag, Envelope(tag + "0", message)), "");
        auto calls = callback->WaitFor(1);
        // No call arrived in time. The empty pair makes the caller's comparison with a real tag or
        // answer fail, instead of reading from an empty list.
        if (calls.empty()) return {};
        EXPECT_EQ(calls[0].method, "callCpp");
        EXPECT_NE(calls[0].thread, std::this_thread::get_id()) << "answers come from a native thread";
        return {std::get<std::string>(calls[0].args[0]), std::get<std::string>(calls[0].args[1])};
    }
};

// Answers are text whatever they stand for: "true", "1" or compact JSON. They are compared
// character by character, so the order of the members counts too.
TEST_F(DesktopNativeHalfTest, AnswersEverySynchronousDeviceQueryWithThisBuildsValues) {
    const struct {
        const char* tag;
        const char* message;
        std::string answer;
    } cases[] = {
        {"Platform_isApplicationInstalled", "com.ironvale.game", "true"},
        {"Platform_isApplicationInstalled", "com.example.other", "false"},
        {"Platform_openApplication", "com.example.other", "false"},
        {"Platform_getApplicationId", "", "com.ironvale.game"},
        {"Platform_getApplicationName", "", "Ironvale"},
        {"Platform_getVersionName", "", IRONVALE_VERSION},
        {"Platform_getVersionCode", "", DevicePlatform::VersionCode(IRONVALE_VERSION)},
        {"Platform_isInstantApp", "", "false"},
        {"Platform_isTablet", "", "false"},
        {"Platform_getDensity", "", "1"},
        {"Platform_getViewSize", "", R"({"width":1280,"height":720})"},
        {"Platform_getScreenSize", "", R"({"width":1280,"height":720})"},
        {"Platform_getSafeInset", "", R"({"left":0,"right":0,"top":0,"bottom":0})"},
        {"Platform_sendMail", R"({"recipient":"a","subject":"b","body":"c"})", "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(c.tag, c.message), c.answer) << c.tag << " " << c.message;
}

// A source set through SetDisplaySource is asked first, and nullptr hands the answers back to the
// engine's screen. The insets in DisplayInfo stand in the order left, right, top, bottom. A dpi of
// 192 on the engine's screen is answered as a density of 2.
TEST_F(DesktopNativeHalfTest, ScreenAnswersFollowTheWindow) {
    DesktopNativeHalf::SetDisplaySource([] { return DisplayInfo{1920, 1080, 2.5f, 10, 20, 30, 40}; });
    EXPECT_EQ(Call("Platform_getViewSize"), R"({"width":1920,"height":1080})");
    EXPECT_EQ(Call("Platform_getScreenSize"), R"({"width":1920,"height":1080})");
    EXPECT_EQ(Call("Platform_getDensity"), "2.5");
    EXPECT_EQ(Call("Platform_getSafeInset"), R"({"left":10,"right":20,"top":30,"bottom":40})");
    DesktopNativeHalf::SetDisplaySource(nullptr);
    Render::Screen::SetSize(1600, 900);
    Render::Screen::SetDpi(192);
    Render::Screen::SetSafeAreaInsets(8, 4, 2, 6);
    EXPECT_EQ(Call("Platform_getViewSize"), R"({"width":1600,"height":900})") << "by default, the engine's screen";
    EXPECT_EQ(Call("Platform_getDensity"), "2");
    EXPECT_EQ(Call("Platform_getSafeInset"), R"({"left":8,"right":4,"top":2,"bottom":6})");
    // The screen is static state, and other tests expect its usual 1280 by 720.
    Render::Screen::Reset();
    // A source that reports nonsense density still gives the framework a number.
    DesktopNativeHalf::SetDisplaySource([] { return DisplayInfo{800, 600, 0.0f}; });
    EXPECT_EQ(Call("Platform_getDensity"), "1");
}

// Minor and patch take two digits each: 2.10.3 gives 2 * 10000 + 10 * 100 + 3 = 21003. Missing
// parts count as 0, so "3" gives 30000. Text without numbers gives 0, and so does a minor of 100,
// which would not fit its two digits.
TEST(DevicePlatformTest, VersionCodeFromTheVersionName) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.0.0", "10000"}, {"2.10.3", "21003"}, {"0.0.7", "7"}, {"3", "30000"}, {"x.y", "0"}, {"1.100.0", "0"},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(DevicePlatform::VersionCode(name), code) << name;
}

TEST_F(DesktopNativeHalfTest, DeviceIdIsAnsweredFromAWorkerAndStaysAcrossInstalls) {
    auto [tag, id] = CallAsync("Platform_getDeviceId", "");
    EXPECT_EQ(tag, "Platform_getDeviceId0");
    EXPECT_TRUE(DeviceIdStore::IsValid(id)) << id;

    DesktopNativeHalf::Uninstall();
    DesktopNativeHalf::Install();
    // The class object found earlier belongs to the installation just removed, so the bridge is
    // looked up again.
    bridge_ = Interop::FindClass("com.plexo.internal.CorvaneMessageBridge");
    EXPECT_EQ(CallAsync("Platform_getDeviceId", "").second, id);
}

TEST(DeviceIdStoreTest, AFileThatHoldsNoIdIsReplacedAndTheNewIdKept) {
    Host::Testing::TempDir dir;
    std::ofstream(dir / "device_id") << "not an id\n";
    LogCapture log;
    const std::string id = DeviceIdStore(dir.Path()).Get();
    EXPECT_TRUE(DeviceIdStore::IsValid(id));
    EXPECT_EQ(log.Count("does not hold a device id"), 1);
    // A second store over the same folder shows that the new id was written to disk and not merely
    // held by the first object.
    EXPECT_EQ(DeviceIdStore(dir.Path()).Get(), id);
}

// Both listeners are on this machine, so no outside network is needed. An empty or missing host
// name, and a request that is not JSON, are answered "false" like a failed connection, so the
// waiting side still gets its callback.
TEST_F(DesktopNativeHalfTest, ConnectivityIsARealConnectionAttempt) {
    LoopbackListener open;
    LoopbackListener closed;
    // The number is taken while the listener still holds the port; after Close, nothing of this
    // test listens there.
    const int closedPort = closed.Port();
    closed.Close();
    const struct {
        std::string request;
        const char* answer;
    } cases[] = {
        {R"({"host_name":"127.0.0.1:)" + std::to_string(open.Port()) + R"(","time_out":2})", "true"},
        {R"({"host_name":"127.0.0.1:)" + std::to_string(closedPort) + R"(","time_out":2})", "false"},
        {R"({"host_name":"","time_out":0.2})", "false"},
        {R"({"time_out":0.2})", "false"},
        {"not json", "false"},
    };
    LogCapture log;
    for (const auto& c : cases) EXPECT_EQ(CallAsync("Platform_testConnection", c.request).second, c.answer) << c.request;
}

TEST_F(DesktopNativeHalfTest, InstallReferrerComesFromTheOptions) {
    DesktopNativeHalf::Options options;
    options.installReferrer = "utm_source=a&utm_medium=b";
    // Installs again over the fixture's own installation, this time with the options.
    DesktopNativeHalf::Install(options);
    bridge_ = Interop::FindClass("com.plexo.internal.CorvaneMessageBridge");
    EXPECT_EQ(CallAsync("Platform_getInstallReferrer", "").second, "utm_source=a&utm_medium=b");
}

TEST_F(DesktopNativeHalfTest, UnknownTagsAreAnsweredEmptyAndLoggedOnce) {
    LogCapture log;
    EXPECT_EQ(Call("Nobody_knows"), "");
    EXPECT_EQ(Call("Nobody_knows", "again"), "");
    // Two calls give one line, so a tag that is asked for over and over does not fill the log.
    EXPECT_EQ(log.Count("no native handler for 'Nobody_knows'"), 1);

    // An asynchronous request nobody handles still ends: its callback brings the empty text.
    auto [tag, answer] = CallAsync("Nobody_async", "x");
    EXPECT_EQ(tag, "Nobody_async0");
    EXPECT_EQ(answer, "");
}

// The five bad envelopes are empty text, an array, a callback tag that is a number, a missing
// callback tag and JSON that is cut off. Without a usable callback tag there is nowhere to send an
// answer. The call returns the same empty text as for a good request, so the log line is the only
// sign of the fault.
TEST_F(DesktopNativeHalfTest, MalformedAsynchronousEnvelopesAreDroppedWithALogLine) {
    auto callback = std::make_shared<RecordingCallback>();
    bridge_->CallStatic("initialize", {ObjectRef(callback)});
    LogCapture log;
    for (const char* bad : {"", "[]", R"({"callback_tag":1,"message":""})", R"({"message":""})", "{\"callback_tag\""})
        EXPECT_EQ(Call("Platform_getDeviceId", bad), "") << bad;
    EXPECT_EQ(log.Count("malformed asynchronous request"), 5);
    // Nothing was answered: a later good request gets the first callback.
    EXPECT_EQ(Call("Platform_getDeviceId", Envelope("cb", "")), "");
    auto calls = callback->WaitFor(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<std::string>(calls[0].args[0]), "cb");
}

TEST_F(DesktopNativeHalfTest, ThreadClassRunsCallbacksOnItsOwnThread) {
    auto threads = Interop::FindClass("com.plexo.internal.CorvaneThread");
    auto callback = std::make_shared<RecordingCallback>();
    threads->CallStatic("initialize", {ObjectRef(callback)});

    // The test's thread is not the main one here: the class counts its own thread as main and runs
    // the callbacks there.
    EXPECT_FALSE(AsBool(threads->CallStatic("isMainThread", {}), "isMainThread"));
    EXPECT_TRUE(AsBool(threads->CallStatic("runOnMainThread", {}), "runOnMainThread"));
    // The number 7 comes back as the callback's argument, so the caller can tell which delayed
    // request has come due.
    threads->CallStatic("runOnMainThreadDelayed", {int32_t(7), 0.01f});
    auto calls = callback->WaitFor(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "runOnMainThreadCallback");
    EXPECT_EQ(calls[1].method, "runOnMainThreadDelayedCallback");
    EXPECT_EQ(std::get<int32_t>(calls[1].args[0]), 7);
    // Both callbacks ran on one and the same thread, and the next line shows that it is not the
    // caller's.
    EXPECT_EQ(calls[0].thread, calls[1].thread);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

// Uses two separate records: the journal keeps the start-up steps in order, and
// AttributionRecorder keeps the calls that reached the plug-in.
TEST_F(DesktopNativeHalfTest, PluginManagerKeepsTheStartUpJournalAndMakesPlugins) {
    auto manager = Interop::FindClass("com.plexo.internal.CorvanePluginManager");
    auto player = Interop::FindClass("com.ironvale.host.Player");
    ObjectRef activity = AsObject(player->GetStaticField("currentActivity"), "currentActivity");
    ASSERT_TRUE(activity);
    manager->CallStatic("setActivity", {activity});
    manager->CallStatic("initializePlugins", {std::string("2.10.3")});
    bridge_->CallStatic("initialize", {ObjectRef(std::make_shared<RecordingCallback>())});
    Interop::FindClass("com.plexo.internal.CorvaneThread")
        ->CallStatic("initialize", {ObjectRef(std::make_shared<RecordingCallback>())});
    EXPECT_EQ(AsObject(manager->CallStatic("getActivity", {}), "getActivity"), activity);

    // The recorder is static, so calls recorded earlier would spoil the count below.
    AttributionRecorder::Clear();
    EXPECT_EQ(Call("AppsFlyerBridgeStartTracking"), "") << "not yet added";
    manager->CallStatic("addPlugin", {std::string("AppsFlyer")});
    Call("AppsFlyerBridgeSetDebugEnabled", "true");
    const std::string id = Call("AppsFlyerBridgeGetDeviceId");
    EXPECT_TRUE(DeviceIdStore::IsValid(id));
    manager->CallStatic("removePlugin", {std::string("AppsFlyer")});
    Call("AppsFlyerBridgeSetStopTracking", "true");

    const auto calls = AttributionRecorder::Calls();
    ASSERT_EQ(calls.size(), 2u) << "calls before addPlugin and after removePlugin reach no plug-in";
    EXPECT_EQ(calls[0].tag, "AppsFlyerBridgeSetDebugEnabled");
    EXPECT_EQ(calls[0].message, "true");
    EXPECT_EQ(calls[1].tag, "AppsFlyerBridgeGetDeviceId");

    // A step with a text argument is written with that text after a space. getActivity and the
    // tagged calls leave no entry.
    EXPECT_EQ(DesktopNativeHalf::Journal(),
              (std::vector<std::string>{"setActivity", "initializePlugins 2.10.3", "bridge.initialize",
                                        "thread.initialize", "addPlugin AppsFlyer", "removePlugin AppsFlyer"}));
}

TEST_F(DesktopNativeHalfTest, PluginsComeInThroughTheSeamAndSendEventsFromAnyThread) {
    // A small plug-in that answers "sent" to its caller at once and sends the real event later
    // from a background task.
    class Pinger final : public NativePlugin {
    public:
        void Attach(NativeHost& host) override {
            host.RegisterCall("PingerPing", [&host](const std::string& message) {
                // The message is copied because the caller's string may be gone when the task
                // runs. The host is held by reference, so it has to outlive the tasks given to it.
                host.RunInBackground([&host, message] { host.Send("PingerPong", message + "!"); });
                return std::string("sent");
            });
        }
        // Takes back the tag that Attach registered, so that no call can reach the handler once
        // the plug-in is detached.
        void Detach(NativeHost& host) override { host.Unregister("PingerPing"); }
    };
    // Registers a factory under a name; the addPlugin call further down is what brings the plug-in
    // in.
    DesktopNativeHalf::RegisterPlugin("Pinger", [] { return std::make_unique<Pinger>(); });
    auto callback = std::make_shared<RecordingCallback>();
    // The event is delivered through this callback, so it has to be in place before the ping.
    bridge_->CallStatic("initialize", {ObjectRef(callback)});
    auto manager = Interop::FindClass("com.plexo.internal.CorvanePluginManager");

    LogCapture log;
    manager->CallStatic("addPlugin", {std::string("NoSuchPlugin")});
    // An unknown plug-in name is logged and does not throw, unlike an unknown class or method.
    EXPECT_EQ(log.Count("no desktop plug-in named 'NoSuchPlugin'"), 1);

    manager->CallStatic("addPlugin", {std::string("Pinger")});
    EXPECT_EQ(Call("PingerPing", "hi"), "sent");
    auto calls = callback->WaitFor(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<std::string>(calls[0].args[0]), "PingerPong");
    EXPECT_EQ(std::get<std::string>(calls[0].args[1]), "hi!");
}

// On a class that was found, an unknown method, a missing argument, an argument of the wrong type
// and an unknown static field raise the same exception as a class that does not exist. There is no
// fixture here, so the test installs and uninstalls the native half itself.
TEST(InteropTest, MissingClassesMethodsAndArgumentsRaiseNativeExceptions) {
    EXPECT_THROW(Interop::FindClass("com.example.Missing"), NativeException);
    Host::Testing::TempDir dir;
    // Set before Install, so that the native half finds the temporary data folder from the start.
    Paths::SetDataDir(dir.Path());
    DesktopNativeHalf::Install();
    auto bridge = Interop::FindClass("com.plexo.internal.CorvaneMessageBridge");
    EXPECT_THROW(bridge->CallStatic("nope", {}), NativeException);
    EXPECT_THROW(bridge->CallStatic("call", {std::string("tag")}), NativeException);
    EXPECT_THROW(bridge->CallStatic("call", {int32_t(1), std::string("m")}), NativeException);
    EXPECT_THROW(bridge->GetStaticField("x"), NativeException);
    DesktopNativeHalf::Uninstall();
    EXPECT_FALSE(Interop::HasClass("com.plexo.internal.CorvaneMessageBridge"));
    // Put back while dir still exists, so that the path does not outlast the object that owns the
    // folder.
    Paths::SetDataDir({});
}

}  // namespace
}  // namespace Host::Native
