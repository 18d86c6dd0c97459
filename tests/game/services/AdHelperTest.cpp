// The ad reload helper: a failed load tried again after a doubling wait, back to one second after
// a success, a helper gone with a retry pending.
#include "game/services/AdHelper.h"

#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "host/core/Runtime.h"

namespace {

using Ironvale::Services::AdHelper;

class AdHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        helper = std::make_unique<AdHelper>();
        helper->SetLoader([this] { ++loads; });
        helper->SetDisplayer([this] { ++shows; });
        helper->SetHider([this] { ++hides; });
    }
    // Seconds of frames (a tenth each) until the loader runs again; -1 when not within `limit`.
    float SecondsToNextLoad(float limit = 20) {
        const int before = loads;
        for (int i = 1; i <= static_cast<int>(limit * 10 + 0.5f); ++i) {
            driver.Step(0.1f);
            if (loads > before) return i / 10.0f;
        }
        return -1;
    }

    Host::HeadlessDriver driver;
    std::unique_ptr<AdHelper> helper;
    int loads = 0, shows = 0, hides = 0;
};

TEST_F(AdHelperTest, LoadShowAndHideCallTheirActionsAndLoadClearsTheLoadedFlag) {
    helper->LoadSuccess();
    EXPECT_TRUE(helper->IsLoaded());
    helper->Load();
    EXPECT_FALSE(helper->IsLoaded());
    helper->Show();
    helper->Hide();
    EXPECT_EQ((std::tuple{loads, shows, hides}), (std::tuple{1, 1, 1}));

    AdHelper bare;  // no actions set: nothing to call
    bare.Load();
    bare.Show();
    bare.Hide();
    bare.LoadFailed();
    driver.RunFrames(30, 0.1f);
}

// Each failure in a row doubles the wait before the next load; a success brings it back to one
// second, so the next failure waits two.
TEST_F(AdHelperTest, FailedLoadsAreTriedAgainAfterADoublingWaitThatASuccessResets) {
    struct Step {
        bool success;
        float wait;  // seconds until the load again; 0 after a success (none)
    };
    const Step steps[] = {{false, 2}, {false, 4}, {false, 8}, {true, 0}, {false, 2}, {false, 4}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.wait);
        if (s.success) {
            helper->LoadSuccess();
            EXPECT_TRUE(helper->IsLoaded());
            EXPECT_EQ(helper->TimeWaitForReload(), 1);
            EXPECT_EQ(SecondsToNextLoad(3), -1) << "a success loads nothing";
            continue;
        }
        helper->LoadFailed();
        EXPECT_FALSE(helper->IsLoaded());
        EXPECT_NEAR(SecondsToNextLoad(), s.wait, 0.11f);
    }
}

// The wait has no bound of its own but stays at the largest count instead of wrapping around.
TEST_F(AdHelperTest, TheWaitStopsAtTheLargestCountAfterManyFailures) {
    for (int i = 0; i < 40; ++i) helper->LoadFailed();
    EXPECT_EQ(helper->TimeWaitForReload(), std::numeric_limits<int32_t>::max());
    EXPECT_GT(helper->TimeWaitForReload(), 0);
}

TEST_F(AdHelperTest, AHelperDestroyedWithARetryPendingLoadsNothing) {
    helper->LoadFailed();
    helper->LoadFailed();
    driver.RunFrames(5, 0.1f);
    helper.reset();
    driver.RunFrames(100, 0.1f);
    EXPECT_EQ(loads, 0);
}

}  // namespace
