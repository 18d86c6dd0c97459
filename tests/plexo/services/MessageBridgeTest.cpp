/*
 * Exercises the bridge that carries tagged text messages between the program and its native side.
 * Most tests put a scripted native half under the bridge, read what it was sent and play the
 * answers back through CallCpp. An asynchronous call registers a one-shot handler under a numbered
 * callback tag, wraps the message in a JSON envelope and completes its task when an answer comes
 * under that tag. The last tests use the editor implementation and the desktop native half, where
 * background answers need frames to be stepped before they arrive.
 */
#include "Runtime/Services/MessageBridge.h"

#include <gtest/gtest.h>

#include "host/json/Json.h"
#include "host/native/NativeHost.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

using Internal::MessageBridge;
using Testing::ScriptedBridgeImpl;

struct Envelope {
    std::string callbackTag;
    std::string message;
};

// Unpacks a sent envelope and checks its shape on the way: exactly two fields, both strings. A
// missing field makes at() throw, which fails the calling test.
Envelope Read(const std::string& text) {
    const auto json = Host::Json::Parse(text);
    EXPECT_EQ(json.size(), 2u);
    EXPECT_EQ(json.begin().key(), "callback_tag") << "callback_tag comes first";
    return {json.at("callback_tag").get<std::string>(), json.at("message").get<std::string>()};
}

class MessageBridgeTest : public ::testing::Test {
protected:
    MessageBridgeTest() {
        auto impl = std::make_unique<ScriptedBridgeImpl>();
        // The pointer has to be taken before the move. The bridge owns the implementation from
        // then on, so native_ is usable only while bridge_ lives.
        native_ = impl.get();
        bridge_ = std::make_unique<MessageBridge>(std::move(impl));
    }

    ScriptedBridgeImpl* native_;
    std::unique_ptr<MessageBridge> bridge_;
};

TEST_F(MessageBridgeTest, CallbackTagsCountAcrossTagsAndAnswersMayComeInAnyOrder) {
    Host::Task<std::string> a = bridge_->CallAsync("Alpha", "x");
    Host::Task<std::string> b = bridge_->CallAsync("Beta", "y");
    Host::Task<std::string> c = bridge_->CallAsync("Alpha", "z");
    ASSERT_EQ(native_->sent.size(), 3u);
    // One counter serves all tags: the second Alpha request gets number 2, not 1, because Beta
    // took 1 in between.
    const std::pair<const char*, const char*> expected[] = {{"Alpha0", "x"}, {"Beta1", "y"}, {"Alpha2", "z"}};
    for (size_t i = 0; i < 3; ++i) {
        const Envelope e = Read(native_->sent[i].message);
        EXPECT_EQ(e.callbackTag, expected[i].first);
        EXPECT_EQ(e.message, expected[i].second);
    }
    EXPECT_EQ(native_->sent[1].tag, "Beta") << "the envelope travels under the request's own tag";

    // Answers come back as third, first, second. The callback tag alone decides which task
    // completes, so b stays open while its neighbours finish.
    bridge_->CallCpp("Alpha2", "third");
    bridge_->CallCpp("Alpha0", "first");
    EXPECT_EQ(c.Result(), "third");
    EXPECT_EQ(a.Result(), "first");
    EXPECT_FALSE(b.IsCompleted());
    bridge_->CallCpp("Beta1", "second");
    EXPECT_EQ(b.Result(), "second");
}

TEST_F(MessageBridgeTest, ASecondAnswerUnderACompletedCallbackTagFails) {
    Host::Task<std::string> a = bridge_->CallAsync("Alpha", "");
    bridge_->CallCpp("Alpha0", "once");
    EXPECT_EQ(a.Result(), "once");
    // The first answer used up the handler, so a repeat is an error for the caller and must not
    // alter the stored result.
    try {
        bridge_->CallCpp("Alpha0", "twice");
        FAIL() << "no handler is left";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Failed to call handler: Alpha0");
    }
    EXPECT_EQ(a.Result(), "once");
}

TEST_F(MessageBridgeTest, HandlerRegistrationFailuresCarryTheirFixedTexts) {
    // Occupies the tag so that the first case below collides with it.
    bridge_->RegisterHandler([](const std::string&) {}, "Tag");
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { bridge_->RegisterHandler([](const std::string&) {}, "Tag"); }, "Failed to register handler: Tag"},
        {[&] { bridge_->DeregisterHandler("Never"); }, "Failed to deregister handler: Never"},
        {[&] { bridge_->CallCpp("Never", ""); }, "Failed to call handler: Never"},
    };
    for (const auto& [call, text] : cases) {
        try {
            call();
            ADD_FAILURE() << "no failure for " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), text);
        }
    }
    // The refused duplicate must leave the first registration in place, otherwise this
    // deregistration would throw.
    bridge_->DeregisterHandler("Tag");
    EXPECT_FALSE(bridge_->FindHandler("Tag"));
}

