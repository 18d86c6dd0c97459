/*
 * Tests how plug-ins are registered, created, cached and destroyed, and what the native half is
 * told along the way. The desktop native half keeps a journal of the calls it receives, and most
 * tests compare that journal with the expected sequence. A probe plug-in registered here shows
 * when a factory runs and can be made to fail. CreatePlugin returns the cached object until that
 * object's Destroy calls the destroyer the manager gave it.
 */
#include "Runtime/Services/PluginManager.h"

#include <gtest/gtest.h>

#include "Runtime/Plugins/IAdjust.h"
#include "Runtime/Plugins/IAppsFlyer.h"
#include "Runtime/Services/Platform.h"
#include "host/native/DesktopNativeHalf.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

using Host::Native::DesktopNativeHalf;

// A plug-in interface of the tests' own, with a row added the way plug-ins add theirs.
class IProbe : public IPlugin {
public:
    virtual int Serial() const = 0;
};
// Deliberately has no registered row, for the test of a failed lookup.
class IUnlisted : public IPlugin {};

// Runs on across the tests in the process, so they compare serials with each other and not with
// fixed numbers.
int gMade = 0;
bool gFactoryThrows = false;

// Keeps the manager's destroyer and calls it from Destroy. That call is what empties the cache
// slot and sends removePlugin; the object itself lives on as long as somebody holds a pointer to
// it.
class Probe final : public IProbe {
public:
    explicit Probe(PluginManager::Destroyer destroyer) : destroyer_(std::move(destroyer)), serial_(++gMade) {}
    int Serial() const override { return serial_; }
    void Destroy() override { destroyer_(); }

private:
    PluginManager::Destroyer destroyer_;
    int serial_;
};

// The row is added while this constant is initialised, so it is in place before the tests ask for
// IProbe. The second factory returns null, and since the tests get real objects, it is the first
// one that runs here.
[[maybe_unused]] const bool kProbeRow = PluginManager::RegisterPlugin<IProbe>(
    "Probe",
    [](auto, auto, PluginManager::Destroyer destroyer) -> std::shared_ptr<IPlugin> {
        if (gFactoryThrows) throw std::runtime_error("factory failed");
        return std::make_shared<Probe>(std::move(destroyer));
    },
    [](auto, auto, auto) -> std::shared_ptr<IPlugin> { return nullptr; });

class PluginManagerTest : public Testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The native half must be installed before the plug-ins are initialised, because start-up
        // already calls into it and leaves entries in its journal.
        DesktopNativeHalf::Install();
        PluginManager::InitializePlugins();
    }
    void TearDown() override { DesktopNativeHalf::Uninstall(); }

    // Keeps only the add and remove entries, so the start-up calls and log settings don't get into
    // the comparisons.
    static std::vector<std::string> PluginCalls() {
        std::vector<std::string> out;
        for (const std::string& entry : DesktopNativeHalf::Journal())
            if (entry.rfind("addPlugin", 0) == 0 || entry.rfind("removePlugin", 0) == 0) out.push_back(entry);
        return out;
    }
};

TEST_F(PluginManagerTest, StartUpWakesTheNativeHalfInItsFixedOrder) {
    EXPECT_EQ(DesktopNativeHalf::Journal(),
              (std::vector<std::string>{"setActivity", "initializePlugins 2.10.3", "bridge.initialize",
                                        "thread.initialize"}));
    ASSERT_NE(PluginManager::GetLogger(), nullptr);
    ASSERT_NE(PluginManager::GetBridge(), nullptr);
    EXPECT_EQ(Platform::GetApplicationName(), "Ironvale") << "the device queries are up";
    EXPECT_NE(driver_.runtime().Find("Plexo Main Thread Dispatcher"), nullptr);
}

TEST_F(PluginManagerTest, APluginIsMadeOnceAndMadeAgainAfterItsDestroy) {
    auto first = PluginManager::CreatePlugin<IProbe>();
    // The second request is served from the cache, so the native half hears of one addPlugin.
    EXPECT_EQ(PluginManager::CreatePlugin<IProbe>(), first);
    EXPECT_EQ(PluginCalls(), std::vector<std::string>{"addPlugin Probe"});

    first->Destroy();
    EXPECT_EQ(PluginCalls(), (std::vector<std::string>{"addPlugin Probe", "removePlugin Probe"}));
    auto second = PluginManager::CreatePlugin<IProbe>();
    // The pointers can be compared because first is still held, so its address can't have been
    // reused for the new object.
    EXPECT_NE(second, first);
    EXPECT_GT(second->Serial(), first->Serial());

    // A stale plug-in destroyed late neither drops its successor nor tells the native half again.
    first->Destroy();
    EXPECT_EQ(PluginManager::CreatePlugin<IProbe>(), second);
    EXPECT_EQ(PluginCalls(), (std::vector<std::string>{"addPlugin Probe", "removePlugin Probe", "addPlugin Probe"}));
}

TEST_F(PluginManagerTest, AnInterfaceWithoutARowFailsAndTellsTheNativeHalfNothing) {
    // The lookup fails before the native half is told, so the journal shows no addPlugin.
    EXPECT_THROW(PluginManager::CreatePlugin<IUnlisted>(), std::out_of_range);
    EXPECT_TRUE(PluginCalls().empty());
}

TEST_F(PluginManagerTest, AFactoryThatThrowsLeavesNothingCached) {
    gFactoryThrows = true;
    EXPECT_THROW(PluginManager::CreatePlugin<IProbe>(), std::runtime_error);
    gFactoryThrows = false;
    EXPECT_NE(PluginManager::CreatePlugin<IProbe>(), nullptr);
    // Two additions for one plug-in: the native half is told before the factory runs, so the
    // failed attempt leaves its entry too. The retry reaches the factory again because nothing was
    // cached.
    EXPECT_EQ(PluginCalls(), (std::vector<std::string>{"addPlugin Probe", "addPlugin Probe"}));
}

TEST_F(PluginManagerTest, SetLogLevelReachesTheLoggerAndTheNativeHalf) {
    Host::LogCapture log;
    PluginManager::SetLogLevel(LogLevel::Error);
    PluginManager::GetLogger()->Debug("quiet");
    EXPECT_EQ(log.Count("quiet"), 0);
    // The level crosses to the native half as a number, with Error sent as 4.
    EXPECT_EQ(DesktopNativeHalf::Journal().back(), "setLogLevel 4");
    EXPECT_NE(PluginManager::GetActivity(), nullptr);
}

TEST_F(PluginManagerTest, TheAttributionPluginsHaveTheirRows) {
    auto adjust = PluginManager::CreatePlugin<IAdjust>();
    auto appsFlyer = PluginManager::CreatePlugin<IAppsFlyer>();
    ASSERT_NE(adjust, nullptr);
    ASSERT_NE(appsFlyer, nullptr);
    EXPECT_EQ(PluginCalls(), (std::vector<std::string>{"addPlugin Adjust", "addPlugin AppsFlyer"}));
    EXPECT_EQ(appsFlyer->GetDeviceId().size(), 32u) << "answered by the desktop half's plug-in";
}

}  // namespace
}  // namespace Plexo
