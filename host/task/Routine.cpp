#include "host/task/Routine.h"

#include <cmath>
#include <memory>
#include <vector>

#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/task/TimeTolerance.h"

namespace Host {
namespace {

using Yield = Internal::RoutineYield;
using Access = Internal::RoutineAccess;

struct Running {
    uint64_t id = 0;
    Ref<Object> owner;
    std::vector<Routine> stack;  // the started routine, then the routines it nested
    Yield::Kind wait = Yield::Kind::NextFrame;
    double seconds = 0;
    double elapsed = 0;
    int64_t frame = 0;  // frame of the last step, then the last frame a wait counted
    std::function<bool()> predicate;
    bool ended = false;
};

struct RunnerState {
    std::vector<std::shared_ptr<Running>> routines;
    uint64_t nextId = 1;
};

RunnerState& State() {
    static RunnerState* state = new RunnerState();  // never destroyed: frames may outlive exit order
    return *state;
}

// Takes the ended routines out of the list; their frames are destroyed once the list is consistent
// again (a frame's locals may start or stop routines as they go).
void Sweep() {
    std::vector<std::shared_ptr<Running>> ended;
    std::erase_if(State().routines, [&](std::shared_ptr<Running>& r) {
        if (!r->ended) return false;
        ended.push_back(std::move(r));
        return true;
    });
}

bool CheckCondition(Running& r) {
    try {
        return r.predicate();
    } catch (...) {
        Log::Exception(std::current_exception());
        r.ended = true;
        return false;
    }
}

// Runs steps until the routine waits (true) or ends (false). The caller keeps `r` alive, so a
// Stop or Reset from inside a step only marks it.
bool Step(Running& r) {
    while (true) {
        if (r.ended || !r.owner) return false;
        auto frame = Access::Frame(r.stack.back());
        frame.resume();
        Routine::promise_type& promise = frame.promise();
        if (promise.error) {
            Log::Exception(promise.error);
            return false;
        }
        if (r.ended) return false;
        if (frame.done()) {
            r.stack.pop_back();
            if (r.stack.empty()) return false;
            continue;  // the nesting routine goes on in the same step
        }
        Yield yielded = std::move(promise.yielded);
        promise.yielded = Yield{};
        r.frame = Time::FrameCount();
        r.wait = yielded.kind;
        r.elapsed = 0;
        switch (yielded.kind) {
            case Yield::Kind::Nested:
                if (yielded.nested) r.stack.push_back(Access::Adopt(yielded.nested));
                continue;  // its first step runs at once
            case Yield::Kind::Condition:
                r.predicate = std::move(yielded.predicate);
                if (!r.predicate) continue;
                if (CheckCondition(r)) continue;
                return !r.ended;
            case Yield::Kind::Seconds:
            case Yield::Kind::Realtime:
                r.seconds = std::isfinite(yielded.seconds) && yielded.seconds > 0 ? yielded.seconds : 0;
                return true;
            case Yield::Kind::NextFrame:
                return true;
        }
    }
}

// Whether the wait of `r` is over at this frame's pump.
bool Ready(Running& r, int64_t frame) {
    if (r.frame >= frame) return false;
    switch (r.wait) {
        case Yield::Kind::NextFrame:
        case Yield::Kind::Nested:
            return true;
        case Yield::Kind::Seconds:
        case Yield::Kind::Realtime:
            r.elapsed += r.wait == Yield::Kind::Realtime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
            r.frame = frame;
            return r.elapsed + Internal::kTimeTolerance >= r.seconds;
        case Yield::Kind::Condition:
            r.frame = frame;
            return CheckCondition(r);
    }
    return false;
}

}  // namespace

RoutineHandle RoutineRunner::Start(Ref<Object> owner, Routine routine) {
    if (!owner || !routine.IsValid()) return {};
    RunnerState& s = State();
    auto r = std::make_shared<Running>();
    r->id = s.nextId++;
    r->owner = owner;
    r->stack.push_back(std::move(routine));
    s.routines.push_back(r);  // listed first, so the first step can stop itself
    if (!Step(*r)) {
        r->ended = true;
        Sweep();
    }
    return RoutineHandle{r->id};
}

void RoutineRunner::Stop(RoutineHandle handle) {
    if (!handle.IsValid()) return;
    for (auto& r : State().routines) {
        if (r->id == handle.id) r->ended = true;
    }
    Sweep();
}

void RoutineRunner::StopAll(Ref<Object> owner) {
    for (auto& r : State().routines) {
        if (r->owner.Id() == owner.Id()) r->ended = true;
    }
    Sweep();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) {
    if (!handle.IsValid()) return false;
    for (auto& r : State().routines) {
        if (r->id == handle.id) return !r->ended && r->owner;
    }
    return false;
}

void RoutineRunner::Pump() {
    const int64_t frame = Time::FrameCount();
    // A copy: steps may start, stop or reset routines; those started now wait for the next pump.
    std::vector<std::shared_ptr<Running>> current = State().routines;
    for (auto& r : current) {
        if (r->ended) continue;
        if (!r->owner) {
            r->ended = true;
            continue;
        }
        if (!Ready(*r, frame)) continue;
        if (!Step(*r)) r->ended = true;
    }
    Sweep();
}

void RoutineRunner::Reset() {
    RunnerState& s = State();
    // Destroying frames may start routines again; a reset ends those too.
    while (!s.routines.empty()) {
        for (auto& r : s.routines) r->ended = true;
        Sweep();
    }
}

}  // namespace Host
