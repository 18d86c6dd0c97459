/*
 * Adds each frame's delta to running scaled and unscaled totals, which the header's getters return
 * until Reset clears them.
 */
#include "host/core/Time.h"

namespace Host {

double Time::RealtimeSinceStartup() {
    return realtimeSource_ ? realtimeSource_(realtimeContext_) : unscaledTime_;
}

void Time::BeginFrame(float unscaledDelta) {
    unscaledDeltaTime_ = unscaledDelta;
    // At scale 0.5, a 0.04 s frame adds 0.02 s to time_ but 0.04 s to unscaledTime_.
    deltaTime_ = unscaledDelta * timeScale_;
    unscaledTime_ += unscaledDelta;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = unscaledTime_ = 0;
    frameCount_ = 0;
    timeScale_ = 1;
    targetFrameRate_ = -1;
    realtimeSource_ = nullptr;
    realtimeContext_ = nullptr;
}

void Time::SetRealtimeSource(double (*source)(void*), void* context) {
    realtimeSource_ = source;
    realtimeContext_ = context;
}

}  // namespace Host
