// The launcher's start of the framework against the desktop native half.
#include <gtest/gtest.h>

#include "Runtime/Services/Platform.h"
#include "host/core/GameObject.h"
#include "Runtime/Services/PluginManager.h"
#include "host/native/DesktopNativeHalf.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

using Host::Native::DesktopNativeHalf;

// The native half is installed through static calls, so it outlives the test object. Uninstalling
// it here, even after a failed ASSERT, lets the next test start without one, which the last test
// in this group asserts before it does anything else.
class StartUpTest : public Testing::RuntimeFixture {
protected:
    void TearDown() override { DesktopNativeHalf::Uninstall(); }
};

TEST_F(StartUpTest, InitializePluginsBringsUpTheFrameworkAndEveryDeviceQueryIsAnswered) {
    DesktopNativeHalf::Install();
    Host::LogCapture log;
    PluginManager::InitializePlugins();
    // The whole journal is compared, so a missing call, an extra one or a changed order fails: the
    // activity comes first, then the plugins with their version, then the bridge, then the thread
    // part.
    EXPECT_EQ(DesktopNativeHalf::Journal(),
              (std::vector<std::string>{"setActivity", "initializePlugins 2.10.3", "bridge.initialize",
                                        "thread.initialize"}));
    PluginManager::GetLogger()->Debug("up");
    EXPECT_EQ(log.Count("Plexo: up"), 1) << "the framework's logger carries the tag Plexo";
    ASSERT_NE(PluginManager::GetBridge(), nullptr);
    // The dispatcher is looked up by its object name, and it has to sit in the persistent scene
    // rather than in an ordinary one.
    auto* dispatcher = driver_.runtime().Find("Plexo Main Thread Dispatcher");
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher->scene(), driver_.runtime().PersistentScene());

    EXPECT_TRUE(Platform::IsApplicationInstalled("com.ironvale.game"));
    EXPECT_EQ(Platform::GetApplicationId(), "com.ironvale.game");
    EXPECT_EQ(Platform::GetApplicationName(), "Ironvale");
    EXPECT_EQ(Platform::GetVersionName(), IRONVALE_VERSION);
    EXPECT_FALSE(Platform::GetVersionCode().empty());
    EXPECT_FALSE(Platform::IsInstantApp());
    EXPECT_FALSE(Platform::IsTablet());
    EXPECT_FLOAT_EQ(Platform::GetDensity(), 1.0f);
    EXPECT_EQ(Platform::GetViewSize(), std::make_pair(1280, 720));
    EXPECT_EQ(Platform::GetScreenSize(), std::make_pair(1280, 720));
    EXPECT_EQ(Platform::GetSafeInset(), SafeInset{});
    EXPECT_FALSE(Platform::SendMail("a@b", "s", "b"));

    // These three answers may arrive frames later. All are started first, then the driver is
    // stepped until the last has completed, and only then are the results read.
    Host::Task<std::string> id = Platform::GetDeviceId();
    Host::Task<InstallReferrer> referrer = Platform::GetInstallReferrer();
    Host::Task<bool> offline = Platform::TestConnection("127.0.0.1:1", 5.0f);  // nothing listens on port 1
    ASSERT_TRUE(StepUntil([&] { return id.IsCompleted() && referrer.IsCompleted() && offline.IsCompleted(); }));
    EXPECT_EQ(id.Result().size(), 32u);
    EXPECT_EQ(referrer.Result(), InstallReferrer{});
    EXPECT_FALSE(offline.Result());
    EXPECT_EQ(Platform::RequestTrackingAuthorization().Result(), AuthorizationStatus::Other);
    // Checked last, so that it covers the tags sent by start-up and by every query above.
    EXPECT_EQ(log.Count("no native handler"), 0) << "every tag the framework sent had an answer";
}

TEST_F(StartUpTest, TheDeviceIdIsTheSameOnTheNextLaunch) {
    DesktopNativeHalf::Install();
    PluginManager::InitializePlugins();
    Host::Task<std::string> first = Platform::GetDeviceId();
    ASSERT_TRUE(StepUntil([&] { return first.IsCompleted(); }));

    // Nothing is uninstalled in between, so a second Install has to work over an existing half.
    DesktopNativeHalf::Install();  // a new process: a new native half over the same data folder
    PluginManager::InitializePlugins();
    Host::Task<std::string> second = Platform::GetDeviceId();
    ASSERT_TRUE(StepUntil([&] { return second.IsCompleted(); }));
    EXPECT_EQ(second.Result(), first.Result());
}

TEST_F(StartUpTest, WithoutANativeHalfTheDesktopOneIsLoaded) {
    // Guards the premise: with a half already installed, the test would pass without
    // InitializePlugins loading anything.
    ASSERT_FALSE(DesktopNativeHalf::IsInstalled());
    PluginManager::InitializePlugins();
    EXPECT_TRUE(DesktopNativeHalf::IsInstalled());
    EXPECT_EQ(DesktopNativeHalf::Journal().front(), "setActivity");
    EXPECT_EQ(Platform::GetApplicationName(), "Ironvale");
}

}  // namespace
}  // namespace Plexo
