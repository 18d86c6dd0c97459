/*
 * Checks who a Host::Event calls when its handlers change or re-enter it while it is being
 * invoked. Handlers leave a trace in a local log, string or counter, and the tests compare that
 * trace after one or more invokes. The handlers hold those locals by reference, so the locals must
 * outlive the invokes. The last test also needs a HeadlessDriver, because its handler's owner is a
 * game object that goes away in a frame step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/core/Event.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace {

using Host::Event;

// What handlers do to the event while it is being invoked, and who is called in that call and in
// the next one.
struct EditCase {
    const char* name;
    // Runs inside handler "a", after "a" is logged. The ids are in subscription order, so ids[0]
    // is "a" itself and ids[2] is "c".
    std::function<void(Event<>&, std::vector<int>& ids, std::vector<std::string>& log)> firstHandlerDoes;
    std::vector<std::string> first, second;
};

TEST(EventInvoke, EditsDuringAnInvokeFollowTheSnapshotRules) {
    const EditCase cases[] = {
        {"nothing", [](Event<>&, std::vector<int>&, std::vector<std::string>&) {}, {"a", "b", "c"}, {"a", "b", "c"}},
        {"removes itself", [](Event<>& e, std::vector<int>& ids, std::vector<std::string>&) { e.Unsubscribe(ids[0]); },
         {"a", "b", "c"}, {"b", "c"}},
        {"removes a later one", [](Event<>& e, std::vector<int>& ids, std::vector<std::string>&) { e.Unsubscribe(ids[2]); },
         {"a", "b"}, {"a", "b"}},
        {"adds one",
         [](Event<>& e, std::vector<int>& ids, std::vector<std::string>& log) {
             // The size check limits this to one addition: the first invoke grows ids from 3 to 4,
             // so the second does not add another "d".
             if (ids.size() == 3) ids.push_back(e.Subscribe([&log] { log.push_back("d"); }));
         },
         {"a", "b", "c"}, {"a", "b", "c", "d"}},
        {"clears", [](Event<>& e, std::vector<int>&, std::vector<std::string>&) { e.Clear(); }, {"a"}, {}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Event<> event;
        std::vector<std::string> log;
        std::vector<int> ids;
        ids.push_back(event.Subscribe([&] {
            log.push_back("a");
            c.firstHandlerDoes(event, ids, log);
        }));
        ids.push_back(event.Subscribe([&log] { log.push_back("b"); }));
        ids.push_back(event.Subscribe([&log] { log.push_back("c"); }));
        event.Invoke();
        EXPECT_EQ(log, c.first);
        log.clear();
        event.Invoke();
        EXPECT_EQ(log, c.second);
    }
}

TEST(EventInvoke, AHandlerThatRemovesItselfKeepsItsStateUntilItReturns) {
    Event<int> event;
    std::string seen;
    int id = -1;
    std::string text(64, 'x');  // on the heap inside the handler
    // The handler owns its copy of text, so reading it after Unsubscribe would touch freed memory
    // if removal destroyed the handler at once.
    id = event.Subscribe([&event, &id, &seen, text](int n) {
        event.Unsubscribe(id);
        seen = text + std::to_string(n);
    });
    event.Invoke(7);
    EXPECT_EQ(seen, std::string(64, 'x') + "7");
    EXPECT_TRUE(event.Empty());
}

TEST(EventInvoke, NestedInvokesEachCallEveryHandlerOnceInOrder) {
    Event<> event;
    std::vector<std::string> log;
    int depth = 0;
    event.Subscribe([&] {
        log.push_back("a" + std::to_string(depth));
        // The depth test stops the recursion after one level. The outer call logs a0, the inner
        // one a1 and b1, and b0 follows once depth is back at 0.
        if (depth == 0) {
            ++depth;
            event.Invoke();
            --depth;
        }
    });
    event.Subscribe([&] { log.push_back("b" + std::to_string(depth)); });
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
}

TEST(EventInvoke, AHandlerWhoseOwnerIsGoneIsDroppedUncalled) {
    Host::Log::SetConsoleEnabled(false);
    Host::HeadlessDriver driver;
    auto* owner = Host::GameObject::Create("owner");
    Event<> event;
    int calls = 0;
    event.Subscribe(Host::Ref<Host::Object>(owner), [&calls] { ++calls; });
    event.Subscribe([&calls] { calls += 10; });
    event.Invoke();
    EXPECT_EQ(calls, 11);
    Host::Destroy(owner);
    // The step frees the owner, so the next invoke adds 10 alone: 11 becomes 21.
    driver.Step();
    event.Invoke();
    EXPECT_EQ(calls, 21);
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
