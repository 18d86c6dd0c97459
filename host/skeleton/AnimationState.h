#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "host/core/Event.h"
#include "host/skeleton/Skeleton.h"
#include "host/skeleton/SkeletonData.h"

namespace Host::Skeleton {

/// The clip playing on a track.
struct TrackEntry {
    const ClipData* clip = nullptr;
    bool loop = false;
    /// Seconds played since the clip started (beyond the duration for a looping clip).
    float time = 0;
    /// Seconds into the current round (the pose's time).
    float roundTime = 0;
    float timeScale = 1;
    /// Rounds completed so far.
    int completions = 0;
};

/// Plays clips of one skeleton on track 0: time, loop, time scale, events and completion reports.
/// Reports are raised from Update; their handlers may set, replace or clear the clip (the rest of
/// that update's reports of the old clip are then dropped). Main thread only.
class AnimationState {
public:
    /// Reports at most this many completed rounds of a looping clip per update.
    static constexpr int kMaxRoundsPerUpdate = 64;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    /// Multiplies every update's time.
    float timeScale = 1;

    /// Starts the clip from its beginning. A clip the skeleton lacks is logged once per skeleton and
    /// clip name, and the skeleton goes on with its idle pose ("Idle" looping, or the setup pose);
    /// null then. Only track 0 exists: another track is refused with a log line.
    TrackEntry* SetAnimation(int track, std::string_view clip, bool loop);
    /// The clip playing on the track, or null.
    TrackEntry* GetCurrent(int track = 0);
    const TrackEntry* GetCurrent(int track = 0) const;
    /// Stops every track: the skeleton goes back to its setup pose at the next Apply.
    void ClearTracks();

    /// Advances by `delta` seconds times the time scales, raising the events whose time is passed
    /// and Complete at the end of each round. Non-finite or negative deltas do nothing.
    void Update(float delta);
    /// Poses the skeleton for the current time (the setup pose without a clip).
    void Apply(Skeleton& skeleton) const { Apply(skeleton, GetCurrent()); }
    /// Poses the skeleton for a copy of an entry this state played (null: the setup pose).
    void Apply(Skeleton& skeleton, const TrackEntry* track) const;

    /// A round of the clip ended (once for a clip played once, after every round of a looping one).
    Event<const TrackEntry&> Complete;
    /// An event key of the playing clip was passed.
    Event<const TrackEntry&, const EventKey&> EventFired;

private:
    // Raises the events with lo <= time < hi (hi included when `end`); false when a handler
    // replaced the clip.
    bool FireEvents(float lo, float hi, bool end);

    std::shared_ptr<const SkeletonData> data_;
    std::optional<TrackEntry> current_;
    // Moves on whenever the clip is set or cleared, so reports stop for a replaced clip.
    uint64_t generation_ = 0;
};

}  // namespace Host::Skeleton
