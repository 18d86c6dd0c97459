/*
 * Exercises coin flights by stepping a headless driver and looking at the objects a flight
 * creates. The fixture builds a canvas with a start panel and a target counter; a flight puts its
 * coins under a child of the panel named flyContainer, where the tests pick them up as Refs before
 * stepping. Those Refs turning false, the container disappearing and a callback counter show when
 * a flight ends. Random draws come from a scripted source, so paths and delays are repeatable.
 * Default random source, time scale and console logging are global, so the fixture's destructor
 * sets them again.
 */
#include "game/utils/FlyingCoin.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/manager/AudioManager.h"
#include "game/manager/ServiceLocator.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/render/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"

namespace {

using Ironvale::Manager::Audio;

/// Answers each float draw with the next scripted value (the middle of the range once they run
/// out) and keeps the ranges asked for.
class ScriptedRandom : public Host::Random {
public:
    using Random::Range;
    // The using-declaration above keeps the base's other Range overloads visible, which this
    // override would otherwise hide.
    float Range(float min, float maxInclusive) override {
        asked.emplace_back(min, maxInclusive);
        // With no script left a draw is the midpoint, so a symmetric range such as -60 to 60 gives
        // 0 and 0.01 to 0.03 gives 0.02.
        if (answers.empty()) return (min + maxInclusive) / 2;
        float v = answers.front();
        answers.pop_front();
        return v;
    }
    std::deque<float> answers;
    std::vector<std::pair<float, float>> asked;
};

/// Keeps the effects asked for; everything else does nothing.
class RecordingAudio : public Ironvale::Manager::AudioManager {
public:
    Host::Task<bool> Initialize() override { co_return true; }
    bool MusicEnabled() const override { return true; }
    void SetMusicEnabled(bool) override {}
    bool SoundEnabled() const override { return true; }
    void SetSoundEnabled(bool) override {}
    void PlayMusic(Audio) override {}
    void StopMusic(std::function<void()>) override {}
    void ChangeMusic(Audio) override {}
    void PauseMusic() override {}
    void ResumeMusic() override {}
    // Both PlaySound overloads write to the same list, so a test sees an effect whichever one the
    // code under test picks; the entity type is dropped.
    void PlaySound(Audio audio, Host::Transform* trans) override { sounds.emplace_back(audio, trans); }
    void PlaySound(Audio audio, Engine::Entities::EntityType, Host::Transform* trans) override {
        sounds.emplace_back(audio, trans);
    }
    int PlayLoopSound(Audio, Host::Transform*) override { return -1; }
    void StopLoopSound(int) override {}
    std::vector<std::pair<Audio, Host::Transform*>> sounds;
};

/// A canvas with a reward panel at the centre and a coin counter; one coin is a small image.
class FlyingCoinTest : public ::testing::Test {
protected:
    FlyingCoinTest() {
        Host::Log::SetConsoleEnabled(false);
        Host::Time::SetTimeScale(1);
        // SetDefault hands back the source it replaces, which the destructor reinstates. The
        // member initialisers have already run here, so the scripted source exists.
        previous = Host::Random::SetDefault(random);
        auto* root = Host::UI::CreateUIObject("Canvas");
        root->gameObject()->AddComponent<Host::UI::CanvasScaler>();
        root->gameObject()->AddComponent<Host::UI::Canvas>();
        panel = Host::UI::CreateUIObject("Reward", root);
        panel->SetAnchoredPosition({-300, -200});
        counter = Host::UI::CreateUIObject("Counter", root);
        counter->SetAnchoredPosition({300, 200});
        // The template is inactive on purpose: a coin that shows up active proves that the flight
        // switched it on.
        coin = Host::Template::Parse("Tests/Coin", R"({"name":"Coin","active":false,"transform":{"type":"RectTransform","sizeDelta":[40,40]},
                                                       "components":[{"type":"Image","sprite":"Icons/Coin"}]})");
    }
    ~FlyingCoinTest() override {
        Host::Random::SetDefault(previous);
        Host::Time::SetTimeScale(1);
        Host::Log::SetConsoleEnabled(true);
    }

