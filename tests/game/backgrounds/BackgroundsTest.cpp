// The battle's background layers: the twenty shipped templates through the real loader, their
// painting, their parallax under a panning camera, the drifting clouds, and paintings that hold
// shapes that cannot be drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "game/ui/BackgroundArt.h"
#include "game/ui/Cloud.h"
#include "game/utils/Parallax.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/SdlRenderer.h"
#include "host/scene/Template.h"
#include "host/ui/RectTransform.h"
#include "tests/host/core/TempDir.h"
#include "tests/host/render/PictureChecks.h"

namespace {

using Ironvale::UI::ArtShape;
using Ironvale::UI::BackgroundArt;
using Ironvale::UI::Cloud;

// The factor is the share of the camera's movement that the layer follows. At 0 it stays put in
// the world and a pan shows in full on the screen; at 0.8 only a fifth of the pan shows.
struct Depth {
    const char* folder;
    const char* name;
    float factor;
};
// Front to back. The pan test needs the factors to rise in this order, and the table of painted
// bands in the first test is matched to this one by index.
const Depth kDepths[] = {{"Layer1", "near", 0}, {"Layer2", "far", 0.3f}, {"Layer3", "faraway", 0.55f},
                         {"Layer4", "farfaraway", 0.8f}};
// Used for traces and picture names only. Template paths carry the set's number, which starts at
// 1, so set n is kSets[n - 1].
const char* const kSets[] = {"grassland", "roman", "viking", "japan", "egypt"};

// The second depth with set 3 gives "Prefabs/Background/Layer2/far3".
std::string PathOf(const Depth& d, int set) {
    return std::string("Prefabs/Background/") + d.folder + "/" + d.name + std::to_string(set);
}

// Nothing of the painting: what the camera clears to.
const Host::Color kClear{1, 0, 1, 1};

// The battle camera at the start of a level: half-height 5, at x = 0; the level view (and so the
// layers' parents) at its lower-left corner raised by 1.5.
class BackgroundsTest : public ::testing::Test {
protected:
    static constexpr float kHalfHeight = 5;
    // 720 / 10 = 72, which holds only for a picture 720 pixels high.
    static constexpr float kPixelsPerUnit = 720 / (2 * kHalfHeight);

