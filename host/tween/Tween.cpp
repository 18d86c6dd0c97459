/*
 * Forwards calls on tween and sequence handles to the shared core that holds their state. An empty
 * or ended handle is caught by the active check before the core is touched. Settings are written
 * straight into the core's fields, which it reads as it plays. Sequence edits pass two gates, one
 * for the sequence and one for the tween being added, before the timeline changes.
 */
#include "host/tween/Tween.h"

#include <cmath>

#include "host/core/Log.h"
#include "host/tween/TweenCore.h"

namespace Host {
namespace {

// NaN, infinities and negative values all become 0, so they never reach the timeline sums.
double ToSeconds(float seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

}  // namespace

Tween& Tween::SetDelay(float seconds) {
    if (!IsActive()) return *this;
    // The sequence summed this tween's span into its own length when adding it; a new delay would
    // change the span but not that length.
    if (core_->nested) {
        Log::Warning("Tween delay ignored: the tween is already in a sequence");
        return *this;
    }
    core_->delay = ToSeconds(seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (IsActive()) core_->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (!IsActive()) return *this;
    if (core_->nested) {
        Log::Warning("Tween loops ignored: the tween is already in a sequence");
        return *this;
    }
    // Any negative count becomes -1 and 0 becomes 1: -5 gives -1, 0 gives 1, 3 stays 3.
    core_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    core_->loopType = type;
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (IsActive()) core_->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetTarget(Ref<Object> target) {
    if (!IsActive()) return *this;
    core_->target = target;
    // Kept apart from the reference so that a tween never bound to a target is not taken for one
    // whose target is gone.
    core_->hasTarget = true;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (IsActive()) core_->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (IsActive()) core_->onUpdate = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    std::shared_ptr<Internal::TweenCore> core = core_;  // the callbacks may drop this handle
    // A nested tween's position belongs to its sequence, and the callbacks of a lost target may
    // reach into it, so both skip the jump.
    if (complete && !core->nested && !core->TargetGone()) {
        try {
            core->GotoEnd();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    // Also reached after an exception, so the task still ends; does nothing if a callback already
    // stopped the tween.
    core->Release();
}

void Tween::Complete() {
    Kill(true);
}

void Tween::Pause() {
    if (IsActive()) core_->paused = true;
}

void Tween::Play() {
    if (IsActive()) core_->paused = false;
}

bool Tween::IsActive() const {
    return core_ && core_->active;
}

bool Tween::IsPlaying() const {
    return IsActive() && !core_->paused;
}

Task<void> Tween::AsTask() const {
    if (!IsActive()) return CompletedTask();
    // Made once, then shared by later calls.
    if (!core_->done) core_->done.emplace();
    return core_->done->Task();
}

Sequence::Sequence(std::shared_ptr<Internal::SequenceCore> core) : Tween(std::move(core)) {}

Internal::SequenceCore* Sequence::Core(const char* operation) const {
    if (!IsActive()) return nullptr;
    // The cast holds because the constructor accepts only a sequence core.
    auto* core = static_cast<Internal::SequenceCore*>(core_.get());
    if (core->Locked()) {
        Log::Warningf("Sequence {} ignored: the sequence has already started", operation);
        return nullptr;
    }
    return core;
}

namespace {

bool Nestable(Internal::SequenceCore* sequence, const std::shared_ptr<Internal::TweenCore>& tween,
              const char* operation) {
    // Core has already warned if the sequence was locked.
    if (!sequence) return false;
    if (sequence->CanNest(tween)) return true;
    Log::Warningf("Sequence {} ignored: the tween has ended, is in a sequence or holds this one", operation);
    return false;
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    Internal::SequenceCore* core = Core("Append");
    if (Nestable(core, tween.core_, "Append")) core->Append(tween.core_);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    Internal::SequenceCore* core = Core("Join");
    if (Nestable(core, tween.core_, "Join")) core->Join(tween.core_);
    return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
    Internal::SequenceCore* core = Core("Insert");
    // A negative time lands at 0.
    if (Nestable(core, tween.core_, "Insert")) core->Insert(ToSeconds(time), tween.core_);
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    Internal::SequenceCore* core = Core("Prepend");
    if (Nestable(core, tween.core_, "Prepend")) core->Prepend(tween.core_);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (Internal::SequenceCore* core = Core("AppendInterval")) core->AppendInterval(ToSeconds(seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (Internal::SequenceCore* core = Core("AppendCallback")) core->AppendCallback(std::move(callback));
    return *this;
}

}  // namespace Host
