#pragma once

#include <cstdint>

namespace Host {

/// The engine's frame time, set by the frame loop at the start of each frame. Main thread only.
class Time {
public:
    /// Scaled seconds of the current frame (unscaled delta times the time scale).
    static float DeltaTime() { return deltaTime_; }
    static float UnscaledDeltaTime() { return unscaledDeltaTime_; }
    /// Scaled seconds since start-up.
    static double TimeSinceStart() { return time_; }
    static double UnscaledTime() { return unscaledTime_; }
    /// Seconds of the runtime's clock since start-up; also moves inside a frame on a real clock.
    static double RealtimeSinceStartup();
    static int64_t FrameCount() { return frameCount_; }

    static float TimeScale() { return timeScale_; }
    /// Takes effect from the next frame's delta; negative values are clamped to 0.
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// Frame loop only: starts a frame of `unscaledDelta` seconds.
    static void BeginFrame(float unscaledDelta);
    /// Frame loop only: back to the state of a new process.
    static void Reset();
    /// Frame loop only: where RealtimeSinceStartup reads from.
    static void SetRealtimeSource(double (*source)(void*), void* context);

private:
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline float timeScale_ = 1;
    static inline int targetFrameRate_ = -1;
    static inline double (*realtimeSource_)(void*) = nullptr;
    static inline void* realtimeContext_ = nullptr;
};

}  // namespace Host