    BackgroundsTest() {
        Host::Log::SetConsoleEnabled(false);
        Host::GameObject* cameraObject = Host::GameObject::Create("Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Host::Render::Camera>();
        camera->orthographicSize = kHalfHeight;
        camera->backgroundColor = kClear;
        MoveCamera(0);
        // The left edge of the view with the camera at x = 0, about -8.89 at 1280 by 720. It is
        // worked out once, so layers built after a pan still stand where the level starts.
        origin = {-kHalfHeight * camera->aspect(), 0, 0};
    }
    // Time scale and console logging outlive the fixture, and several tests stop the time, so both
    // are put back even when an assertion ends a test early.
    ~BackgroundsTest() override {
        Host::Time::SetTimeScale(1);
        Host::Log::SetConsoleEnabled(true);
    }

    // The centre at y = 3.5 with half-height 5 makes the view span y from -1.5 to 8.5.
    void MoveCamera(float x) { camera->transform()->SetPosition({x, kHalfHeight - 1.5f, -10}); }

    // The template built under a parent standing at the level's origin.
    Host::GameObject* Build(const std::string& path) {
        auto t = Host::Resources::LoadTemplate(path);
        // Returns before the parent is made, so a template that fails to load leaves no empty
        // "Layer" object behind.
        if (!t) return nullptr;
        // Callers clean up by destroying this parent, reached through the layer's transform, and
        // the layer goes with it.
        Host::GameObject* parent = Host::GameObject::Create("Layer");
        parent->transform()->SetPosition(origin);
        return Host::Instantiate(*t, parent->transform());
    }

    // Each call draws into the same renderer, so a picture of one state has to be taken before the
    // next call.
    Host::Render::OffscreenRenderer& Render() {
        Host::Render::DrawList::RenderFrame(renderer);
        return renderer;
    }

    Host::HeadlessDriver driver{1.0f / 60};
    Host::Render::Camera* camera = nullptr;
    Host::Vector3 origin;
    Host::Render::OffscreenRenderer renderer;
};

// Every colour painted by a layer (with its clouds), gradients and clear shapes aside.
std::set<std::string> SolidColours(Host::GameObject* root, std::vector<Host::Color>& out) {
    // Colours are told apart by their description, so two that read alike count once. The list in
    // `out` is added to, not cleared, and holds the same colours as values that can be compared
    // with pixels.
    std::set<std::string> seen;
    // Walks the whole tree with its own stack, the root included, because clouds are children with
    // paintings of their own.
    std::vector<Host::GameObject*> stack{root};
    while (!stack.empty()) {
        Host::GameObject* o = stack.back();
        stack.pop_back();
        for (Host::Transform* child : o->transform()->children()) stack.push_back(child->gameObject());
        if (auto* art = o->GetComponent<BackgroundArt>())
            for (const ArtShape& s : art->Shapes())
                if (s.kind != ArtShape::Kind::Gradient && s.color.a == 1 && seen.insert(TestKit::Describe(s.color)).second)
                    out.push_back(s.color);
    }
    return seen;
}

TEST_F(BackgroundsTest, EveryLayerOfEverySetLoadsAndPaintsItsOwnColoursOverItsPartOfTheView) {
    // Each depth paints a band of the view whole up to its far edge (the ground from the bottom
    // of the view, the sky up to its top); what it leaves unpainted above lets the deeper show.
    struct Expect {
        float from, to;   // world y of the band painted whole
        float leastCover;  // share of the view painted at least
    };
    // One row for each entry of kDepths, in its order. The near layer's band is 5.5 of the view's
    // 10 units high, which is already the 0.55 of the view asked of it.
    const Expect expect[] = {{-1.5f, 4.0f, 0.55f}, {3.0f, 3.6f, 0.1f}, {3.0f, 3.9f, 0.15f}, {3.0f, 8.5f, 0.5f}};
    Host::Time::SetTimeScale(0);  // the clouds hold still
    for (int set = 1; set <= 5; ++set) {
        for (size_t d = 0; d < std::size(kDepths); ++d) {
            const std::string path = PathOf(kDepths[d], set);
            SCOPED_TRACE(path);
            Host::GameObject* layer = Build(path);
            ASSERT_NE(layer, nullptr);
            auto* parallax = layer->GetComponent<Parallax>();
            ASSERT_NE(parallax, nullptr);
            EXPECT_FLOAT_EQ(parallax->parallexEffect, kDepths[d].factor);
            driver.Step();
            auto pic = TestKit::Picture::OfScreen(Render(), path);
            EXPECT_TRUE(TestKit::NotBlank(pic, 0.9f));

            // Screen y grows upwards here, so the lower world edge gives the rectangle's origin.
            // The near band, -1.5 to 4, becomes 0 to 396 pixels.
            float y0 = camera->WorldToScreenPoint({0, expect[d].from}).y, y1 = camera->WorldToScreenPoint({0, expect[d].to}).y;
            EXPECT_TRUE(TestKit::InkCovers(pic, "its band", {0, y0, 1280, y1 - y0}, kClear, 0.999f));
            EXPECT_TRUE(TestKit::InkCovers(pic, "the view", {0, 0, 1280, 720}, kClear, expect[d].leastCover));

            // Its solid colours are what the picture shows: the three that cover most of the
            // view over a visible share each.
            std::vector<Host::Color> palette;
            SolidColours(layer, palette);
            // Must stop the test when it fails: the loop below reads the first three shares
            // without checking the size.
            ASSERT_GE(palette.size(), 3u);
            std::vector<std::pair<float, std::string>> shares;
            // The colour is passed as the background, so the coverage is the part of the view that
            // differs from it, and 1 minus that is the colour's own share.
            for (Host::Color c : palette)
                shares.emplace_back(1 - TestKit::InkCoverage(pic, {0, 0, 1280, 720}, c, 0.02f), TestKit::Describe(c));
            // Sorting through reverse iterators puts the largest share first.
            std::sort(shares.rbegin(), shares.rend());
            for (size_t i = 0; i < 3; ++i) EXPECT_GT(shares[i].first, 0.002f) << shares[i].second;
            // The layer has to be gone before the next picture, or its paint would count towards
            // the next one's cover.
            Host::Destroy(layer->transform()->parent()->gameObject());
            driver.Step();
        }
    }
}

// The horizontal shift (pixels, to the left) that best lays picture `a` over picture `b`, from
// rows that hold the layer's own shapes.
int ShiftBetween(const TestKit::Picture& a, const TestKit::Picture& b, int maxShift) {
    // Tries each shift s and compares pixel x + s of `a` with pixel x of `b`, so a point at 500 in
    // `a` and 68 in `b` fits at 432. Only shifts to the left are tried. Rows and columns are
    // sampled sparsely, but s goes up by one, so the answer is still to the pixel.
    double best = std::numeric_limits<double>::max();
    int bestShift = -1;
    for (int s = 0; s <= maxShift; ++s) {
        double cost = 0;
        int n = 0;
        for (int y = 8; y < a.Height(); y += 16)
            for (int x = 0; x + s < a.Width(); x += 3) {
                Host::Color p = a.Pixel(x + s, y), q = b.Pixel(x, y);
                cost += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b);
                ++n;
            }
        // The mean is compared, not the sum, because the overlap narrows as s grows and a sum
        // would favour large shifts. On a tie the smaller shift stays; with no pixels to compare
        // the result is -1.
        if (n > 0 && cost / n < best) best = cost / n, bestShift = s;
    }
    return bestShift;
}

// Two frames one over the other in one picture.
bool SaveStacked(const std::shared_ptr<Host::Render::Texture>& top, const std::shared_ptr<Host::Render::Texture>& bottom,
                 const std::filesystem::path& file) {
    // Both textures must have the same size, since the bottom one is copied by the top one's width
    // and height.
    const int w = top->width(), h = top->height(), gap = 6;
    Host::Render::Texture out(w, 2 * h + gap);
    uint8_t* px = out.MutablePixels();
    // Fills everything with opaque white, four bytes a pixel; the six rows of the gap keep it.
    // With frames 720 high the second starts at row 726.
    std::memset(px, 255, static_cast<size_t>(w) * (2 * h + gap) * 4);
    std::memcpy(px, top->Pixels(), static_cast<size_t>(w) * h * 4);
    std::memcpy(px + static_cast<size_t>(w) * (h + gap) * 4, bottom->Pixels(), static_cast<size_t>(w) * h * 4);
    return out.SavePng(file);
}

TEST_F(BackgroundsTest, APanMovesEachDepthOfEverySetOnTheScreenLessThanTheOneInFront) {
    constexpr float kPan = 6;
    Host::Time::SetTimeScale(0);  // the clouds hold still: only the pan moves anything
    for (int set = 1; set <= 5; ++set) {
        SCOPED_TRACE(kSets[set - 1]);
        std::vector<Host::GameObject*> layers;
        for (const Depth& d : kDepths) {
            layers.push_back(Build(PathOf(d, set)));
            ASSERT_NE(layers.back(), nullptr);
        }
        // The whole set at both places, kept for a person to look at.
        MoveCamera(0);
        // From the second set on, the camera still stood at the pan's end while the layers were
        // built. It is moved back before this step, their first frame. Each later move is also
        // followed by a step before drawing, so that the layers can follow the camera.
        driver.Step();
        auto start = Render().Capture();
        MoveCamera(kPan);
        driver.Step();
        auto panned = Render().Capture();
        auto file = Host::Testing::OutputDir("backgrounds") / ("set" + std::to_string(set) + "-" + kSets[set - 1] + ".png");
        ASSERT_TRUE(SaveStacked(start, panned, file));
        EXPECT_TRUE(TestKit::NotBlank(TestKit::Picture::FromPng(file)));

        // Each depth alone: how far its picture moved.
        int previous = std::numeric_limits<int>::max();
        for (size_t d = 0; d < layers.size(); ++d) {
            SCOPED_TRACE(kDepths[d].name);
            // Only one depth is shown at a time, as the others would mix their own shifts into the
            // comparison.
            for (size_t o = 0; o < layers.size(); ++o) layers[o]->SetActive(o == d);
            MoveCamera(0);
            driver.Step();
            auto a = TestKit::Picture::OfDevice(Render());
            MoveCamera(kPan);
            driver.Step();
            auto b = TestKit::Picture::OfDevice(Render());
            // A 6-unit pan is 432 pixels, so the four depths should move 432, 302.4, 194.4 and
            // 86.4. The search limit of 520 below leaves room above the largest.
            const float expected = (1 - kDepths[d].factor) * kPan * kPixelsPerUnit;
            int shift = ShiftBetween(a, b, 520);
            EXPECT_NEAR(shift, expected, 3);
            // The first depth is compared with the largest int and so passes; each later one must
            // move strictly less than the one before it.
            EXPECT_LT(shift, previous);
            previous = shift;
        }
        for (Host::GameObject* layer : layers) Host::Destroy(layer->transform()->parent()->gameObject());
        driver.Step();
    }
}

TEST_F(BackgroundsTest, AMissingLayerIsOneLogLineAndNoObject) {
    Host::LogCapture log;
    // One number past the last set and one before the first.
    for (const char* path : {"Prefabs/Background/Layer1/near6", "Prefabs/Background/Layer4/farfaraway0"}) {
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_EQ(Build(path), nullptr);
        EXPECT_EQ(log.Count(path), 1);
    }
}

TEST_F(BackgroundsTest, CloudsDriftLeftEachFrameAndComeBackInAtTheirWidth) {
    struct Case {
        const char* what;
        bool ui;
        float scale;
        float start, speed;
        float length;        // measured
        float after1, after2;  // x after one and two frames
    };
    // Speed is taken off x once a frame, and a cloud that passes minus its length is put at plus
    // its length, the overshoot dropped. The second: -195 - 4 = -199 still holds, then -203 is
    // past -200 and becomes 200. The fourth: -5.9 - 0.25 = -6.15 is past -6 and becomes 6, then
    // 5.75.
    const Case cases[] = {
        {"a canvas cloud", true, 1, 10, 4, 200, 6, 2},
        {"a canvas cloud past its width", true, 1, -195, 4, 200, -199, 200},
        {"a painted cloud", false, 1, 0.5f, 0.25f, 3, 0.25f, 0},
        {"a painted cloud, scaled", false, 2, -5.9f, 0.25f, 6, 6, 5.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host::GameObject* o;
        if (c.ui) {
            auto* rect = Host::UI::CreateUIObject("Cloud");
            rect->SetSizeDelta({200, 50});
            rect->SetAnchoredPosition({c.start, 7});
            o = rect->gameObject();
        } else {
            // A painting 3 units wide, from x = -1 to 2.
            o = Host::Instantiate(*Host::Template::Parse("Tests/Cloud", R"({"name":"Cloud","scale":[)" + std::to_string(c.scale) +
                R"(,1],"components":[{"type":"BackgroundArt","shapes":[
                {"kind":"circle","points":[[0,0]],"radius":1,"color":"#FFFFFFFF"},
                {"kind":"rect","rect":[0,-0.5,2,1],"color":"#FFFFFFFF"}]}]})"));
            o->transform()->SetLocalPosition({c.start, 7, 0});
        }
        // Size and scale are set before this, because the length is checked straight after, before
        // any frame has run. The painting is 3 wide, so at scale 2 it measures 6.
        auto* cloud = o->AddComponent<Cloud>();
        cloud->speed = c.speed;
        EXPECT_FLOAT_EQ(cloud->length, c.length);
        // Reads back the same kind of position that was set above: anchored on a canvas, local for
        // a painting.
        auto x = [&] {
            if (c.ui) return dynamic_cast<Host::UI::RectTransform*>(o->transform())->anchoredPosition().x;
            return o->transform()->localPosition().x;
        };
        driver.Step();
        EXPECT_FLOAT_EQ(x(), c.after1);
        Host::Time::SetTimeScale(0);
        driver.Step();
        EXPECT_FLOAT_EQ(x(), c.after1) << "held while the game is paused";
        Host::Time::SetTimeScale(1);
        driver.Step();
        EXPECT_FLOAT_EQ(x(), c.after2);
        EXPECT_FLOAT_EQ(o->transform()->localPosition().y, 7);
        Host::Destroy(o);
        driver.Step();
    }
}

