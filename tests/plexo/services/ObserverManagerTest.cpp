/*
 * Tests the observer registry together with the two helpers that undo registrations.
 * ObserverManager hands out ids and dispatches to a snapshot of its observers, ScopeGuard runs an
 * undo action until it has succeeded once, and ObserverHandle gathers such undos for several
 * registries. The tests concentrate on changes during a dispatch and on actions that throw, since
 * that is where order and repetition matter. Handles are cleared both by hand and by their
 * destructor.
 */
#include "Runtime/Services/ObserverManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Runtime/Services/ObserverHandle.h"
#include "Runtime/Services/ScopeGuard.h"
#include "host/core/Log.h"

namespace {

using Plexo::ObserverHandle;
using Plexo::ObserverManager;
using Plexo::ScopeGuard;

// An observer whose optional action runs while it is being notified, which lets a test change the
// registry in the middle of a dispatch.
struct Observer {
    std::string name;
    std::function<void()> onEvent;
};
using ObserverPtr = std::shared_ptr<Observer>;

TEST(ObserverManagerTest, IdsGrowFromZeroAndAreNeverReused) {
    ObserverManager<int> m;
    EXPECT_EQ(m.AddObserver(10), 0);
    EXPECT_EQ(m.AddObserver(10), 1);  // the same observer again holds a second id
    EXPECT_TRUE(m.RemoveObserver(0));
    EXPECT_FALSE(m.RemoveObserver(0));
    EXPECT_FALSE(m.RemoveObserver(7));
    // Id 0 is free again by now, yet the next id is 2. A stale id therefore can't remove somebody
    // else's observer.
    EXPECT_EQ(m.AddObserver(11), 2);
    std::vector<int> seen;
    m.DispatchEvent([&](const int& v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{10, 11}));
}

TEST(ObserverManagerTest, DispatchWorksOnASnapshotThatOwnsItsObservers) {
    auto m = std::make_shared<ObserverManager<ObserverPtr>>();
    std::vector<std::string> calls;
    int selfId = -1, victimId = -1;
    auto add = [&](std::string name, std::function<void()> action) {
        auto o = std::make_shared<Observer>(Observer{name, std::move(action)});
        return m->AddObserver(o);
    };
    // The ids are captured by reference because they are known only after AddObserver has
    // returned, while the actions run later, during the dispatch.
    selfId = add("self", [&] { m->RemoveObserver(selfId); });
    add("killer", [&] {
        m->RemoveObserver(victimId);  // drops the registry's only copy of the victim
        add("late", nullptr);
    });
    victimId = add("victim", nullptr);
    auto dispatch = [&] {
        m->DispatchEvent([&](const ObserverPtr& o) {
            calls.push_back(o->name);
            if (o->onEvent) o->onEvent();
        });
    };
    dispatch();
    // Removed during the dispatch, yet called from the snapshot (and still alive); the one added
    // during it waits for the next dispatch.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "killer", "victim"}));
    // After the first round self and victim are gone and late has joined. In this second round
    // killer finds no victim to remove and adds another late, which would be heard only in a third
    // round.
    calls.clear();
    dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"killer", "late"}));
}

TEST(ObserverManagerTest, ThrowingDispatcherSkipsTheRestAndReachesTheCaller) {
    ObserverManager<int> m;
    for (int i = 0; i < 3; ++i) m.AddObserver(i);
    std::vector<int> seen;
    EXPECT_THROW(m.DispatchEvent([&](const int& v) {
        seen.push_back(v);
        if (v == 1) throw std::runtime_error("observer failed");
    }),
                 std::runtime_error);
    // Observer 1 is recorded before it throws, and observer 2 is not reached.
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST(ObserverManagerTest, ScopeGuardUndoesOnceUnlessTheUndoThrew) {
    int runs = 0;
    bool fail = true;
    // The first Dispose runs the undo, which throws, so the guard stays open. The second runs it
    // again and succeeds, and the third does nothing, which makes two runs in all.
    ScopeGuard guard([&] {
        ++runs;
        if (fail) throw std::runtime_error("undo failed");
    });
    EXPECT_THROW(guard.Dispose(), std::runtime_error);
    EXPECT_FALSE(guard.IsDisposed());
    fail = false;
    guard.Dispose();
    guard.Dispose();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(guard.IsDisposed());
}

TEST(ObserverManagerTest, HandleClearsEveryRegistrationOnceAndCanBeFilledAgain) {
    auto ads = std::make_shared<ObserverManager<int>>();
    auto other = std::make_shared<ObserverManager<std::string>>();
    // Counts by dispatching, so it measures who would really be notified and not what the handle
    // believes.
    auto count = [](auto& m) {
        int n = 0;
        m->DispatchEvent([&](const auto&) { ++n; });
        return n;
    };
    ObserverHandle handle;
    handle.Bind<int>(ads).AddObserver(1).AddObserver(2);
    handle.Bind<std::string>(other).AddObserver("a");
    ads->AddObserver(99);  // not through the handle: stays
    // Two integers and one string went through the handle. Observer 99 did not, so it is neither
    // counted here nor removed below.
    EXPECT_EQ(handle.Count(), 3u);
    handle.Clear();
    EXPECT_EQ(count(ads), 1);
    EXPECT_EQ(count(other), 0);
    // The handle is empty now, so clearing it again must not touch the registry.
    handle.Clear();
    EXPECT_EQ(count(ads), 1);

    handle.Bind<int>(ads).AddObserver(3);
    EXPECT_EQ(count(ads), 2);
    {
        ObserverHandle scoped;
        scoped.Bind<int>(ads).AddObserver(4);
        // Observers 99, 3 and 4. The last one belongs to the inner handle and goes with it at the
        // closing brace.
        EXPECT_EQ(count(ads), 3);
    }
    EXPECT_EQ(count(ads), 2);  // a destroyed handle leaves nothing behind
    other.reset();
    handle.Bind<int>(ads);
    handle.Clear();  // a registry gone meanwhile is simply skipped
    // Observer 3 went with the handle's clearing, which leaves 99.
    EXPECT_EQ(count(ads), 1);
}

TEST(ObserverManagerTest, ClearAfterAThrowingUndoRunsOnlyWhatDidNotComplete) {
    std::vector<std::string> runs;
    bool fail = true;
    ObserverHandle handle;
    handle.Add([&] { runs.push_back("first"); });
    handle.Add([&] {
        runs.push_back("second");
        if (fail) throw std::runtime_error("undo failed");
    });
    handle.Add([&] { runs.push_back("third"); });
    // The first undo completes, the second throws and the third is not reached. The handle keeps
    // all three entries but remembers which are done, so the retry runs second and third without
    // repeating first.
    EXPECT_THROW(handle.Clear(), std::runtime_error);
    EXPECT_EQ(handle.Count(), 3u);  // nothing forgotten
    fail = false;
    handle.Clear();
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "second", "second", "third"}));
    EXPECT_EQ(handle.Count(), 0u);

    // Destroying a handle runs every removal even when one throws, and logs that one.
    Host::Log::SetConsoleEnabled(false);
    Host::LogCapture log;
    runs.clear();
    fail = true;
    {
        ObserverHandle doomed;
        // This undo throws while the handle is being destroyed. The exception must be caught
        // inside, since one that leaves a destructor normally ends the program, and "b" must still
        // run.
        doomed.Add([&] {
            runs.push_back("a");
            throw std::runtime_error("undo failed");
        });
        doomed.Add([&] { runs.push_back("b"); });
    }
    Host::Log::SetConsoleEnabled(true);
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(log.Count(Host::LogLevel::Exception), 1);
}

}  // namespace