TEST_F(MessageBridgeTest, AFailedCallbackRegistrationSendsNothingAndStillAdvancesTheCounter) {
    // Takes the very name the first request will build, "Tag" plus counter 0. The request then
    // fails at registration, before anything is sent, and the next one uses number 1.
    bridge_->RegisterHandler([](const std::string&) {}, "Tag0");
    EXPECT_THROW(bridge_->CallAsync("Tag", "m"), std::invalid_argument);
    EXPECT_TRUE(native_->sent.empty());
    bridge_->CallAsync("Tag", "m");
    ASSERT_EQ(native_->sent.size(), 1u);
    EXPECT_EQ(Read(native_->sent[0].message).callbackTag, "Tag1");
}

TEST_F(MessageBridgeTest, AnAnswerDeliveredWhileTheRequestIsStillGoingOutIsNotLost) {
    // Answers from inside the outgoing call, before CallAsync has returned its task. This works
    // only if the handler is registered before the message is sent.
    native_->onCall = [&](const std::string&, const std::string& message) {
        bridge_->CallCpp(Read(message).callbackTag, "early");
    };
    Host::Task<std::string> task = bridge_->CallAsync("Quick", "");
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), "early");
}

TEST_F(MessageBridgeTest, MessagesTravelIntactInsideTheEnvelope) {
    // Covers what JSON has to escape or could mistake for structure: quotes, backslashes, line
    // breaks and tabs, nested JSON, UTF-8 bytes and an empty text.
    const std::string messages[] = {
        R"(she said "hi")", R"(C:\path\to)", "two\nlines\ttab", R"({"nested":"json","n":[1,2]})", "caf\xc3\xa9 \xe2\x9c\x93", "",
    };
    for (const std::string& m : messages) {
        // These requests stay unanswered, so their handlers pile up in the bridge. Their callback
        // tags differ by number, which keeps the registrations from colliding.
        native_->sent.clear();
        bridge_->CallAsync("Echo", m);
        ASSERT_EQ(native_->sent.size(), 1u);
        EXPECT_EQ(Read(native_->sent[0].message).message, m);
    }
}

TEST(MessageBridgeEditorTest, CallsAnswerEmptyAndAsynchronousOnesNeverComplete) {
    MessageBridge bridge(std::make_unique<Internal::MessageBridgeImplEditor>());
    EXPECT_EQ(bridge.Call("Anything", "x"), "");
    EXPECT_FALSE(bridge.CallAsync("Anything", "x").IsCompleted());
}

class NativeMessageBridgeTest : public Testing::NativeFixture {};

TEST_F(NativeMessageBridgeTest, AnswersFromNativeThreadsArriveOnTheMainThreadAtTheNextFrame) {
    MessageBridge bridge;
    // The answer is handed over during a frame, so the task can complete only while StepUntil
    // below runs frames. The synchronous call in between returns its answer directly.
    Host::Task<std::string> id = bridge.CallAsync("Platform_getDeviceId", "");
    EXPECT_EQ(bridge.Call("Platform_getApplicationName", ""), "Ironvale");
    ASSERT_TRUE(StepUntil([&] { return id.IsCompleted(); }));
    EXPECT_EQ(id.Result().size(), 32u);
    // A new bridge counts from 0, hence the tag ending in 0 for its first asynchronous request.
    EXPECT_FALSE(bridge.FindHandler("Platform_getDeviceId0")) << "the one-shot handler removed itself";
}

TEST_F(NativeMessageBridgeTest, EventsForTagsNobodyHandlesAreLoggedAndDropped) {
    // A plug-in that fires one event nobody handles from a background thread and one from the
    // calling thread, to cover both delivery paths.
    class Stray final : public Host::Native::NativePlugin {
    public:
        void Attach(Host::Native::NativeHost& host) override {
            host.RegisterCall("StrayFire", [&host](const std::string&) {
                host.RunInBackground([&host] { host.Send("StrayEvent", "lost"); });
                host.Send("StrayEvent", "now");  // on the main thread: delivered inside the call
                return std::string();
            });
        }
        void Detach(Host::Native::NativeHost& host) override { host.Unregister("StrayFire"); }
    };
    // The factory has to be known by name before addPlugin asks for it. Attaching the plug-in then
    // makes StrayFire callable.
    Host::Native::DesktopNativeHalf::RegisterPlugin("Stray", [] { return std::make_unique<Stray>(); });
    Host::Native::Interop::FindClass("com.plexo.internal.CorvanePluginManager")
        ->CallStatic("addPlugin", {std::string("Stray")});
    MessageBridge bridge;
    // The capture must exist before the call, because the first event is delivered and logged
    // inside it.
    Host::LogCapture log;
    EXPECT_NO_THROW(bridge.Call("StrayFire", ""));
    // Called directly, CallCpp throws this text. For an event sent by the native half it ends up
    // in the log instead, so the sender is not disturbed.
    EXPECT_EQ(log.Count("Failed to call handler: StrayEvent"), 1);
    // The second line comes from the background event, which waits for a frame.
    ASSERT_TRUE(StepUntil([&] { return log.Count("Failed to call handler: StrayEvent") == 2; }));
}

}  // namespace
}  // namespace Plexo
