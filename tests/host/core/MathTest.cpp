#include "host/core/Math.h"

#include <gtest/gtest.h>

namespace {

// Near zero only a few of the smallest floats apart count as equal; elsewhere one part in a million.
TEST(MathTest, ApproximatelyIsRelativeWithATinyFloorNearZero) {
    struct Case {
        float a, b;
        bool equal;
    };
    const Case cases[] = {
        {0, 0, true},
        {0, 1e-44f, true},    // 7 of the smallest floats
        {0, 1e-30f, false},
        {0, 5e-7f, false},    // a machine epsilon apart is a real difference at zero
        {1, 1.0000005f, true},
        {1, 1.000002f, false},
        {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2, false},
        {-3, -3, true},
        {-3, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Host::Mathf::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(Host::Mathf::Approximately(c.b, c.a), c.equal) << "symmetric: " << c.b << " vs " << c.a;
    }
}

}  // namespace
