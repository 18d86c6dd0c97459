#include "host/tween/Tweens.h"

#include <cmath>
#include <vector>

#include "host/core/Log.h"
#include "host/core/Time.h"

namespace Host {
namespace {

struct TweenState {
    std::vector<std::shared_ptr<Internal::TweenCore>> tweens;  // the top-level ones, in the order made
    bool defaultIgnoreTimeScale = false;
    bool updating = false;
};

TweenState& State() {
    static TweenState* state = new TweenState();  // never destroyed: callbacks may outlive exit order
    return *state;
}

// Takes ended and nested tweens out of the list; they are freed once the list is consistent again
// (freeing a callback may touch tweens).
void Sweep() {
    std::vector<std::shared_ptr<Internal::TweenCore>> gone;
    std::erase_if(State().tweens, [&](std::shared_ptr<Internal::TweenCore>& t) {
        if (t->active && !t->nested) return false;
        gone.push_back(std::move(t));
        return true;
    });
}

}  // namespace

void Tweens::Update() {
    TweenState& s = State();
    if (s.updating) return;  // a callback updating again: the outer update goes on
    s.updating = true;
    const int64_t frame = Time::FrameCount();
    std::vector<std::shared_ptr<Internal::TweenCore>> current = s.tweens;  // tweens made now wait
    for (const auto& core : current) {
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
    Sweep();
}

void Tweens::Reset() {
    TweenState& s = State();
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
    auto core = std::make_shared<Internal::DelayTweenCore>(DefaultIgnoreTimeScale(), Seconds(seconds),
                                                           std::move(callback));
    Add(core);
    return Tween(std::move(core));
}

Host::Sequence Tweens::Sequence() {
    auto core = std::make_shared<Internal::SequenceCore>(DefaultIgnoreTimeScale());
    core->ease = Ease::Linear;
    Add(core);
    return Host::Sequence(std::move(core));
}

int Tweens::Kill(Ref<Object> target, bool complete) {
    std::vector<std::shared_ptr<Internal::TweenCore>> current = State().tweens;
    int killed = 0;
    for (const auto& core : current) {
        if (!core->active || core->nested || !core->hasTarget || core->target.Id() != target.Id()) continue;
        Tween(core).Kill(complete);
        ++killed;
    }
    if (!State().updating) Sweep();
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