TEST_F(BackgroundsTest, APaintingLeavesOutShapesThatCannotBeDrawnWithOneLogLine) {
    Host::LogCapture log;
    // The first eight shapes are unfit: two points for a polygon, 1e39 which is beyond a float's
    // range, a zero radius, a circle with no centre, a negative width, an endless height, a line
    // of no width and a line of one point. The last two are sound.
    Host::GameObject* o = Host::Instantiate(*Host::Template::Parse("Tests/Art", R"({"name":"Art","components":[
        {"type":"BackgroundArt","shapes":[
          {"kind":"polygon","points":[[0,0],[1,0]],"color":"#FF0000FF"},
          {"kind":"polygon","points":[[0,0],[1,0],[1e39,1]],"color":"#FF0000FF"},
          {"kind":"circle","points":[[0,0]],"radius":0,"color":"#FF0000FF"},
          {"kind":"circle","radius":1,"color":"#FF0000FF"},
          {"kind":"rect","rect":[0,0,-1,1],"color":"#FF0000FF"},
          {"kind":"gradient","rect":[0,0,1,1e39],"color":"#FF0000FF"},
          {"kind":"line","points":[[0,0],[1,1]],"width":0,"color":"#FF0000FF"},
          {"kind":"line","points":[[0,0]],"width":1,"color":"#FF0000FF"},
          {"kind":"rect","rect":[-1,1,2,2],"color":"#00FF00FF"},
          {"kind":"circle","points":[[40,0]],"radius":1,"color":"#0000FFFF"}]}]})"));
    auto* art = o->GetComponent<BackgroundArt>();
    ASSERT_EQ(art->Shapes().size(), 2u);
    EXPECT_EQ(art->Shapes()[0].color, Host::Color(0, 1, 0, 1));
    EXPECT_EQ(log.Count(Host::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("8 shape(s)"), 1);
    // Only the kept shapes count: the rectangle spans x -1 to 1 and y 1 to 3, the disc x 39 to 41
    // and y -1 to 1. Together that is 42 wide and 4 high.
    EXPECT_EQ(art->Bounds(), (Host::Rect{-1, -1, 42, 4}));
    driver.Step();
    // The checked square lies 0.1 inside the rectangle on each side, which keeps blended edge
    // pixels out.
    EXPECT_TRUE(TestKit::ColourCovers(TestKit::Picture::OfScreen(Render()), "the rectangle",
                                      {camera->WorldToScreenPoint({-0.9f, 1.1f}).x, camera->WorldToScreenPoint({0, 1.1f}).y,
                                       1.8f * kPixelsPerUnit, 1.8f * kPixelsPerUnit},
                                      Host::Color(0, 1, 0, 1), 0.99f));
}

