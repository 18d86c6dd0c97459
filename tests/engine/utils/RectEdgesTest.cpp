// The edge setters of a rectangle stretched over its parent.
#include <gtest/gtest.h>

#include "engine/utils/GeneratePoints.h"
#include "host/core/Runtime.h"
#include "host/ui/RectTransform.h"

namespace {

using Host::Vector2;

TEST(GeneratePointsTest, EdgeSettersMoveOneEdgeOfAStretchedRectangle) {
    Host::HeadlessDriver driver;
    struct Case {
        const char* edge;
        void (*set)(Host::UI::RectTransform*, float);
        float value;
        // offsetMin holds (left, bottom) as given, offsetMax holds (right, top) negated, so the
        // starting insets read {10, 20} and {-30, -40}. A top inset of -12 puts the edge outside
        // the parent and becomes +12.
        Vector2 offsetMin, offsetMax;
    };
    // Each starts from insets of 10 (left), 20 (bottom), 30 (right), 40 (top).
    const Case cases[] = {
        {"left", &GeneratePoints::SetLeft, 5, {5, 20}, {-30, -40}},
        {"right", &GeneratePoints::SetRight, 5, {10, 20}, {-5, -40}},
        {"top", &GeneratePoints::SetTop, 5, {10, 20}, {-30, -5}},
        {"bottom", &GeneratePoints::SetBottom, 5, {10, 5}, {-30, -40}},
        {"left outside", &GeneratePoints::SetLeft, -12, {-12, 20}, {-30, -40}},
        {"top outside", &GeneratePoints::SetTop, -12, {10, 20}, {-30, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        // A new rectangle for each case keeps one setter's change out of the next; all four
        // offsets are compared, so a setter that also moves another edge fails.
        Host::UI::RectTransform* rt = Host::UI::CreateUIObject("Panel");
        rt->Stretch(10, 20, 30, 40);
        c.set(rt, c.value);
        EXPECT_FLOAT_EQ(rt->offsetMin().x, c.offsetMin.x);
        EXPECT_FLOAT_EQ(rt->offsetMin().y, c.offsetMin.y);
        EXPECT_FLOAT_EQ(rt->offsetMax().x, c.offsetMax.x);
        EXPECT_FLOAT_EQ(rt->offsetMax().y, c.offsetMax.y);
    }
    // A null rectangle must be accepted without a crash.
    GeneratePoints::SetLeft(nullptr, 1);  // nothing to set
}

}  // namespace