    // Null means that the panel has no flyContainer child, either because no flight has started or
    // because the last one has cleaned up.
    Host::GameObject* Container() const {
        Host::Transform* t = panel->Find("flyContainer");
        return t ? t->gameObject() : nullptr;
    }
    // Refs are returned rather than raw pointers because the tests go on asking about coins after
    // they are destroyed; a Ref then reads as false. Without a container the list is empty.
    std::vector<Host::Ref<Host::GameObject>> Coins() const {
        std::vector<Host::Ref<Host::GameObject>> out;
        if (Host::GameObject* c = Container())
            for (Host::Transform* t : c->transform()->children()) out.emplace_back(t->gameObject());
        return out;
    }
    /// Steps until `callbacks` is at least 1 and returns the seconds that took.
    float SecondsUntilCalled(const int& callbacks, float dt, int maxFrames) {
        int frames = 0;
        while (callbacks == 0 && frames < maxFrames) {
            driver.Step(dt);
            ++frames;
        }
        // If the callback never came this is maxFrames * dt, so callers check the counter as well
        // as the time.
        return frames * dt;
    }

    Host::HeadlessDriver driver{0.01f};
    std::shared_ptr<ScriptedRandom> random = std::make_shared<ScriptedRandom>();
    std::shared_ptr<Host::Random> previous;
    Host::UI::RectTransform* panel = nullptr;
    Host::UI::RectTransform* counter = nullptr;
    std::shared_ptr<const Host::Template> coin;
};

TEST_F(FlyingCoinTest, FlightsLastAQuarterSecondPerHundredUnitsWithinEightTenthsToOneSecond) {
    struct Case {
        Host::Vector3 from, to;
        float seconds;
    };
    // 360 units give 360 / 100 * 0.25 = 0.9 s. 300 units would give 0.75 s and are raised to 0.8,
    // and 1000 would give 2.5 s and are cut to 1. The case along z shows that depth counts towards
    // the distance.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 0.8f},       {{0, 0, 0}, {100, 0, 0}, 0.8f},    {{0, 0, 0}, {0, 360, 0}, 0.9f},
        {{0, 0, 0}, {0, 0, 380}, 0.95f},    {{0, 0, 0}, {1000, 0, 0}, 1.0f},   {{-300, -200, 0}, {300, 200, 0}, 1.0f},
        {{10, 10, 0}, {250, 190, 0}, 0.8f},  // 300 units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x - c.from.x << "," << c.to.y - c.from.y << "," << c.to.z - c.from.z);
        EXPECT_NEAR(FlyingCoin::FlightDuration(c.from, c.to), c.seconds, 1e-5);
    }
}

