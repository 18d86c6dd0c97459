/*
 * Plays one clip at a time on track 0 and writes its pose onto a skeleton. Update moves the clock
 * and raises events and Complete; Apply turns the stored roundTime into bone and slot values
 * without moving time. Listeners may switch or clear the clip during a callback: each such change
 * raises generation_, which the playing code checks before it touches current_ again.
 */
#include "host/skeleton/AnimationState.h"

#include <cmath>

#include "host/core/Log.h"

namespace Host::Skeleton {

namespace {

// The value of a timeline at `t`; `pair` reads both components.
void Sample(const std::vector<Key>& keys, float t, float& a, float& b) {
    // Needs at least one key, in time order. Times outside the keys hold the first or last value.
    if (t <= keys.front().time) {
        a = keys.front().a;
        b = keys.front().b;
        return;
    }
    if (t >= keys.back().time) {
        a = keys.back().a;
        b = keys.back().b;
        return;
    }
    // The early returns guarantee that a later key exists. With a = 10 at time 0 and a = 30 at
    // time 2, t = 0.5 lies a quarter along; if the curve gives 0.25, the result is 15.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    const Key& k0 = keys[i];
    const Key& k1 = keys[i + 1];
    float span = k1.time - k0.time;
    float p = span > 0 ? EvaluateCurve(k0.curve, (t - k0.time) / span) : 1.0f;
    a = k0.a + (k1.a - k0.a) * p;
    b = k0.b + (k1.b - k0.b) * p;
}

}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

// An unknown clip falls back to a looping "Idle", or to nothing if that is absent too, and still
// returns null. The returned pointer refers to current_, so the next change of clip alters or ends
// what it points at.
TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    if (track != 0) {
        Log::Warningf("[Skeleton {}] only track 0 plays; clip \"{}\" asked on track {}", data_->name(), name, track);
        return nullptr;
    }
    const ClipData* clip = data_->FindClip(name);
    ++generation_;
    if (!clip) {
        data_->ReportMissingClip(name);
        const ClipData* idle = data_->FindClip("Idle");
        if (idle)
            current_ = TrackEntry{idle, true};
        else
            current_.reset();
        return nullptr;
    }
    current_ = TrackEntry{clip, loop};
    return &*current_;
}

TrackEntry* AnimationState::GetCurrent(int track) { return track == 0 && current_ ? &*current_ : nullptr; }
const TrackEntry* AnimationState::GetCurrent(int track) const { return track == 0 && current_ ? &*current_ : nullptr; }

void AnimationState::ClearTracks() {
    ++generation_;
    current_.reset();
}

// Raises the events from `lo` up to but not including `hi`, unless `end` closes the range. An
// event exactly on a frame boundary thus fires once, in the following update. Events must be
// sorted by time. False means a listener changed the clip and the caller must stop.
bool AnimationState::FireEvents(float lo, float hi, bool end) {
    uint64_t gen = generation_;
    const ClipData* clip = current_->clip;
    for (const EventKey& e : clip->events) {
        if (e.time < lo) continue;
        if (e.time > hi || (e.time == hi && !end)) break;
        // Listeners get a copy because they may replace current_ while it is being passed to them.
        TrackEntry snapshot = *current_;
        EventFired.Invoke(snapshot, e);
        if (gen != generation_) return false;
    }
    return true;
}

void AnimationState::Update(float delta) {
    if (!current_) return;
    float d = delta * timeScale * current_->timeScale;
    // Zero, negative or non-finite steps do nothing, so a negative time scale does not play
    // backwards.
    if (!std::isfinite(d) || d <= 0) return;
    uint64_t gen = generation_;
    const float duration = current_->clip->duration;
    current_->time += d;

    if (!current_->loop) {
        if (current_->completions > 0) return;
        float from = current_->roundTime;
        float to = from + d;
        current_->roundTime = to;
        bool ends = to >= duration;
        if (!FireEvents(from, ends ? duration : to, ends)) return;
        if (ends) {
            ++current_->completions;
            TrackEntry snapshot = *current_;
            Complete.Invoke(snapshot);
        }
        return;
    }

    // A looping clip: each round that ends raises its last events and Complete, then starts over.
    float from = current_->roundTime;
    float to = from + d;
    // With duration 1, roundTime 0.8 and a step of 0.5, `to` is 1.3: events from 0.8 through 1
    // fire, then Complete, and the next round covers 0 to 0.3.
    for (int rounds = 0; to >= duration && rounds < kMaxRoundsPerUpdate; ++rounds) {
        current_->roundTime = duration;
        if (!FireEvents(from, duration, true)) return;
        ++current_->completions;
        TrackEntry snapshot = *current_;
        Complete.Invoke(snapshot);
        if (gen != generation_) return;
        to -= duration;
        from = 0;
        // A clip without length completes once per update; otherwise `to` would never shrink.
        if (duration <= 0) {
            to = 0;
            break;
        }
    }
    // Rounds beyond the limit are dropped without events or Complete, keeping only the position in
    // the last round.
    if (to >= duration) to = duration > 0 ? std::fmod(to, duration) : 0;
    current_->roundTime = to;
    FireEvents(from, to, false);
}

void AnimationState::Apply(Skeleton& skeleton, const TrackEntry* track) const {
    // The setup pose comes first so that bones and slots without a timeline do not keep values
    // from an earlier clip.
    skeleton.SetBonesToSetupPose();
    skeleton.SetSlotsToSetupPose();
    if (!track) return;
    const ClipData& clip = *track->clip;
    float t = track->roundTime;
    if (t > clip.duration) t = clip.duration;
    auto& bones = skeleton.bones();
    const auto& setup = data_->bones();
    for (const BoneTimeline& tl : clip.bones) {
        BonePose& b = bones[tl.bone];
        float a = 0, c = 0;
        if (!tl.rotate.empty()) {
            Sample(tl.rotate, t, a, c);
            // Keys are relative to the setup pose: rotation and translation are added, scale is
            // multiplied. A setup rotation of 30 with a sampled 15 gives 45.
            b.rotation = setup[tl.bone].rotation + a;
        }
        if (!tl.translate.empty()) {
            Sample(tl.translate, t, a, c);
            b.x = setup[tl.bone].x + a;
            b.y = setup[tl.bone].y + c;
        }
        if (!tl.scale.empty()) {
            Sample(tl.scale, t, a, c);
            b.scaleX = setup[tl.bone].scaleX * a;
            b.scaleY = setup[tl.bone].scaleY * c;
        }
    }
    for (const SlotTimeline& tl : clip.slots) {
        // Attachments switch in steps: the last key at or before `t` counts, and before the first
        // key the setup attachment stays.
        const AttachmentKey* shown = nullptr;
        for (const AttachmentKey& k : tl.keys) {
            if (k.time > t) break;
            shown = &k;
        }
        if (shown) skeleton.SetSlotAttachment(tl.slot, shown->attachment);
    }
}

}  // namespace Host::Skeleton
