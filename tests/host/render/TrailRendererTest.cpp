// The ribbon behind a moving object: points kept while it moves, gone after their time, none from
// before a re-enable.
#include "host/render/TrailRenderer.h"

#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/Transform.h"
#include "host/render/SdlRenderer.h"

namespace {

using Host::GameObject;
using Host::HeadlessDriver;
using Host::Render::TrailRenderer;

struct Flight {
    HeadlessDriver driver{0.05f};
    GameObject* arrow = GameObject::Create("arrow");
    TrailRenderer* trail = arrow->AddComponent<TrailRenderer>();

    // Moves the arrow `dx` per frame for `frames` frames.
    void Fly(int frames, float dx) {
        for (int i = 0; i < frames; ++i) {
            Host::Vector3 p = arrow->transform()->position();
            arrow->transform()->SetPosition({p.x + dx, p.y, p.z});
            driver.Step();
        }
    }
};

TEST(TrailRenderer, KeepsPointsForItsTimeAndOnlyWhereTheObjectMoved) {
    Flight f;
    f.trail->time = 0.2f;
    f.Fly(3, 1);
    ASSERT_EQ(f.trail->positionCount(), 3u);
    EXPECT_FLOAT_EQ(f.trail->GetPosition(0).x, 1);
    EXPECT_FLOAT_EQ(f.trail->GetPosition(2).x, 3);

    f.Fly(2, 0.01f);  // below the spacing: no new point
    EXPECT_LE(f.trail->positionCount(), 3u);
    f.Fly(6, 0);  // standing still, the flight's points fade out; only where it stands is left
    ASSERT_EQ(f.trail->positionCount(), 1u);
    EXPECT_FLOAT_EQ(f.trail->GetPosition(0).x, 3.02f);

    f.trail->emitting = false;
    f.Fly(6, 1);
    EXPECT_EQ(f.trail->positionCount(), 0u) << "not emitting";
}

TEST(TrailRenderer, ReEnablingStartsANewTrailAndItDrawsOnlyWithPoints) {
    Flight f;
    f.Fly(4, 0.5f);
    f.trail->SetEnabled(false);
    f.arrow->transform()->SetPosition({-20, 5, 0});  // back to a pool somewhere else
    f.trail->SetEnabled(true);
    EXPECT_EQ(f.trail->positionCount(), 0u);

    Host::Render::OffscreenRenderer r(320, 180);
    r.BeginFrame(Host::Color::Black());
    f.trail->Draw(r);
    EXPECT_EQ(r.TriangleCount(), 0);
    f.Fly(3, 0.5f);
    f.trail->Draw(r);
    EXPECT_GT(r.TriangleCount(), 0);
    r.EndFrame();
}

}  // namespace
