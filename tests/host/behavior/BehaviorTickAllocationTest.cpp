// Counts heap allocations made while a tree ticks: a tick must make none, as hundreds of units
// tick every battle step.

#include <cstddef>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "tests/host/behavior/BehaviorTestKit.h"

namespace {
thread_local bool g_counting = false;
thread_local size_t g_allocations = 0;
}  // namespace

// The replacement covers the whole test program, so every form of new and delete is replaced
// (a sanitizer's own forms must never meet ours); it only counts while a test asks it to.
// GCC pairs an inlined delete with the built-in new and warns about free(); they do match here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* Allocate(std::size_t size, std::size_t align) noexcept {
    if (g_counting) ++g_allocations;
    size = size ? size : 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}
void* AllocateOrThrow(std::size_t size, std::size_t align) {
    if (void* p = Allocate(size, align)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return AllocateOrThrow(n, 0); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n, 0); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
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

// A task keeping a small record, as waiting tasks do: a run number and the time waited.
struct Waiter : Component {
    struct Record {
        float waited = 0;
        uint64_t run = 0;
    };
    Status Wait(TaskContext& ctx) {
        Record& r = ctx.Data<Record>();
        if (r.run != ctx.RunId()) r = {0, ctx.RunId()};
        r.waited += 1;
        return r.waited >= 3 ? Status::Success : Status::Running;
    }
    static void BindTasks(Tasks<Waiter>& t) { t.Bind("SmallWait", &Waiter::Wait); }
};
HOST_REGISTER_TASKS(Waiter, "AllocationTestWaiter");

TEST_F(BehaviorTickAllocationTest, ASmallRecordInTheDataSlotIsMadeWithoutAllocating) {
    go->AddComponent<Waiter>();
    Use(R"({ "root": { "parallel": [ { "task": "SmallWait" }, { "task": "SmallWait" } ] } })");
    std::vector<Status> got;
    got.reserve(8);
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 4; ++i) got.push_back(tree->Tick());
    g_counting = false;
    EXPECT_EQ(g_allocations, 0u) << "the first ticks of each node's run made no allocation";
    EXPECT_EQ(got, (std::vector<Status>{Status::Running, Status::Running, Status::Success, Status::Running}));
}

}  // namespace
