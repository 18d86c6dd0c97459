/*
 * Holds the random number generator to its promises: a seed replays its numbers, integer ranges
 * leave out the upper bound, float ranges may touch both ends, and the default generator can be
 * swapped. Apart from the swap test, the tests build their own Random from fixed seeds, so the
 * statistical checks judge one repeatable sequence. The swap test changes state shared by the
 * process and puts the earlier generator back as its last act.
 */
#include "host/core/Random.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace Host {
namespace {

std::vector<int> Draw(Random& random, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(random.Range(0, 1000));
    return values;
}

TEST(RandomTest, SeedReplaysTheSameSequence) {
    Random a(42), b(42), c(43);
    EXPECT_EQ(Draw(a, 50), Draw(b, 50));
    // Reseeding after 50 draws must leave nothing of the old state, so a now has to match c, which
    // starts fresh from 43.
    a.SetSeed(43);
    EXPECT_EQ(Draw(a, 50), Draw(c, 50));
    EXPECT_NE(Draw(a, 50), Draw(b, 50));
    EXPECT_EQ(a.Seed(), 43u);
}

TEST(RandomTest, SequenceOfASeedIsPinned) {
    // Replays and recorded battles depend on these exact numbers on every machine.
    Random random(12345);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(random.Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{53, 58, 47, 94, 29, 11}));
    // Drawn after the six ranges, so it also depends on how much of the sequence they used up.
    EXPECT_FLOAT_EQ(random.Value(), 0.336049795f);
}

TEST(RandomTest, IntegerRangeIsHalfOpenAndGivesMinWhenEmpty) {
    // INT_MIN to INT_MAX spans 4294967295 values, more than an int holds, so a width taken as max
    // - min in int would overflow.
    struct Case {
        int min, max;
    } const cases[] = {{5, 5}, {5, 3}, {INT_MAX, INT_MIN}, {0, 1}, {-3, 3}, {INT_MIN, INT_MAX}, {-10, -7}};
    Random random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ", " << c.max);
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(c.min, c.max);
            if (c.max <= c.min) {
                ASSERT_EQ(v, c.min);
            } else {
                ASSERT_GE(v, c.min);
                ASSERT_LT(v, c.max);
            }
        }
    }
}

TEST(RandomTest, IntegerRangeIsUniform) {
    Random random(99);
    std::map<int, int> counts;
    const int draws = 60000;
    for (int i = 0; i < draws; ++i) ++counts[random.Range(-3, 3)];
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts.begin()->first, -3);
    EXPECT_EQ(counts.rbegin()->first, 2);
    // Six values share 60000 draws: about 10000 each, give or take 1000.
    for (auto [value, count] : counts) EXPECT_NEAR(count, draws / 6, draws / 60) << value;
}

TEST(RandomTest, FloatRangeStaysInsideBothBoundsInEitherOrder) {
    struct Case {
        float min, max;
    } const cases[] = {{0.0f, 1.0f}, {-2.5f, 7.25f}, {3.0f, -1.0f}, {2.0f, 2.0f}, {1e-7f, 1e7f}};
    Random random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ", " << c.max);
        const float low = std::min(c.min, c.max), high = std::max(c.min, c.max);
        double sum = 0;
        for (int i = 0; i < 5000; ++i) {
            const float v = random.Range(c.min, c.max);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
            sum += v;
        }
        // The reversed pair 3, -1 must average 1 within 0.12; the 1e-6 leaves room for rounding
        // when the width is zero.
        EXPECT_NEAR(sum / 5000, (double(low) + high) / 2, (double(high) - low) * 0.03 + 1e-6);
    }
}

TEST(RandomTest, ValueIsInsideTheUnitInterval) {
    Random random(11);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

class ScriptedRandom : public Random {
public:
    int Range(int minInclusive, int) override { return minInclusive + 1; }
};

TEST(RandomTest, DefaultCanBeReplacedAndRestored) {
    auto scripted = std::make_shared<ScriptedRandom>();
    std::shared_ptr<Random> previous = Random::SetDefault(scripted);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(&Random::Default(), scripted.get());
    EXPECT_EQ(Random::Default().Range(10, 20), 11);

    // Both earlier generators are still held here, so a new default cannot reuse their addresses.
    EXPECT_EQ(Random::SetDefault(nullptr), scripted);
    EXPECT_NE(&Random::Default(), scripted.get());
    EXPECT_NE(&Random::Default(), previous.get());
    Random::SetDefault(previous);
    EXPECT_EQ(&Random::Default(), previous.get());
}

}  // namespace
}  // namespace Host
