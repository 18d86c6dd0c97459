// The cross-promotion banner: the picture and the app chosen together, a press opening that app's
// store page, a template without pictures.
#include "game/ui/Banner.h"

#include <memory>

#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Runtime.h"
#include "host/render/Sprite.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/Press.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"

namespace {

// Range answers `index` (within the bounds asked).
class FixedRandom final : public Host::Random {
public:
    // The seed given to the base class has no effect on Range, which is overridden below and
    // answers from index_ alone.
    explicit FixedRandom(int index) : Host::Random(1), index_(index) {}
    // The index is raised to minInclusive first and then cut to maxExclusive - 1, so index 2 asked
    // for 0 to 3 gives 2, and asked for 0 to 2 gives 1. The upper bound is applied last and wins
    // if the range is empty.
    int Range(int minInclusive, int maxExclusive) override {
        ++calls;
        lastMax = maxExclusive;
        return std::min(std::max(index_, minInclusive), maxExclusive - 1);
    }
    int calls = 0, lastMax = 0;

private:
    int index_;
};

class BannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Log::SetConsoleEnabled(false);
        auto* rt = Host::UI::CreateUIObject("Canvas");
        rt->gameObject()->AddComponent<Host::UI::CanvasScaler>();
        canvas = rt->gameObject()->AddComponent<Host::UI::Canvas>();
        auto* place = Host::UI::CreateUIObject("Place", canvas->transform());
        place->SetSizeDelta({300, 250});
        this->place = place;
    }
    void TearDown() override {
        // The picture test installs its own generator as the shared default, so it is taken out
        // here before another test runs.
        Host::Random::SetDefault(nullptr);
        Host::Log::SetConsoleEnabled(true);
    }
    Banner* Make() {
        Host::GameObject* go =
            Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/UI/Banner"), place->transform());
        // The banner draws its picture by the end of this frame, so any generator a test wants
        // used must be installed before Make is called.
        driver.Step();
        return go->GetComponent<Banner>();
    }

    Host::HeadlessDriver driver;
    Host::UI::Canvas* canvas = nullptr;
    Host::UI::RectTransform* place = nullptr;
};

TEST_F(BannerTest, EachPictureComesWithItsAppsStorePage) {
    struct Case {
        int index;
        const char* picture;
        const char* app;
    };
    const Case cases[] = {{0, "Promo/Quarrytin", "com.vantorel.quarrytin"},
                          {1, "Promo/HarborlightDuelRank", "com.vantorel.harborlightduelrank"},
                          {2, "Promo/EmberfieldHatch", "us.tarvik0.emberfieldhatch"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        auto random = std::make_shared<FixedRandom>(c.index);
        Host::Random::SetDefault(random);
        Banner* banner = Make();
        ASSERT_NE(banner, nullptr);
        // One draw decides both the picture and the app. Two separate draws could pair a picture
        // with another app's store page.
        EXPECT_EQ(random->calls, 1);
        EXPECT_EQ(random->lastMax, 3) << "drawn among the three pictures";
        ASSERT_NE(banner->banner.Get(), nullptr);
        EXPECT_EQ(banner->banner->sprite().path(), c.picture);
        EXPECT_NE(banner->banner->sprite().Get(), nullptr) << "the picture is drawn";
        EXPECT_EQ(banner->Url(), c.app);

        // The capture starts after the banner is built, so the count covers what this one press
        // logs.
        Host::LogCapture log;
        ASSERT_TRUE(Host::UI::Press(banner->GetComponent<Host::UI::Button>()));
        EXPECT_EQ(log.Count(std::string("[OpenURL] ") + Banner::kStoreLinkPrefix + c.app), 1);
        // The old banner is removed and given a frame to go before the next case builds its own
        // under the same place.
        Host::Destroy(banner->gameObject());
        driver.Step();
    }
}

// Without pictures nothing is chosen and a press opens nothing.
TEST_F(BannerTest, ATemplateWithoutPicturesChoosesNoAppAndAPressOpensNothing) {
    // Make is not used here because it runs a frame before returning, and the pictures have to be
    // removed before that frame.
    Host::GameObject* go = Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/UI/Banner"),
                                             place->transform());
    Banner* banner = go->GetComponent<Banner>();
    banner->mockSprites.clear();  // before its first frame, as a template without them
    driver.Step();
    EXPECT_TRUE(banner->Url().empty());
    Host::LogCapture log;
    banner->OnBannerClicked();
    EXPECT_EQ(log.Count("[OpenURL]"), 0);
}

}  // namespace