TEST_F(BackgroundsTest, APaintingDrawsTheShapesInTheCamerasViewWhereverItStandsAndHowEverScaled) {
    // The view spans x -8.9..8.9 and y -1.5..8.5; a unit disc at local (40, 2).
    struct Case {
        Host::Vector3 at;
        float scale;
        bool drawn;
    };
    // The disc's centre lands at the position plus the scale times (40, 2). At -48.5 it is at x =
    // -8.5, in view; at -50.5 its right edge is at -9.5, outside. Raised by 8 its lowest point is
    // y = 9, above the view. At 60 scaled -1.5 it comes back to x = 0, mirrored.
    const Case cases[] = {
        {{0, 0, 0}, 1, false},    {{-40, 0, 0}, 1, true},  {{-48.5f, 0, 0}, 1, true},  {{-50.5f, 0, 0}, 1, false},
        {{-20, 0, 0}, 0.5f, true}, {{-20, 0, 0}, 2, false}, {{-80, 0, 0}, 2, true},     {{-40, 8, 0}, 1, false},
        {{60, 0, 0}, -1.5f, true},
    };
    Host::GameObject* o = Host::Instantiate(*Host::Template::Parse("Tests/Art", R"({"name":"Art","components":[
        {"type":"BackgroundArt","shapes":[{"kind":"circle","points":[[40,2]],"radius":1,"color":"#0000FFFF"}]}]})"));
    auto* art = o->GetComponent<BackgroundArt>();
    Host::Render::NullRenderer counter;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x << ", " << c.at.y << " scaled " << c.scale);
        o->transform()->SetPosition(c.at);
        // Only x is mirrored by a negative scale; y keeps its size and direction.
        o->transform()->SetLocalScale({c.scale, std::fabs(c.scale), 1});
        counter.BeginFrame(kClear);
        art->Draw(counter);
        counter.Settle();
        // Cases that draw nothing come after ones that do, so this also relies on the count
        // starting afresh with each frame.
        EXPECT_EQ(counter.TriangleCount() > 0, c.drawn);
        counter.EndFrame();
    }
}

}  // namespace
