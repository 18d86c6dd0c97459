#include "host/tween/Tweens.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "host/core/Log.h"
#include "host/core/Time.h"

namespace Host {
namespace {

struct TweenState {
    std::vector<std::shared_ptr<Internal::TweenCore>> tweens;  // the top-level ones, in the order made
    std::vector<std::shared_ptr<Internal::TweenCore>> spare;   // Sweep's buffer, kept between sweeps
    uint64_t resets = 0;
    bool defaultIgnoreTimeScale = false;
    bool updating = false;
    int killing = 0;  // Kill walks under way: sweeps wait for the outermost to end
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolBlocks = false;  // the sanitizer sees every block freed
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolBlocks = false;
#else
constexpr bool kPoolBlocks = true;
#endif
#else
constexpr bool kPoolBlocks = true;
#endif

// Delayed calls are made by the dozen every frame of a battle: their blocks (core and count) are
// kept on a free list rather than given back. Main thread only, like the rest of the manager.
template <typename T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <typename U>
    PooledAllocator(const PooledAllocator<U>&) {}

    static std::vector<void*>& FreeList() {
        static auto* list = new std::vector<void*>();  // never destroyed: tweens may die at exit
        return *list;
    }
    T* allocate(size_t n) {
        auto& list = FreeList();
        if (!kPoolBlocks || n != 1 || list.empty()) return static_cast<T*>(::operator new(n * sizeof(T)));
        void* block = list.back();
        list.pop_back();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t n) {
        if (!kPoolBlocks || n != 1) {
            ::operator delete(block);
            return;
        }
        FreeList().push_back(block);
    }
    template <typename U>
    bool operator==(const PooledAllocator<U>&) const { return true; }
};

TweenState& State() {
    static TweenState* state = new TweenState();  // never destroyed: callbacks may outlive exit order
    return *state;
}

// Takes ended and nested tweens out of the list; they are freed once the list is consistent again
// (freeing a callback may touch tweens).
void Sweep() {
    TweenState& s = State();
    std::vector<std::shared_ptr<Internal::TweenCore>> gone;
    gone.swap(s.spare);  // a sweep run by a freed callback finds no spare and makes its own
    std::erase_if(s.tweens, [&](std::shared_ptr<Internal::TweenCore>& t) {
        if (t->active && !t->nested) return false;
        gone.push_back(std::move(t));
        return true;
    });
    gone.clear();
    if (gone.capacity() > s.spare.capacity()) gone.swap(s.spare);
}

}  // namespace

void Tweens::Update() {
    TweenState& s = State();
    if (s.updating) return;  // a callback updating again: the outer update goes on
    s.updating = true;
    const int64_t frame = Time::FrameCount();
    const uint64_t resets = s.resets;
    // Index loop over the tweens there at the start (tweens made now wait); the list only grows
    // meanwhile, as sweeps wait for the end of the update. A reset drops them all.
    const size_t n = s.tweens.size();
    for (size_t i = 0; i < n && s.resets == resets; ++i) {
        std::shared_ptr<Internal::TweenCore> core = s.tweens[i];  // alive through its callbacks
        if (!core->active || core->nested) continue;
        if (core->TargetGone()) {
            core->Release();
            continue;
        }
        if (core->paused || core->createdFrame >= frame) continue;
        const double dt = core->ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        try {
            if (core->Goto(core->position + dt)) core->Release();
        } catch (...) {
            Log::Exception(std::current_exception());
            core->Release();
        }
    }
    s.updating = false;
    if (s.killing == 0) Sweep();  // else the kill walk that ran this update sweeps at its end
}

void Tweens::Reset() {
    TweenState& s = State();
    ++s.resets;
    // Dropping may free callbacks that make tweens; a reset drops those too.
    while (!s.tweens.empty()) {
        std::vector<std::shared_ptr<Internal::TweenCore>> dropped = std::move(s.tweens);
        s.tweens.clear();
        for (const auto& core : dropped) core->Drop();
    }
    s.defaultIgnoreTimeScale = false;
}

void Tweens::SetCapacity(int tweens, int sequences) {
    if (tweens + sequences > 0)
        State().tweens.reserve(static_cast<size_t>(tweens) + static_cast<size_t>(sequences));
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> callback) {
    std::shared_ptr<Internal::DelayTweenCore> core = NewDelay(seconds);
    core->SetCall(std::move(callback));
    Add(core);
    return Tween(std::move(core));
}

std::shared_ptr<Internal::DelayTweenCore> Tweens::NewDelay(float seconds) {
    return std::allocate_shared<Internal::DelayTweenCore>(PooledAllocator<Internal::DelayTweenCore>(),
                                                          DefaultIgnoreTimeScale(), Seconds(seconds));
}

Host::Sequence Tweens::Sequence() {
    auto core = std::make_shared<Internal::SequenceCore>(DefaultIgnoreTimeScale());
    core->ease = Ease::Linear;
    Add(core);
    return Host::Sequence(std::move(core));
}

int Tweens::Kill(Ref<Object> target, bool complete) {
    TweenState& s = State();
    // Index walk over the tweens there now, without copying the list (a unit's destruction kills
    // its tweens one component at a time): tweens made by callbacks are not this kill's, and no
    // sweep runs before the outermost walk ends, so each tween stays at its index. A reset ends it.
    const uint64_t resets = s.resets;
    const size_t n = s.tweens.size();
    int killed = 0;
    ++s.killing;
    struct Done {
        TweenState& s;
        ~Done() { --s.killing; }
    } done{s};
    for (size_t i = 0; i < n && i < s.tweens.size() && s.resets == resets; ++i) {
        const Internal::TweenCore& t = *s.tweens[i];
        if (!t.active || t.nested || !t.hasTarget || t.target.Id() != target.Id()) continue;
        Tween(s.tweens[i]).Kill(complete);
        ++killed;
    }
    if (s.killing == 1 && !s.updating) Sweep();
    return killed;
}

void Tweens::SetDefaultIgnoreTimeScale(bool ignoreTimeScale) {
    State().defaultIgnoreTimeScale = ignoreTimeScale;
}

bool Tweens::DefaultIgnoreTimeScale() {
    return State().defaultIgnoreTimeScale;
}

void Tweens::Add(std::shared_ptr<Internal::TweenCore> core) {
    core->createdFrame = Time::FrameCount();
    State().tweens.push_back(std::move(core));
}

double Tweens::Seconds(float seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

}  // namespace Host
