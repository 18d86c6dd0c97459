#pragma once

#include <cstdint>
#include <memory>

namespace Host {

/// Seedable source of the engine's random numbers. Code draws from Random::Default() (or from an
/// instance it was given), never from rand() or std::random_device, so a seed replays a run.
/// The generator (xoshiro128**, seeded through splitmix64) and the range mappings are our own,
/// so a seed gives the same numbers on every standard library. Not thread-safe: main thread only.
///
/// The operations are virtual so a test can script the numbers a piece of code sees.
class Random {
public:
    /// Seeded from the operating system's entropy.
    Random();
    explicit Random(uint64_t seed);
    virtual ~Random() = default;

    /// The process default. Tests replace it with SetDefault.
    static Random& Default();
    /// Installs `random` as the process default and returns the previous one; null installs a
    /// fresh entropy-seeded generator.
    static std::shared_ptr<Random> SetDefault(std::shared_ptr<Random> random);

    /// Restarts the sequence from `seed`.
    void SetSeed(uint64_t seed);
    uint64_t Seed() const { return seed_; }

    /// Uniform integer in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    virtual int Range(int minInclusive, int maxExclusive);
    /// Uniform float between min and maxInclusive, both ends included (order of the bounds is free).
    virtual float Range(float min, float maxInclusive);
    /// Uniform float in [0, 1], both ends included.
    virtual float Value();

protected:
    /// Next 32 raw bits of the generator.
    uint32_t NextBits();
    /// Unbiased integer in [0, bound), bound > 0.
    uint32_t NextBelow(uint32_t bound);

private:
    uint64_t seed_ = 0;
    uint32_t state_[4] = {};
};

}  // namespace Host
