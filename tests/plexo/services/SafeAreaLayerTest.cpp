/*
 * Tests the component that fits a UI rectangle into the part of the screen not covered by cutouts
 * or bars. The fixture scripts the inset answer of the native side and sets a simulated screen
 * size, and the layer turns both into anchors between 0 and 1. The tests cover the mirror and
 * conform options, the refresh after a screen change, and layouts the component must refuse.
 * Counting the inset requests shows whether a frame caused a refresh.
 */
#include "Runtime/Services/SafeAreaLayer.h"

#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/render/Screen.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

class SafeAreaLayerTest : public Testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        auto impl = std::make_unique<Testing::ScriptedBridgeImpl>();
        native_ = impl.get();
        Platform::Initialize(std::make_shared<Internal::MessageBridge>(std::move(impl)));
        Host::Render::Screen::SetSize(2400, 1080);
        Inset(R"({"left":80,"right":0,"top":0,"bottom":40})");
    }
    // The screen size is static state, so it is put back for the tests that follow.
    void TearDown() override { Host::Render::Screen::Reset(); }

    void Inset(const char* json) { native_->answers["Platform_getSafeInset"] = json; }
    // Counts the native requests for insets, which stands in for counting refreshes.
    int InsetQueries() const {
        return static_cast<int>(std::count_if(native_->sent.begin(), native_->sent.end(),
                                              [](const auto& s) { return s.tag == "Platform_getSafeInset"; }));
    }

    /// A UI object with a layer set up by `configure` before it wakes.
    std::pair<Host::UI::RectTransform*, SafeAreaLayer*> Make(const std::function<void(SafeAreaLayer&)>& configure = {}) {
        Host::GameObject* object = Host::GameObject::Create("Panel");
        auto* rect = object->SetTransformType<Host::UI::RectTransform>();
        // While the object is inactive, adding the layer doesn't wake it. The options are
        // therefore set before its first refresh, which happens when the object is activated.
        object->SetActive(false);
        auto* layer = object->AddComponent<SafeAreaLayer>();
        if (configure) configure(*layer);
        object->SetActive(true);
        return {rect, layer};
    }

    Testing::ScriptedBridgeImpl* native_;
};

void ExpectAnchors(const Host::UI::RectTransform& rect, Host::Vector2 min, Host::Vector2 max) {
    EXPECT_FLOAT_EQ(rect.anchorMin().x, min.x);
    EXPECT_FLOAT_EQ(rect.anchorMin().y, min.y);
    EXPECT_FLOAT_EQ(rect.anchorMax().x, max.x);
    EXPECT_FLOAT_EQ(rect.anchorMax().y, max.y);
}

TEST_F(SafeAreaLayerTest, AnchorsFollowTheInsetsWithMirrorAndConformRules) {
    auto [plain, a] = Make();
    // The lower corner is left/width and bottom/height, here 80/2400 and 40/1080. Right and top
    // are 0, so the upper corner stays at 1.
    ExpectAnchors(*plain, {80.0f / 2400, 40.0f / 1080}, {1, 1});
    auto [mirrored, b] = Make([](SafeAreaLayer& l) { l.SetMirrorEnabled(true); });
    // Mirroring copies the larger side inset to the other side: right becomes 80, and the upper
    // anchor (2400 - 80)/2400. Top stays 0 although bottom is 40, so the vertical axis is not
    // mirrored.
    ExpectAnchors(*mirrored, {80.0f / 2400, 40.0f / 1080}, {2320.0f / 2400, 1});
    EXPECT_EQ(b->Inset(), (SafeInset{80, 80, 0, 40}));
    auto [free, c] = Make([](SafeAreaLayer& l) {
        l.SetConformX(false);
        l.SetConformY(false);
    });
    // With both conform flags off the anchors span the full screen, while the stored area still
    // holds the real insets.
    ExpectAnchors(*free, {0, 0}, {1, 1});
    EXPECT_EQ(c->SafeArea(), (Host::Rect{80, 40, 2320, 1040})) << "kept before the conform rules";
}

TEST_F(SafeAreaLayerTest, RefreshesOnlyWhenTheScreenChanges) {
    auto [rect, layer] = Make();
    // Waking has already asked, so later checks are made relative to this number.
    const int asked = InsetQueries();
    driver_.RunFrames(5);
    EXPECT_EQ(InsetQueries(), asked) << "same orientation and size: nothing asked";

    Inset(R"({"left":0,"right":0,"top":0,"bottom":0})");
    // New insets alone would go unnoticed. The changed size triggers one refresh, which picks them
    // up.
    Host::Render::Screen::SetSize(1200, 540);
    driver_.Step();
    EXPECT_EQ(InsetQueries(), asked + 1);
    ExpectAnchors(*rect, {0, 0}, {1, 1});
}

TEST_F(SafeAreaLayerTest, InsetsLargerThanTheScreenLeaveTheAnchorsAlone) {
    // By the usual formula this bottom would give a lower anchor of -2000/1080, about -1.85. That
    // lies outside 0 to 1, so the rectangle must keep its anchors of 0.5.
    Inset(R"({"left":0,"right":0,"top":0,"bottom":-2000})");
    auto [rect, layer] = Make();
    ExpectAnchors(*rect, {0.5f, 0.5f}, {0.5f, 0.5f});
}

TEST_F(SafeAreaLayerTest, LogsEachNewAreaWhenAsked) {
    Host::LogCapture log;
    Make([](SafeAreaLayer& l) { l.SetLogEnabled(true); });
    // The width is 2400 - 80 and the height 1080 - 40. The count of 1 means the area was logged
    // once on waking.
    EXPECT_EQ(log.Count("New safe area applied to Panel: x=80, y=40, w=2320, h=1040 on full extents w=2400, h=1080"), 1);
}

TEST_F(SafeAreaLayerTest, AnObjectWithoutARectTransformIsReportedAndDestroyed) {
    Host::LogCapture log;
    Host::GameObject* object = Host::GameObject::Create("Plain");
    // This object is active, so the layer wakes during AddComponent and the error is already
    // logged on the next line.
    object->AddComponent<SafeAreaLayer>();
    EXPECT_EQ(log.Count("no RectTransform found on Plain"), 1);
    // The raw pointer can't tell whether its object still exists. The Ref turns false once the
    // object has been destroyed, which is checked after a frame.
    Host::Ref<Host::GameObject> ref(object);
    driver_.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(InsetQueries(), 0);
}

}  // namespace
}  // namespace Plexo
