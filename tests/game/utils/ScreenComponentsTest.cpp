/*
 * Checks the components that adapt a layout to the screen, the parallax layers and the UI root
 * that lives across scenes. A test sets the simulated screen, builds a small object tree from
 * JSON, steps frames where the component needs them and reads back positions, scales or ratios.
 * Where a component acts on creation, the screen has to be set before the tree is built. Screen
 * settings, the sprite registry and the assets directory are global, so the fixtures and tests
 * reset them; trees built in a loop are destroyed before the next case.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/utils/BackgroundScaler.h"
#include "game/utils/IronvaleUI.h"
#include "game/utils/Parallax.h"
#include "game/utils/SafeArea.h"
#include "game/utils/ScreenArea.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/core/TempDir.h"
#include "host/render/Screen.h"
#include "host/render/Sprite.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "host/ui/LayoutGroup.h"

namespace {

using Host::Render::Screen;

// Resets the simulated screen after each test, so a size or inset set in one does not leak into
// the next.
class ScreenComponentsTest : public ::testing::Test {
protected:
    ScreenComponentsTest() { Host::Log::SetConsoleEnabled(false); }
    ~ScreenComponentsTest() override {
        Screen::Reset();
        Host::Log::SetConsoleEnabled(true);
    }

    /// Builds a template given as text.
    static Host::GameObject* Build(const std::string& json) {
        return Host::Instantiate(*Host::Template::Parse("Tests/Screen", json));
    }
    // Null stands for a missing child as well as for one with a plain Transform. The tests use the
    // result unchecked, so their paths must match the template.
    static Host::UI::RectTransform* Rect(Host::GameObject* root, const char* path) {
        Host::Transform* t = root->transform()->Find(path);
        return t ? dynamic_cast<Host::UI::RectTransform*>(t) : nullptr;
    }

    Host::HeadlessDriver driver{0.05f};
};

// A menu bar with a menu in each corner, all four named to the component.
std::string MenusTemplate(const std::string& component, const std::string& extra = "") {
    // The menus start at x = 5 or -5 and at scale 1.2, values that differ from what the components
    // are expected to write, so an untouched menu is easy to tell from an adjusted one.
    auto menu = [](const char* name, int x, int y) {
        return std::string(R"({"name":")") + name + R"(","scale":[1.2,1.2,1],"transform":{"type":"RectTransform","anchoredPosition":[)" +
               std::to_string(x) + "," + std::to_string(y) + "]}}";
    };
    // `extra` is pasted in as raw JSON between the type and the menu names, so a non-empty value
    // has to end with its own comma.
    return R"({"name":"Hud","transform":{"type":"RectTransform"},"components":[{"type":")" + component + R"(",)" + extra +
           R"("leftMenuTop":"LT","leftMenuBottom":"LB","rightMenuTop":"RT","rightMenuBottom":"RB"}],"children":[)" +
           menu("LT", 5, -40) + "," + menu("LB", 5, 40) + "," + menu("RT", -5, -40) + "," + menu("RB", -5, 40) + "]}";
}

TEST_F(ScreenComponentsTest, SafeAreaMovesTheSideMenusByTheHorizontalInsetsInAnEightHundredUnitLayout) {
    struct Case {
        float width, height, left, right, top, bottom;
        float leftX, rightX;
    };
    // The offset is inset * 800 / width: 120 * 800 / 2400 = 40 on the left and 60 * 800 / 2400 =
    // 20, negated, on the right. The case without insets expects 0 and not the template's 5, so
    // the position is replaced, not shifted.
    const Case cases[] = {
        {2400, 1080, 120, 60, 0, 0, 40, -20},  // 800 / 2400: a third of each inset
        {1600, 720, 200, 0, 30, 50, 100, 0},   // top and bottom insets are left alone
        {1280, 720, 0, 0, 0, 0, 0, 0},         // the whole screen: no insets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.left << "/" << c.right);
        // The screen comes first because the component fits itself while it is being built; no
        // frame is stepped before the checks.
        Screen::SetSize(c.width, c.height);
        Screen::SetSafeAreaInsets(c.left, c.right, c.top, c.bottom);
        Host::GameObject* hud = Build(MenusTemplate("SafeArea"));
        auto* safe = hud->GetComponent<SafeArea>();
        ASSERT_NE(safe, nullptr);
        // The template names no panel, so the component takes its own RectTransform.
        EXPECT_EQ(safe->Panel.Get(), hud->transform());
        EXPECT_EQ(safe->LastSafeArea, Screen::safeArea());
        EXPECT_EQ(safe->GetSafeArea(), Screen::safeArea());
        for (const char* name : {"LT", "LB"}) EXPECT_FLOAT_EQ(Rect(hud, name)->anchoredPosition().x, c.leftX) << name;
        for (const char* name : {"RT", "RB"}) EXPECT_FLOAT_EQ(Rect(hud, name)->anchoredPosition().x, c.rightX) << name;
        // The vertical positions stay as written in the template, even in the case with top and
        // bottom insets.
        EXPECT_FLOAT_EQ(Rect(hud, "LT")->anchoredPosition().y, -40);
        EXPECT_FLOAT_EQ(Rect(hud, "RB")->anchoredPosition().y, 40);
        // The step completes the destruction, so this hud is gone before the next case changes the
        // screen.
        Host::Destroy(hud);
        driver.Step();
    }
}

TEST_F(ScreenComponentsTest, SafeAreaAppliesEachNewAreaOnceAndRaisesItsEvent) {
    Screen::SetSize(2400, 1080);
    Host::GameObject* hud = Build(MenusTemplate("SafeArea"));
    auto* safe = hud->GetComponent<SafeArea>();
    int applied = 0;
    // Subscribed after the build, so the area applied at creation is not counted.
    safe->EventApplySafeArea.Subscribe([&] { ++applied; });
    // Someone else moves a menu: an unchanged safe area leaves it where it is.
    Rect(hud, "LT")->SetAnchoredPosition({77, -40});
    driver.RunFrames(5);
    EXPECT_EQ(applied, 0);
    EXPECT_FLOAT_EQ(Rect(hud, "LT")->anchoredPosition().x, 77);

    // 240 * 800 / 2400 = 80 units. The change also overwrites the 77 set by hand, since a new area
    // places all the menus again.
    Screen::SetSafeAreaInsets(240, 0, 0, 0);  // the device turned: the notch is on the left
    driver.RunFrames(5);
    // Five frames with the same new area raise the event once: the component compares with the
    // last area and acts only on a difference.
    EXPECT_EQ(applied, 1);
    EXPECT_FLOAT_EQ(Rect(hud, "LT")->anchoredPosition().x, 80);
    EXPECT_FLOAT_EQ(Rect(hud, "RT")->anchoredPosition().x, 0);
    Screen::SetSafeAreaInsets(0, 240, 0, 0);
    driver.RunFrames(5);
    EXPECT_EQ(applied, 2);
    EXPECT_FLOAT_EQ(Rect(hud, "LT")->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(Rect(hud, "RB")->anchoredPosition().x, -80);
    // Of 2400 pixels in width 240 are cut off on the right, which leaves 2160 starting at 0.
    EXPECT_EQ(safe->LastSafeArea, (Host::Rect{0, 0, 2160, 1080}));
}

TEST_F(ScreenComponentsTest, SafeAreaWithoutMenusOnlyKeepsTheArea) {
    Screen::SetSafeAreaInsets(40, 40, 0, 0);
    // None of the four menu fields is set, so applying an area must tolerate missing menus. The
    // insets of 40 on both sides leave 1200 of the default 1280 pixels.
    Host::GameObject* hud = Build(R"({"name":"Bare","transform":{"type":"RectTransform"},"components":[{"type":"SafeArea"}]})");
    driver.RunFrames(2);
    EXPECT_EQ(hud->GetComponent<SafeArea>()->LastSafeArea, (Host::Rect{40, 0, 1200, 720}));
}

TEST_F(ScreenComponentsTest, LayoutComponentsOnAnObjectWithoutARectTransformAreReportedAndTheObjectGoes) {
    struct Case {
        const char* type;
        const char* message;
    };
    // The objects below are built without a transform entry of type RectTransform, which is what
    // makes both components give up.
    const Case cases[] = {{"SafeArea", "Cannot apply safe area - no RectTransform found on Plain"},
                          {"ScreenArea", "Cannot apply scale fit - no RectTransform found on Plain"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The capture has to exist before the build, so that a message logged during creation is
        // counted too.
        Host::LogCapture log;
        Host::Ref<Host::GameObject> plain(
            Build(std::string(R"({"name":"Plain","components":[{"type":")") + c.type + R"("}]})"));
        // The object is removed through the frame's destruction, so the Ref is checked after a
        // step.
        driver.Step();
        EXPECT_FALSE(plain);
        EXPECT_EQ(log.Count(c.message), 1);
    }
}

TEST_F(ScreenComponentsTest, ScreenAreaShrinksTheCornerMenusOnNarrowScreens) {
    struct Case {
        float width, height;
        float scale;  // 1.2 is the menus' own scale, left alone
    };
    // Ratios below 1.4 give 0.7, from 1.4 up to but not including 1.7 give 0.9, and from 1.7 on
    // the scale is untouched. Both bounds belong to the upper band. 1400 / 1000 and 1120 / 800
    // round to the same float, so they must land in the same band.
    const Case cases[] = {
        {1024, 768, 0.7f},   // 4:3
        {1399, 1000, 0.7f},  //
        {1400, 1000, 0.9f},  // exactly 1.4
        {1120, 800, 0.9f},   // 7:5, also exactly 1.4
        {1600, 1000, 0.9f},  // 16:10
        {1700, 1000, 1.2f},  // exactly 1.7
        {1280, 720, 1.2f},   // 16:9
        {2400, 1080, 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Screen::SetSize(c.width, c.height);
        Host::GameObject* hud = Build(MenusTemplate("ScreenArea"));
        EXPECT_EQ(hud->GetComponent<ScreenArea>()->Panel.Get(), hud->transform());
        for (const char* name : {"LT", "LB", "RT", "RB"}) {
            // The expected 0.7 and 0.9 replace the menu's own 1.2; a multiplied scale would be
            // 0.84 or 1.08.
            Host::Vector3 s = Rect(hud, name)->localScale();
            EXPECT_FLOAT_EQ(s.x, c.scale) << name;
            EXPECT_FLOAT_EQ(s.y, c.scale) << name;
        }
        // Only once, when it is created.
        Rect(hud, "LT")->SetLocalScale({2, 2, 2});
        // A scale changed afterwards has to survive the following frames, unlike a safe area,
        // which is watched for changes.
        driver.RunFrames(2);
        EXPECT_FLOAT_EQ(Rect(hud, "LT")->localScale().x, 2);
        Host::Destroy(hud);
        driver.Step();
    }
}

TEST_F(ScreenComponentsTest, BackgroundScalerFitsThePictureToTheCanvas) {
    struct Case {
        float screenWidth, screenHeight;
        int spriteWidth, spriteHeight;
        bool preserveAspect;
        float ratio;
    };
    // The picture's ratio is compared with the canvas's: 2000 / 1000 = 2 is above 1280 / 720 =
    // 1.78 and is kept, while 1000 / 1000 = 1 is below it and gives way to 1.78. On the 4:3 screen
    // 1.5 still beats 1.33. An equal ratio counts as kept.
    const Case cases[] = {
        {1280, 720, 2000, 1000, true, 2.0f},          // a picture wider than the canvas keeps its shape
        {1280, 720, 1000, 1000, false, 1280 / 720.f},  // a narrower one takes the canvas's shape
        {960, 720, 1500, 1000, true, 1.5f},            // a 4:3 screen and a 3:2 picture
        {1280, 720, 1280, 720, true, 1280 / 720.f},    // the same shape: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenWidth << "x" << c.screenHeight << " " << c.spriteWidth << "x"
                                        << c.spriteHeight);
        Screen::SetSize(c.screenWidth, c.screenHeight);
        // Only the dimensions are filled in, as the ratio is all this test needs. Registering
        // under the same name lets one template serve all the cases.
        auto sprite = std::make_shared<Host::Render::Sprite>();
        sprite->width = c.spriteWidth;
        sprite->height = c.spriteHeight;
        Host::Render::Sprites::Register("Tests/Background", sprite);
        // The image starts with the opposite of the expected preserveAspect and the fitter with a
        // ratio of 0.5 that no case expects, so the checks pass only if the component has written
        // both.
        Host::GameObject* canvas = Build(R"({"name":"Canvas","transform":{"type":"RectTransform"},
            "components":[{"type":"Canvas"},{"type":"CanvasScaler"},{"type":"BackgroundScaler","canvas":".","bg":"Bg"}],
            "children":[{"name":"Bg","transform":{"type":"RectTransform"},
                         "components":[{"type":"Image","sprite":"Tests/Background","preserveAspect":)" +
                                              std::string(c.preserveAspect ? "false" : "true") +
                                              R"(},{"type":"AspectRatioFitter","aspectMode":"EnvelopeParent","aspectRatio":0.5}]}]})");
        auto* image = canvas->transform()->Find("Bg")->gameObject()->GetComponent<Host::UI::Image>();
        auto* fitter = image->GetComponent<Host::UI::AspectRatioFitter>();
        driver.Step();  // it fits when it first becomes active, before its first frame
        EXPECT_EQ(image->preserveAspect(), c.preserveAspect);
        EXPECT_NEAR(fitter->aspectRatio, c.ratio, 1e-4);
        Host::Destroy(canvas);
        driver.Step();
    }
    // The registry outlives the test, so the sprite made here is taken out again.
    Host::Render::Sprites::Clear();
}

TEST_F(ScreenComponentsTest, ParallaxLayersFollowTheCameraByTheirFactor) {
    struct Case {
        float factor;
        float x;  // for the camera at x = 40 and then x = -200
        float x2;
    };
    // The layer's x is its starting 100 plus the camera's x times the factor: with 0.5 that is 100
    // + 20 = 120 and then 100 - 100 = 0. Factor 0 stands still, 1 moves with the camera, and a
    // negative one moves against it.
    const Case cases[] = {{0, 100, 100}, {0.5f, 120, 0}, {1, 140, -100}, {-0.25f, 90, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        Host::GameObject* world = Build(R"({"name":"World","children":[{"name":"Camera"},
            {"name":"Far","position":[100,30,5],"components":[{"type":"Parallax","cam":"Camera","startpos":7,"parallexEffect":)" +
                                        std::to_string(c.factor) + "}]}]}");
        Host::Transform* camera = world->transform()->Find("Camera");
        Host::Transform* layer = world->transform()->Find("Far");
        // The first frame has to run while the layer is still at its template position, since that
        // is where the start is taken from; the 7 in the template is overwritten.
        driver.Step();
        EXPECT_FLOAT_EQ(layer->GetComponent<Parallax>()->startpos, 100) << "taken from where the layer stood";
        camera->SetPosition({40, 80, -10});
        driver.Step();
        EXPECT_FLOAT_EQ(layer->position().x, c.x);
        // The camera has also moved in y and z, but the layer follows in x alone.
        EXPECT_FLOAT_EQ(layer->position().y, 30);
        EXPECT_FLOAT_EQ(layer->position().z, 5);
        camera->SetPosition({-200, 0, 0});
        driver.Step();
        EXPECT_FLOAT_EQ(layer->position().x, c.x2);
        Host::Destroy(world);
        driver.Step();
    }
}

// Adds a temporary assets directory with two scenes: Menu, which brings a UI root, and Battle,
// which has none.
class IronvaleUITest : public ScreenComponentsTest {
protected:
    IronvaleUITest() {
        Host::Paths::SetAssetsDir(dir.Path());
        std::filesystem::create_directories(dir / "Scenes");
        // The stream is a temporary, so the file is closed and flushed at the end of the
        // statement, before any scene is loaded.
        std::ofstream(dir / "Scenes/Menu.json") << R"({"name":"Menu","objects":[
            {"name":"IronvaleUI","transform":{"type":"RectTransform"},
             "components":[{"type":"Canvas","sortingOrder":50},{"type":"CanvasScaler"},{"type":"IronvaleUI","m_Canvas":"IronvaleUI"}]},
            {"name":"MenuScreen"}]})";
        std::ofstream(dir / "Scenes/Battle.json") << R"({"name":"Battle","objects":[{"name":"BattleScreen"}]})";
    }
    // Runs before the `dir` member is destroyed, so the assets path does not go on pointing at a
    // removed directory.
    ~IronvaleUITest() override { Host::Paths::SetAssetsDir({}); }

    // The completion callback writes to a local variable, so the load has to finish within this
    // single step. A failed assertion here leaves only this helper, and the calling test carries
    // on.
    void Load(const std::string& scene) {
        bool loaded = false;
        Host::SceneManager::LoadSceneAsync(scene, [&](bool ok) { loaded = ok; });
        driver.Step();
        ASSERT_TRUE(loaded) << scene;
    }

    Host::Testing::TempDir dir;
};

TEST_F(IronvaleUITest, TheUIRootOutlivesSceneLoadsAndTheNewestIsTheInstance) {
    // With no root loaded the static accessors return null instead of failing.
    EXPECT_EQ(IronvaleUI::Instance(), nullptr);
    EXPECT_EQ(IronvaleUI::Canvas(), nullptr);
    EXPECT_EQ(IronvaleUI::Transform(), nullptr);

    Load("Menu");
    // Held as a Ref, so the later checks can tell whether the first root is still alive without
    // touching a dangling pointer.
    Host::Ref<IronvaleUI> first(IronvaleUI::Instance());
    ASSERT_TRUE(first);
    // Living in the persistent scene is what lets the root survive the next load.
    EXPECT_EQ(first->gameObject()->scene(), driver.runtime().PersistentScene());
    EXPECT_EQ(IronvaleUI::Canvas(), first->GetComponent<Host::UI::Canvas>());
    EXPECT_EQ(IronvaleUI::Transform(), first->transform());

    Load("Battle");
    // Proves that Battle really replaced Menu, so the root's survival below means something.
    EXPECT_EQ(driver.runtime().Find("MenuScreen"), nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(IronvaleUI::Instance(), first.Get());
    EXPECT_EQ(IronvaleUI::Canvas(), first->GetComponent<Host::UI::Canvas>());

    // The menu brings its own root again: the new one takes over, the old one stays.
    Load("Menu");
    ASSERT_TRUE(first);
    ASSERT_NE(IronvaleUI::Instance(), nullptr);
    EXPECT_NE(IronvaleUI::Instance(), first.Get());
    EXPECT_EQ(IronvaleUI::Canvas(), IronvaleUI::Instance()->GetComponent<Host::UI::Canvas>());

    // Removing the newest root clears the instance; it does not fall back to the older one,
    // although that is still alive.
    Host::Destroy(IronvaleUI::Instance()->gameObject());
    driver.Step();
    EXPECT_EQ(IronvaleUI::Instance(), nullptr);
    EXPECT_EQ(IronvaleUI::Canvas(), nullptr);
    EXPECT_TRUE(first);
}

}  // namespace
