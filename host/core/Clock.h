#pragma once

#include <chrono>
#include <memory>

namespace Host {

/// The wall clock (calendar time), as opposed to the frame time of Host::Time. Game code reads the
/// date and time only through WallClock::Current(), so tests and the debug screen can move it.
/// Not thread-safe to swap: SetCurrent on the main thread before anything reads it.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using LocalTime = std::chrono::local_time<std::chrono::system_clock::duration>;

    virtual ~WallClock() = default;

    /// Now, as an instant (UTC).
    virtual TimePoint UtcNow() const = 0;
    /// Offset of local time from UTC at `instant` (east positive, daylight saving included).
    virtual std::chrono::seconds UtcOffset(TimePoint instant) const = 0;

    /// The local wall-clock reading now (fields as a person in this time zone reads them).
    LocalTime LocalNow() const;
    /// Offset of local time from UTC now.
    std::chrono::seconds LocalUtcOffset() const { return UtcOffset(UtcNow()); }

    /// The clock the process reads; the system clock until SetCurrent installs another.
    static const WallClock& Current();
    /// Installs `clock` and returns the previous one; null goes back to the system clock.
    static std::shared_ptr<const WallClock> SetCurrent(std::shared_ptr<const WallClock> clock);
};

/// The operating system's clock and time zone (TZ, read through localtime_r).
class SystemWallClock final : public WallClock {
public:
    TimePoint UtcNow() const override;
    std::chrono::seconds UtcOffset(TimePoint instant) const override;
};

/// A clock that moves only when told to, with a fixed UTC offset. For tests.
class FakeWallClock final : public WallClock {
public:
    explicit FakeWallClock(TimePoint utcNow = TimePoint(), std::chrono::seconds utcOffset = {})
        : now_(utcNow), offset_(utcOffset) {}

    TimePoint UtcNow() const override { return now_; }
    std::chrono::seconds UtcOffset(TimePoint) const override { return offset_; }

    void SetUtcNow(TimePoint utcNow) { now_ = utcNow; }
    void SetUtcOffset(std::chrono::seconds offset) { offset_ = offset; }
    void Advance(std::chrono::system_clock::duration by) { now_ += by; }

private:
    TimePoint now_;
    std::chrono::seconds offset_;
};

}  // namespace Host
