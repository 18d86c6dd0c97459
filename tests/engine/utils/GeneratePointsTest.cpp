/*
 * Checks the sampling of quadratic and cubic Bezier flights, and a squared distance that leaves
 * out z. The step functions turn a step number and a step count into one sample holding position,
 * angle and flip, while GenerateBezierPoints returns positions for the whole curve. Angles are
 * measured from a picture facing -x, so level flight to -x is 0 and straight up is -90.
 */
#include "engine/utils/GeneratePoints.h"

#include <gtest/gtest.h>

#include "engine/utils/DistanceXY.h"

namespace {

using Host::Vector3;

TEST(GeneratePointsTest, TangentAngleByDirection) {
    struct Case {
        float tx, ty, angle;
    };
    // The angle is the counter-clockwise turn from -x to the tangent: (-1, 1) points up and left,
    // a clockwise eighth, so -45. Flight to +x must come out as -180, not 180, and a zero tangent
    // gives 0.
    const Case cases[] = {
        {-1, 0, 0}, {0, 1, -90}, {0, -1, 90}, {1, 0, -180}, {-1, 1, -45}, {-1, -1, 45}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tangent (" << c.tx << ", " << c.ty << ")");
        EXPECT_NEAR(GeneratePoints::TangentAngle(c.tx, c.ty), c.angle, 1e-3);
    }
}

TEST(GeneratePointsTest, QuadraticSamples) {
    Vector3 o{100, 20, 5}, c{50, 80, 5}, d{0, 20, 5};
    auto start = GeneratePoints::StepBezierPoint(0, o, c, d, 10);
    EXPECT_EQ(start.Position(), o);
    auto end = GeneratePoints::StepBezierPoint(10, o, c, d, 10);
    EXPECT_NEAR(end.Position().x, d.x, 1e-4);
    EXPECT_NEAR(end.Position().y, d.y, 1e-4);
    // Step 5 of 10 is t = 0.5, so x is 0.25*100 + 0.5*50 + 0.25*0 = 50.
    auto mid = GeneratePoints::StepBezierPoint(5, o, c, d, 10);
    EXPECT_NEAR(mid.Position().x, 50, 1e-4);
    EXPECT_NEAR(mid.Position().y, 50, 1e-4);  // 0.25*20 + 0.5*80 + 0.25*20
    EXPECT_NEAR(mid.Angle(), 0, 1e-3);        // at the top the flight is level, heading to -x
    EXPECT_FALSE(mid.Flip());
}

TEST(GeneratePointsTest, StraightFlightsRightToLeftAndLeftToRight) {
    auto rtl = GeneratePoints::StepBezierPoint(3, {10, 0, 0}, {5, 0, 0}, {0, 0, 0}, 8);
    EXPECT_NEAR(rtl.Angle(), 0, 1e-4);
    EXPECT_FALSE(rtl.Flip());
    auto ltr = GeneratePoints::StepBezierPoint(3, {0, 0, 0}, {5, 0, 0}, {10, 0, 0}, 8);
    EXPECT_NEAR(ltr.Angle(), -180, 1e-4);
    EXPECT_TRUE(ltr.Flip());
}

TEST(GeneratePointsTest, CubicMatchesItsEndsAndTangents) {
    Vector3 o{0, 0, 0}, c1{0, 10, 0}, c2{10, 10, 0}, d{10, 0, 0};
    auto start = GeneratePoints::StepCubicBezierPoint(0, o, c1, c2, d, 4);
    EXPECT_EQ(start.Position(), o);
    EXPECT_NEAR(start.Angle(), -90, 1e-3);  // leaving straight up
    EXPECT_TRUE(start.Flip());
    auto end = GeneratePoints::StepCubicBezierPoint(4, o, c1, c2, d, 4);
    EXPECT_NEAR(end.Position().x, 10, 1e-4);
    EXPECT_NEAR(end.Position().y, 0, 1e-4);
    EXPECT_NEAR(end.Angle(), 90, 1e-3);  // arriving straight down
    // At t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8, so y is 3/8*10 + 3/8*10 = 7.5.
    auto mid = GeneratePoints::StepCubicBezierPoint(2, o, c1, c2, d, 4);
    EXPECT_NEAR(mid.Position().x, 5, 1e-4);
    EXPECT_NEAR(mid.Position().y, 7.5f, 1e-4);
}

TEST(GeneratePointsTest, GeneratedPathEndsExactlyOnTheDestination) {
    for (int segments : {3, 4, 7, 16}) {
        SCOPED_TRACE(segments);
        Vector3 o{0.1f, 0.2f, 3}, c{33.3f, 91.7f, 3}, d{123.456f, -7.89f, 3};
        auto points = GeneratePoints::GenerateBezierPoints(o, c, d, segments);
        // N segments need N + 1 points, both ends included. Depth is dropped to 0 here, whereas
        // StepBezierPoint keeps the origin's z.
        ASSERT_EQ(points.size(), static_cast<size_t>(segments) + 1);
        EXPECT_EQ(points.front(), (Vector3{o.x, o.y, 0}));
        EXPECT_EQ(points.back(), (Vector3{d.x, d.y, 0}));
        for (auto& p : points) EXPECT_EQ(p.z, 0);
    }
}

TEST(DistanceXYTest, IgnoresDepth) {
    EXPECT_EQ(DistanceXY::DistancePower2({1, 2, 100}, {4, 6, -3}), 25);
    EXPECT_EQ(DistanceXY::DistancePower2({-1, -1, 0}, {-1, -1, 9}), 0);
}

}  // namespace
