// Listeners that come and go while reports are delivered: the listeners of a side are taken when
// its report starts, so one added then hears from the next report on, and one freed then hears
// nothing more.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/host/physics/PhysicsTestKit.h"

namespace {

using namespace PhysicsTestKit;
using ::testing::UnorderedElementsAre;

using ListenerChangesTest = PhysicsTest;

// The Unit's first Recorder adds a third and frees the second while the enter is being delivered,
// so the list of listeners changes during its own report.
TEST_F(ListenerChangesTest, AListenerAddedOrFreedInsideAReportHearsFromTheNextOneOnOrNoMore) {
    GameObject* unit = MakeBox("Unit", Body::Kinematic, {0, 0}, true, &log);
    auto* doomed = unit->AddComponent<Recorder>();
    doomed->log = &log;
    auto* first = unit->GetComponent<Recorder>();
    Recorder* added = nullptr;
    first->onReport = [&](const std::string& what, Collider2D*) {
        // Acts on the enter only; doing the same on the exit would free doomed a second time.
        if (what != "TriggerEnter") return;
        added = unit->AddComponent<Recorder>();
        added->log = &log;
        // Frees the component immediately, so its "Unit Destroyed" line lands in the middle of the
        // report and is expected below.
        DestroyImmediate(doomed);
    };
    GameObject* area = MakeBox("Area", Body::NoBody, {0.3f, 0}, false, &log);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("Unit TriggerEnter Area", "Unit Destroyed", "Area TriggerEnter Unit"))
        << "neither the new listener nor the freed one hears the report under way";
    // Shows that the callback really ran and that the exit below has a new listener to reach.
    ASSERT_NE(added, nullptr);

    MoveTo(area, {5, 0});
    Step();
    EXPECT_THAT(Take(),
                UnorderedElementsAre("Unit TriggerExit Area", "Unit TriggerExit Area", "Area TriggerExit Unit"))
        << "the first listener and the one added hear the exit";
}

TEST_F(ListenerChangesTest, AListenerMarkedForDestructionHearsUntilTheFrameEnds) {
    GameObject* unit = MakeBox("Unit", Body::Kinematic, {0, 0}, true, &log);
    GameObject* area = MakeBox("Area", Body::NoBody, {0.3f, 0}, false, &log);
    Step();
    Take();
    auto* second = unit->AddComponent<Recorder>();
    second->log = &log;
    // Only marks the first Recorder, the one MakeBox added. It must still hear the exit, which
    // gives two Unit lines below.
    Destroy(unit->GetComponent<Recorder>());
    MoveTo(area, {5, 0});
    Step();
    EXPECT_THAT(Take(),
                UnorderedElementsAre("Unit TriggerExit Area", "Unit TriggerExit Area", "Area TriggerExit Unit"));
    driver.Step();
    // Drops the destroy line logged by the pass, so the last check sees only the new enter.
    Take();
    MoveTo(area, {0.3f, 0});
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("Unit TriggerEnter Area", "Area TriggerEnter Unit"))
        << "after the destruction pass only the second one hears";
}

}  // namespace
