/*
 * Checks small self-contained effects: the blink overlay, the skeleton preloader, the particle
 * prewarm and the self-destroy timer. Objects are built from JSON templates and driven frame by
 * frame with fixed steps, so the expected results are counted in frames. The effects run on game
 * time, which the pause tests stop through the global time scale. The skeleton cache and the
 * assets directory are global too, and the preload fixture clears them around each test.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/utils/AnimationPreload.h"
#include "game/utils/BlinkEffect.h"
#include "game/utils/FlyingCoin.h"
#include "game/utils/Prewarm.h"
#include "game/utils/towers/SelfDestroyTimer.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/core/Time.h"
#include "host/render/ParticleSystem.h"
#include "host/scene/Template.h"
#include "host/skeleton/SkeletonData.h"

namespace {

using TowerDefense::Towers::SelfDestroyTimer;

class SmallEffectsTest : public ::testing::Test {
protected:
    SmallEffectsTest() {
        Host::Log::SetConsoleEnabled(false);
        Host::Time::SetTimeScale(1);
    }
    ~SmallEffectsTest() override {
        Host::Time::SetTimeScale(1);
        Host::Log::SetConsoleEnabled(true);
    }
    static Host::GameObject* Build(const std::string& json) {
        return Host::Instantiate(*Host::Template::Parse("Tests/Effects", json));
    }

    // Frames of 0.07 s do not divide the blink's 0.4 s and 2.4 s evenly, so no expected frame
    // hangs on float rounding at a limit.
    Host::HeadlessDriver driver{0.07f};
};

TEST_F(SmallEffectsTest, EveryEffectBindsItsFieldsFromATemplate) {
    // No frame is stepped after the build, so the values checked are the ones the template set,
    // not ones a running effect has changed.
    Host::GameObject* root = Build(R"({"name":"Effects","components":[
        {"type":"FlyingCoin"},
        {"type":"BlinkEffect","blinker":"Blood","spriteBlinkingTimer":0.1,"spriteBlinkingMiniDuration":0.2,
         "spriteBlinkingTotalTimer":0.3,"spriteBlinkingTotalDuration":1.5,"isBlinking":true},
        {"type":"AnimationPreload","preload":["Skeletons/A","Skeletons/B"]},
        {"type":"Prewarm","particle":"Smoke"},
        {"type":"SelfDestroyTimer","m_PlayOnAwake":false,"m_Time":3.5}],
      "children":[{"name":"Blood","transform":{"type":"RectTransform"},"components":[{"type":"Image"}]},
                  {"name":"Smoke","components":[{"type":"ParticleSystem","playOnAwake":false}]}]})");
    EXPECT_NE(root->GetComponent<FlyingCoin>(), nullptr);
    auto* blink = root->GetComponent<BlinkEffect>();
    // The template names an object, and the field ends up holding the Image component on it.
    EXPECT_EQ(blink->blinker.Get(), root->transform()->Find("Blood")->gameObject()->GetComponent<Host::UI::Image>());
    EXPECT_FLOAT_EQ(blink->spriteBlinkingTimer, 0.1f);
    EXPECT_FLOAT_EQ(blink->spriteBlinkingMiniDuration, 0.2f);
    EXPECT_FLOAT_EQ(blink->spriteBlinkingTotalTimer, 0.3f);
    EXPECT_FLOAT_EQ(blink->spriteBlinkingTotalDuration, 1.5f);
    EXPECT_TRUE(blink->isBlinking);
    EXPECT_EQ(root->GetComponent<AnimationPreload>()->preload, (std::vector<std::string>{"Skeletons/A", "Skeletons/B"}));
    EXPECT_EQ(root->GetComponent<Prewarm>()->particle.Get(),
              root->transform()->Find("Smoke")->gameObject()->GetComponent<Host::Render::ParticleSystem>());
    auto* timer = root->GetComponent<SelfDestroyTimer>();
    EXPECT_FALSE(timer->m_PlayOnAwake);
    EXPECT_FLOAT_EQ(timer->m_Time, 3.5f);

    // With no fields given the components keep their own defaults, which the blink tests below
    // rely on: a flip after 0.4 s and a total of 2.4 s.
    auto* fresh = Build(R"({"name":"Defaults","components":[{"type":"BlinkEffect"},{"type":"SelfDestroyTimer"}]})");
    EXPECT_FLOAT_EQ(fresh->GetComponent<BlinkEffect>()->spriteBlinkingMiniDuration, 0.4f);
    EXPECT_FLOAT_EQ(fresh->GetComponent<BlinkEffect>()->spriteBlinkingTotalDuration, 2.4f);
    EXPECT_FALSE(fresh->GetComponent<BlinkEffect>()->isBlinking);
    EXPECT_TRUE(fresh->GetComponent<SelfDestroyTimer>()->m_PlayOnAwake);
}

class BlinkTest : public SmallEffectsTest {
protected:
    /// A blood overlay, hidden, with its blink on the overlay's parent.
    BlinkEffect* Make() {
        Host::GameObject* root = Build(R"({"name":"Hud","components":[{"type":"BlinkEffect","blinker":"Blood"}],
            "children":[{"name":"Blood","active":false,"transform":{"type":"RectTransform"},"components":[{"type":"Image"}]}]})");
        return root->GetComponent<BlinkEffect>();
    }
    struct Frame {
        bool shown;
        float alpha;
    };
    // An entry holds the state after its step, so index 0 is the first frame. The overlay is only
    // deactivated when the blink ends, never destroyed here, so the image can still be read.
    std::vector<Frame> Run(BlinkEffect* blink, int frames) {
        std::vector<Frame> out;
        for (int i = 0; i < frames; ++i) {
            driver.Step();
            Host::UI::Image* image = blink->blinker.Get();
            out.push_back({image->gameObject()->activeSelf(), image->color().a});
        }
        return out;
    }
};

TEST_F(BlinkTest, AFreshBlinkFlipsTheAlphaEveryFourTenthsAndEndsAfterItsDuration) {
    // Frames of 0.07 s: a flip on every 6th frame (0.42 s), the end on the 35th (2.45 s).
    BlinkEffect* blink = Make();
    blink->StartBlink(2.4f);
    EXPECT_TRUE(blink->isBlinking);
    EXPECT_TRUE(blink->blinker->gameObject()->activeSelf());
    blink->StartBlink(10);  // a second start while it runs changes nothing
    EXPECT_FLOAT_EQ(blink->spriteBlinkingTotalDuration, 2.4f);

    std::vector<Frame> frames = Run(blink, 40);
    float alpha = 1;
    for (int f = 1; f <= 40; ++f) {
        SCOPED_TRACE(f);
        // Five frames make 0.35 s and six make 0.42 s, the first to pass 0.4, so flips fall on
        // frames 6, 12, 18, 24 and 30.
        if (f < 35 && f % 6 == 0) alpha = alpha == 0 ? 1.0f : 0.0f;
        // 34 frames make 2.38 s, still under 2.4; the 35th brings 2.45 s and hides the overlay.
        EXPECT_EQ(frames[f - 1].shown, f < 35);
        if (f < 35) {
            EXPECT_EQ(frames[f - 1].alpha, alpha);
        }
    }
    EXPECT_FALSE(blink->isBlinking);
    // The total timer went back to zero on frame 35, and frames 36 to 40 have been counted since.
    EXPECT_FLOAT_EQ(blink->spriteBlinkingTotalTimer, 5 * 0.07f) << "the timer runs on after the blink";
}

TEST_F(BlinkTest, TheTotalTimerRunsWhileIdleSoALateBlinkIsCutShort) {
    struct Case {
        int idleFrames;
        float duration;
        int shownFrames;  // frames shown after StartBlink
    };
    // StartBlink leaves the total timer as it is. After 15 idle frames 1.05 s are counted, 19 more
    // make 2.38 s and the 20th ends the blink. After 40 idle frames only 5 count, 0.35 s, because
    // of the restart at frame 35, which leaves 29 shown.
    const Case cases[] = {
        {0, 2.4f, 34},
        {15, 2.4f, 19},  // 1.05 s already counted: 2.4 s is reached 19 frames later
        {15, 0.5f, 0},   // already past: the next frame ends it
        {40, 2.4f, 29},  // the idle timer ended a round at frame 35 and started again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.idleFrames << " " << c.duration);
        // Each case gets a new effect, since a timer left over from the previous one would change
        // its frame count.
        BlinkEffect* blink = Make();
        Run(blink, c.idleFrames);
        blink->StartBlink(c.duration);
        std::vector<Frame> frames = Run(blink, 60);
        int shown = 0;
        while (shown < 60 && frames[shown].shown) ++shown;
        EXPECT_EQ(shown, c.shownFrames);
        Host::Destroy(blink->gameObject());
        driver.Step();
    }
}

TEST_F(BlinkTest, APausedGameHoldsTheBlink) {
    BlinkEffect* blink = Make();
    blink->StartBlink(2.4f);
    // Five frames bring the flip timer to 0.35 s, one frame short of a flip, so any time counted
    // during the pause would show at once.
    Run(blink, 5);
    Host::Time::SetTimeScale(0);
    std::vector<Frame> paused = Run(blink, 100);
    for (const Frame& f : paused) {
        EXPECT_TRUE(f.shown);
        EXPECT_EQ(f.alpha, 1);
    }
    Host::Time::SetTimeScale(1);
    std::vector<Frame> after = Run(blink, 1);
    EXPECT_EQ(after[0].alpha, 0) << "the sixth frame of game time flips it";
}

// Works on a temporary assets directory with two loadable skeletons, A and B, and one without
// bones, Bad, which fails to load.
class AnimationPreloadTest : public SmallEffectsTest {
protected:
    AnimationPreloadTest() {
        Host::Paths::SetAssetsDir(dir.Path());
        std::filesystem::create_directories(dir / "Skeletons");
        Write("A", R"({"bones":[{"name":"root"}]})");
        Write("B", R"({"bones":[{"name":"root"},{"name":"arm","parent":"root"}]})");
        Write("Bad", R"({"bones":[]})");
        // The cache is shared by the whole process, so entries from earlier tests have to go
        // before anything is asked of it.
        Host::Skeleton::SkeletonData::ClearCache();
    }
    ~AnimationPreloadTest() override {
        Host::Skeleton::SkeletonData::ClearCache();
        Host::Paths::SetAssetsDir({});
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / ("Skeletons/" + name + ".json")) << text; }
    /// Whether the skeleton is in the cache: with its file gone only a cached one still loads.
    bool Cached(const std::string& name) {
        // Asking destroys the file, so a skeleton has to be written again before it can be loaded
        // from disk after this call.
        std::filesystem::remove(dir / ("Skeletons/" + name + ".json"));
        return Host::Skeleton::SkeletonData::TryLoad("Skeletons/" + name) != nullptr;
    }

    Host::Testing::TempDir dir;
};

TEST_F(AnimationPreloadTest, LoadsEachSkeletonInOrderWhenItFirstBecomesActiveAndStopsAtTheFirstFailure) {
    struct Case {
        const char* preload;
        bool a, b;
        int errors;
    };
    // The lists are pasted into the template as raw JSON. In the second, A loads, Bad fails and B
    // is never reached; in the third, the missing file comes first, so A is not loaded either. One
    // failure gives one message because the rest is not tried.
    const Case cases[] = {
        {R"(["Skeletons/A","Skeletons/B"])", true, true, 0},
        {R"(["Skeletons/A","Skeletons/Bad","Skeletons/B"])", true, false, 1},
        {R"(["Skeletons/Missing","Skeletons/A"])", false, false, 1},
        {R"([])", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preload);
        // The previous case deleted both files through Cached, so they are written anew and the
        // cache is emptied.
        Write("A", R"({"bones":[{"name":"root"}]})");
        Write("B", R"({"bones":[{"name":"root"},{"name":"arm","parent":"root"}]})");
        Host::Skeleton::SkeletonData::ClearCache();
        Host::LogCapture log;
        Build(std::string(R"({"name":"Preload","components":[{"type":"AnimationPreload","preload":)") + c.preload + "}]}");
        EXPECT_FALSE(Cached("A")) << "nothing before the first frame";
        // The check before the first frame has just removed A's file, so it must be back before
        // the step that loads it.
        Write("A", R"({"bones":[{"name":"root"}]})");
        driver.Step();
        EXPECT_EQ(log.Count("[AnimationPreload]"), c.errors);
        EXPECT_EQ(Cached("A"), c.a);
        EXPECT_EQ(Cached("B"), c.b);
    }
}

TEST_F(SmallEffectsTest, PrewarmStartsItsParticleSystemAsIfItHadRunAFullCycle) {
    // The text stops right after the playOnAwake key; each case adds its value and the closing
    // brace.
    const std::string system = R"({"type":"ParticleSystem","duration":2,"looping":true,"startLifetime":1,"rateOverTime":30,
                                   "playOnAwake":)";
    struct Case {
        const char* name;
        bool playOnAwake, prewarm;
    };
    for (Case c : {Case{"played by the prewarm", false, true}, Case{"playing on its own already", true, true},
                   Case{"without a prewarm", true, false}}) {
        SCOPED_TRACE(c.name);
        std::string components = system + (c.playOnAwake ? "true" : "false") + "}";
        // The dot refers to the object itself, so the prewarm acts on the particle system beside
        // it.
        if (c.prewarm) components += R"(,{"type":"Prewarm","particle":"."})";
        Host::GameObject* smoke = Build(R"({"name":"Smoke","components":[)" + components + "]}");
        auto* particles = smoke->GetComponent<Host::Render::ParticleSystem>();
        driver.Step(1.0f / 60);
        EXPECT_TRUE(particles->isPlaying());
        EXPECT_EQ(particles->prewarm, c.prewarm);
        // A second of 30 a second: about 30 out, against one after a first frame from cold.
        if (c.prewarm) {
            // At 30 particles a second that live for one second a warmed-up system holds about 30
            // at once. From cold, a frame of 1/60 s gives 30 / 60 = 0.5, hence at most one.
            EXPECT_NEAR(particles->particleCount(), 30, 1);
        } else {
            EXPECT_LE(particles->particleCount(), 1);
        }
        Host::Destroy(smoke);
        driver.Step();
    }
}

TEST_F(SmallEffectsTest, SelfDestroyTimerTakesItsObjectAfterItsTimeOfGameTime) {
    struct Case {
        bool playOnAwake;
        float seconds;
        int alive;  // frames of 0.25 s it survives
    };
    // A second is used up on the fourth frame of 0.25 s, so three are survived; 0.3 s survives one
    // frame and ends on the second. Zero and negative times end on the very first frame.
    const Case cases[] = {{true, 1.0f, 3}, {true, 0.3f, 1}, {true, 0, 0}, {true, -2, 0}};
    driver.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Host::Ref<Host::GameObject> object(Build(R"({"name":"Marker","components":[{"type":"SelfDestroyTimer","m_Time":)" +
                                                 std::to_string(c.seconds) + "}]}"));
        int alive = 0;
        // The loop is capped at ten frames, so a timer that never fires gives a wrong count
        // instead of an endless loop.
        for (int i = 0; i < 10 && object; ++i) {
            driver.Step(0.25f);
            if (object) ++alive;
        }
        EXPECT_EQ(alive, c.alive);
    }
}

TEST_F(SmallEffectsTest, SelfDestroyTimerWaitsForPlayAndStandsStillWhileTheGameIsPaused) {
    Host::Ref<Host::GameObject> object(
        Build(R"({"name":"Marker","components":[{"type":"SelfDestroyTimer","m_PlayOnAwake":false,"m_Time":1}]})"));
    // Twenty frames make 5 s, five times the object's limit, so a countdown that started by itself
    // would have ended.
    driver.RunFrames(20, 0.25f);
    ASSERT_TRUE(object) << "no countdown before Play";
    object->GetComponent<SelfDestroyTimer>()->Play();
    driver.RunFrames(2, 0.25f);
    Host::Time::SetTimeScale(0);
    // Ten seconds of paused frames must add nothing to the half second counted so far.
    driver.RunFrames(40, 0.25f);
    ASSERT_TRUE(object) << "paused half-way";
    Host::Time::SetTimeScale(1);
    // Brings the count to 0.75 s, still alive; the frame after it reaches the full second and
    // removes the object.
    driver.Step(0.25f);
    EXPECT_TRUE(object);
    driver.Step(0.25f);
    EXPECT_FALSE(object);
}

}  // namespace
