#include "host/core/Random.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace Host {
namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint64_t EntropySeed() {
    // The one place that reads the operating system's entropy.
    try {
        std::random_device device;
        return (uint64_t(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // No entropy device (a bare container): the monotonic clock still differs per run.
        return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

std::shared_ptr<Random>& DefaultSlot() {
    static std::shared_ptr<Random>* slot = new std::shared_ptr<Random>(std::make_shared<Random>());
    return *slot;
}

}  // namespace

Random::Random() : Random(EntropySeed()) {}

Random::Random(uint64_t seed) {
    SetSeed(seed);
}

Random& Random::Default() {
    return *DefaultSlot();
}

std::shared_ptr<Random> Random::SetDefault(std::shared_ptr<Random> random) {
    if (!random) random = std::make_shared<Random>();
    std::shared_ptr<Random> previous = std::move(DefaultSlot());
    DefaultSlot() = std::move(random);
    return previous;
}

void Random::SetSeed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    uint64_t a = SplitMix64(x), b = SplitMix64(x);
    state_[0] = uint32_t(a);
    state_[1] = uint32_t(a >> 32);
    state_[2] = uint32_t(b);
    state_[3] = uint32_t(b >> 32);
    // splitmix64 never yields an all-zero pair of outputs for consecutive inputs, but be explicit.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

uint32_t Random::NextBits() {
    uint32_t* s = state_;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

uint32_t Random::NextBelow(uint32_t bound) {
    // Lemire's multiply-and-reject: no modulo bias.
    uint64_t m = uint64_t(NextBits()) * bound;
    uint32_t low = uint32_t(m);
    if (low < bound) {
        const uint32_t threshold = uint32_t(-bound) % bound;
        while (low < threshold) {
            m = uint64_t(NextBits()) * bound;
            low = uint32_t(m);
        }
    }
    return uint32_t(m >> 32);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint32_t span = uint32_t(int64_t(maxExclusive) - int64_t(minInclusive));
    return int(int64_t(minInclusive) + int64_t(NextBelow(span)));
}

float Random::Range(float min, float maxInclusive) {
    const float t = Value();
    if (t >= 1.0f) return maxInclusive;
    // Rounding must never step outside the two bounds.
    const float value = min + (maxInclusive - min) * t;
    const float low = std::min(min, maxInclusive), high = std::max(min, maxInclusive);
    return std::clamp(value, low, high);
}

float Random::Value() {
    // 2^24 + 1 equally likely steps, so both 0 and 1 are reachable and every value is exact.
    constexpr uint32_t kSteps = 1u << 24;
    return float(NextBelow(kSteps + 1)) / float(kSteps);
}

}  // namespace Host