TEST_F(FlyingCoinTest, OneCoinFadesInFliesToTheCounterShrinksAndThenTheCallbackRuns) {
    Host::Time::SetTimeScale(0);  // a paused game: the coins fly on real time
    int callbacks = 0;
    float scaleAtEnd = -1;
    std::vector<Host::Ref<Host::GameObject>> coins;
    // The callback reads `coins`, which is filled after FlyObject returns, so this relies on a
    // flight that was built not calling back synchronously.
    FlyingCoin::FlyObject(panel, counter, coin, panel, 1, [&] {
        ++callbacks;
        if (coins[0]) scaleAtEnd = coins[0]->transform()->localScale().x;  // gone at the end of this frame
    });
    ASSERT_NE(Container(), nullptr);
    coins = Coins();
    ASSERT_EQ(coins.size(), 1u);
    // The raw pointer is good only while the coin lives, which is why the Ref is asserted again
    // before the pointer is used after the long run.
    Host::GameObject* flying = coins[0].Get();
    auto* image = flying->GetComponent<Host::UI::Image>();
    EXPECT_TRUE(flying->activeSelf()) << "shown although the template is inactive";
    EXPECT_EQ(image->color().a, 0);
    EXPECT_EQ(flying->transform()->position(), (Host::Vector3{-300, -200, 0}));

    driver.Step();
    EXPECT_EQ(image->color().a, 1) << "the first coin has no delay";
    // 721 units apart: 1 s along the path, then the shrink.
    driver.RunFrames(101);
    // 102 frames of 0.01 s have passed, 1.02 s in all: the coin has reached the counter and has
    // just begun to shrink, so it is still there and the callback is still due.
    ASSERT_TRUE(coins[0]);
    Host::Vector3 p = flying->transform()->position();
    EXPECT_NEAR(p.x, 300, 1e-3);
    EXPECT_NEAR(p.y, 200, 1e-3);
    EXPECT_EQ(p.z, 0);
    EXPECT_LT(flying->transform()->localScale().x, 1);
    EXPECT_EQ(callbacks, 0);

    // The 1.02 s already stepped are added to the rest of the wait. The tolerance of 0.015 s
    // allows for the end falling on a frame boundary.
    float total = 1.02f + SecondsUntilCalled(callbacks, 0.01f, 200);
    EXPECT_EQ(callbacks, 1);
    EXPECT_NEAR(total, 1.0f + FlyingCoin::kShrinkSeconds, 0.015f);
    EXPECT_NEAR(scaleAtEnd, 0.02f, 1e-4);
    EXPECT_FALSE(coins[0]);
    EXPECT_EQ(Container(), nullptr);
    // Another second of frames shows that the callback does not run twice.
    driver.RunFrames(100);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(FlyingCoinTest, AtMostThirtyCoinsFlyAndNoneLeavesAnEmptyContainerAndNoCallback) {
    struct Case {
        int asked, flying;
    };
    // 50 is cut to 30, and a negative count behaves like 0: the container is made but stays empty,
    // and with no last coin nothing removes it or calls back.
    for (Case c : {Case{50, 30}, Case{30, 30}, Case{3, 3}, Case{0, 0}, Case{-4, 0}}) {
        SCOPED_TRACE(c.asked);
        int callbacks = 0;
        FlyingCoin::FlyObject(panel, counter, coin, panel, c.asked, [&] { ++callbacks; });
        ASSERT_NE(Container(), nullptr);
        auto coins = Coins();
        EXPECT_EQ(coins.size(), static_cast<size_t>(c.flying));
        // Three seconds of frames, enough for the last of 30 staggered coins to land and shrink.
        driver.RunFrames(300);
        EXPECT_EQ(callbacks, c.flying > 0 ? 1 : 0);
        for (auto& flying : coins) EXPECT_FALSE(flying);
        EXPECT_EQ(Container() != nullptr, c.flying == 0);
        // An empty container has to be removed by hand, or the next case's lookup by name could
        // find this one. The step lets the destruction take effect.
        if (Host::GameObject* left = Container()) {
            EXPECT_TRUE(left->transform()->children().empty());
            Host::Destroy(left);
            driver.Step();
        }
    }
}

TEST_F(FlyingCoinTest, EachCoinDrawsItsPathOffsetsThenItsDelay) {
    // No frame is stepped in this test, so the draws seen below were all made inside FlyObject
    // itself. An empty callback is passed because the end of the flight is not of interest.
    FlyingCoin::FlyObject(panel, counter, coin, panel, 3, {});
    const std::vector<std::pair<float, float>> perCoin = {{-60, 60}, {-60, 60}, {-30, 30}, {-30, 30}, {0.01f, 0.03f}};
    // Three coins with five draws each make 15. The first coin draws a delay too, although it
    // starts without one, so scripted answers must include it.
    ASSERT_EQ(random->asked.size(), 3 * perCoin.size());
    for (size_t i = 0; i < random->asked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(random->asked[i].first, perCoin[i % perCoin.size()].first);
        EXPECT_FLOAT_EQ(random->asked[i].second, perCoin[i % perCoin.size()].second);
    }
}

TEST_F(FlyingCoinTest, TheLastCoinEndsTheFlightWithCoinsStillOnTheWay) {
    // Every delay at its longest but the last coin's, at its shortest: it lands 0.58 s before the one
    // before it, and its end removes the container with the 29 others.
    for (int i = 0; i < 30; ++i)
        for (float v : {0.0f, 0.0f, 0.0f, 0.0f, i == 29 ? 0.01f : 0.03f}) random->answers.push_back(v);
    // The script above holds 150 answers, five per coin in draw order; the four zeros leave the
    // path without offsets.
    int callbacks = 0;
    bool othersThere = false;
    std::vector<Host::Ref<Host::GameObject>> coins;
    FlyingCoin::FlyObject(panel, counter, coin, panel, 30, [&] {
        ++callbacks;
        // Index 28 is the coin just before the last, as the list follows the container's child
        // order. It is checked inside the callback because the container's removal takes the coin
        // away soon after.
        othersThere = coins[28] && coins[28]->activeSelf();
    });
    coins = Coins();
    ASSERT_EQ(coins.size(), 30u);
    float seconds = SecondsUntilCalled(callbacks, 0.01f, 400);
    EXPECT_EQ(callbacks, 1);
    // The last coin, index 29, waits 29 * 0.01 = 0.29 s, then flies for the full second and
    // shrinks.
    EXPECT_NEAR(seconds, 0.29f + 1.0f + FlyingCoin::kShrinkSeconds, 0.015f);
    EXPECT_TRUE(othersThere) << "coin 28 was still in flight";
    driver.Step();
    for (auto& flying : coins) EXPECT_FALSE(flying);
    // Two more seconds cover the time in which the other coins would have landed; none of them may
    // call back again.
    driver.RunFrames(200);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(FlyingCoinTest, TheSoundPlaysOnlyForTheCoinFlightsThatAskForIt) {
    auto audio = std::make_shared<RecordingAudio>();
    // The test keeps its own pointer to the recorder and registers it as the base AudioManager, so
    // it can read what the flights played.
    Ironvale::Manager::ServiceLocator::Register(std::static_pointer_cast<Ironvale::Manager::AudioManager>(audio));
    struct Case {
        const char* name;
        std::function<void()> fly;
        bool sound;
    };
    const Case cases[] = {
        {"FlyCoins", [&] { FlyingCoin::FlyCoins(panel, counter, coin, panel, 2, {}); }, true},
        {"FlyCoinsFromPoint", [&] { FlyingCoin::FlyCoinsFromPoint({0, 0, 0}, counter, coin, panel, 2, {}); }, true},
        {"FlyObject from a rect", [&] { FlyingCoin::FlyObject(panel, counter, coin, panel, 2, {}); }, false},
        {"FlyObject from a point", [&] { FlyingCoin::FlyObject(Host::Vector3{0, 0, 0}, counter, coin, panel, 2, {}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio->sounds.clear();
        c.fly();
        // The sound is already recorded before any frame is stepped, and two coins give one entry:
        // it belongs to the flight, not to the coin.
        ASSERT_EQ(audio->sounds.size(), c.sound ? 1u : 0u);
        if (c.sound) {
            EXPECT_EQ(audio->sounds[0].first, Audio::CoinsFly);
            EXPECT_EQ(audio->sounds[0].second, nullptr);
        }
        // Lets this flight finish so that its container and coins are gone before the next case
        // starts.
        driver.RunFrames(300);
    }
}

TEST_F(FlyingCoinTest, AFlightThatCannotBeBuiltIsLoggedAndItsCallbackRunsAtOnce) {
    struct Case {
        const char* name;
        std::shared_ptr<const Host::Template> coin;
        bool target;
    };
    const Case cases[] = {{"no template", nullptr, true}, {"no target", coin, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture per case starts the count afresh, so one message from each failed flight is
        // expected.
        Host::LogCapture log;
        int callbacks = 0;
        // Five coins are asked for, yet the callback runs once and before FlyObject returns, so a
        // caller waiting for the flight is not left hanging.
        FlyingCoin::FlyObject(panel, c.target ? counter : nullptr, c.coin, panel, 5, [&] { ++callbacks; });
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(log.Count("[FlyingCoin]"), 1);
        driver.Step();
        EXPECT_EQ(Container(), nullptr);
    }
}

TEST_F(FlyingCoinTest, RemovingACoinHidesItAndOnlyTheLastRemovesTheContainerAndCalls) {
    struct Case {
        bool withCoin, last, withCallback;
    };
    // The third case passes an empty Ref for the coin and the fourth an empty callback; the end of
    // a flight has to cope with both.
    for (Case c : {Case{true, false, true}, Case{true, true, true}, Case{false, true, true}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.withCoin << c.last << c.withCallback);
        Host::Ref<Host::GameObject> container(Host::UI::CreateUIObject("flyContainer", panel)->gameObject());
        Host::Ref<Host::GameObject> one(Host::Instantiate(*coin, container->transform()));
        // The template is inactive, so without this the later check that the coin was hidden would
        // pass by itself.
        one->SetActive(true);
        int callbacks = 0;
        FlyingCoin::RemoveFlyObject(container, c.withCoin ? one : Host::Ref<Host::GameObject>(),
                                    c.last, c.withCallback ? FlyingCoin::Callback([&] { ++callbacks; }) : nullptr);
        EXPECT_EQ(callbacks, c.last && c.withCallback ? 1 : 0);
        if (c.withCoin) {
            // Hiding is immediate while destruction waits for the frame, so this must be checked
            // before the step, while the Ref still holds.
            EXPECT_FALSE(one->activeSelf());
        }
        driver.Step();
        // A coin goes either because it was passed in or because its container went with it, so in
        // these four cases none survives.
        EXPECT_EQ(static_cast<bool>(one), !c.withCoin && !c.last);
        EXPECT_EQ(static_cast<bool>(container), !c.last);
        Host::Destroy(container.Get());
        driver.Step();
    }
}

}  // namespace
