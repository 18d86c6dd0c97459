// Whether the battle is online: the first live online view that is active and not being destroyed.
#include "engine/manager/IOnlineLevelView.h"

#include <gtest/gtest.h>

#include "engine/BattleTestKit.h"
#include "host/core/GameObject.h"

namespace {

// The smallest concrete view: the tests compare only which object Find returns, so the seat value
// plays no part in them.
class SeatView : public Engine::Manager::IOnlineLevelView {
public:
    Engine::Manager::PlayerID Seat() const override { return Engine::Manager::PlayerID::PLAYER2; }
};

}  // namespace

TEST(OnlineLevelView, IsTheFirstLiveActiveViewAndNoneOffline) {
    using Engine::Manager::IOnlineLevelView;
    BattleTest::World w;
    EXPECT_EQ(IOnlineLevelView::Find(), nullptr) << "offline";
    Host::GameObject* first = Host::GameObject::Create("FirstView");
    Host::GameObject* second = Host::GameObject::Create("SecondView");
    auto* a = first->AddComponent<SeatView>();
    auto* b = second->AddComponent<SeatView>();
    EXPECT_EQ(IOnlineLevelView::Find(), a) << "the first made";
    // The older view is switched off and on again, so its return to first place is set up before
    // the destroy step.
    first->SetActive(false);
    EXPECT_EQ(IOnlineLevelView::Find(), b) << "an inactive view does not count";
    first->SetActive(true);
    // Find must skip the view as soon as destruction is requested, so it is asked both before and
    // after the Frame that completes it.
    Host::Destroy(first);
    EXPECT_EQ(IOnlineLevelView::Find(), b) << "nor one being destroyed";
    w.Frame();
    EXPECT_EQ(IOnlineLevelView::Find(), b);
    // Here the component is destroyed rather than its object, and Find must drop it at once as
    // well.
    Host::Destroy(b);
    EXPECT_EQ(IOnlineLevelView::Find(), nullptr);
    w.Frame();
    EXPECT_EQ(IOnlineLevelView::Find(), nullptr) << "gone with its object";
}
