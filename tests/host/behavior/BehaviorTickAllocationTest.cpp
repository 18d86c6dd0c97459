// Counts heap allocations made while a tree ticks: a tick must make none, as hundreds of units
// tick every battle step.

#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "tests/host/behavior/BehaviorTestKit.h"

namespace {
thread_local bool g_counting = false;
thread_local size_t g_allocations = 0;
}  // namespace

// The replacement covers the whole test program; it only counts while a test asks it to.
// GCC pairs the inlined delete with the built-in new and warns about free(); they do match here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace BehaviorTestKit;

using BehaviorTickAllocationTest = BehaviorTest;

TEST_F(BehaviorTickAllocationTest, TickingAllocatesNothing) {
    Use(R"({ "root": { "parallel": [
        { "repeat": { "sequence": [ { "condition": "Check", "args": ["a"] }, { "task": "Act", "args": ["b"] } ] } },
        { "repeat": { "selector": [ { "task": "Count" }, { "task": "WaitTime", "args": [4] } ] } },
        { "repeat": { "succeeder": { "task": "Wait" } } } ] } })");
    agent->flags["a"] = true;
    agent->trace.reserve(10000);
    tree->Tick();  // first ticks make the data slots
    tree->Tick();
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 200; ++i) {
        tree->Tick();
        if (i % 50 == 0) agent->waiting.Succeed();
    }
    g_counting = false;
    EXPECT_EQ(g_allocations, 0u);
    EXPECT_GE(agent->firstTicks, 4);  // the waits were completed and started again

    // The counter sees allocations made inside the library, so the zero above means something.
    g_counting = true;
    std::string path = tree->RunningPath();
    g_counting = false;
    EXPECT_GT(g_allocations, 0u);
}

}  // namespace
