// A move along a path of straight segments, from wherever the object is when it starts.
#include "UiTestSupport.h"

#include "host/core/Time.h"
#include "host/ui/TweenShortcuts.h"

namespace {

using namespace UiTest;

TEST_F(UiFixture, APathMoveKeepsAnEvenSpeedAlongItsSegments) {
    GameObject* coin = GameObject::Create("Coin");
    coin->transform()->SetPosition({-100, 0, 0});
    // 100 units to the first point, 100 to the second, 200 to the last: 4 s at 100 units a second.
    PathTo(coin->transform(), {{0, 0, 0}, {0, 100, 0}, {200, 100, 0}}, 4).SetEase(Ease::Linear).SetUpdate(true);
    struct Sample {
        float seconds;
        Vector3 at;
    };
    const Sample samples[] = {{0.5f, {-50, 0, 0}}, {1.0f, {0, 0, 0}}, {1.5f, {0, 50, 0}}, {3.0f, {100, 100, 0}},
                              {4.0f, {200, 100, 0}}, {5.0f, {200, 100, 0}}};
    float done = 0;
    Time::SetTimeScale(0);  // on real time, as asked
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.seconds);
        driver_.Step(s.seconds - done);
        done = s.seconds;
        Vector3 p = coin->transform()->position();
        EXPECT_NEAR(p.x, s.at.x, 1e-3);
        EXPECT_NEAR(p.y, s.at.y, 1e-3);
        EXPECT_NEAR(p.z, s.at.z, 1e-3);
    }
    Time::SetTimeScale(1);
}

TEST_F(UiFixture, APathMoveStartsFromWhereTheObjectIsAfterItsDelayAndDiesWithIt) {
    GameObject* coin = GameObject::Create("Coin");
    Ref<GameObject> ref(coin);
    PathTo(coin->transform(), {{100, 0, 0}}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    driver_.Step(0.25f);
    coin->transform()->SetPosition({0, 50, 0});  // moved during the delay
    driver_.Step(0.25f);
    driver_.Step(0.5f);
    EXPECT_NEAR(coin->transform()->position().x, 50, 1e-3);
    EXPECT_NEAR(coin->transform()->position().y, 25, 1e-3);

    // A path of one place and no length jumps there; a path on a destroyed object stops.
    GameObject* other = GameObject::Create("Other");
    PathTo(other->transform(), {{0, 0, 0}}, 1);
    PathTo(other->transform(), {}, 1);
    Destroy(coin);
    driver_.RunFrames(60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(other->transform()->position(), (Vector3{0, 0, 0}));
}

}  // namespace
