// The battle's crowd sounds: the clash ambience follows the player's soldiers who started a shot in
// the last two seconds, an ambush's ambience lives as long as its soldiers, the charge sound fades in
// and out with the commands, and nothing starts with sound effects off.
#include <gtest/gtest.h>

#include "engine/UnitTestKit.h"
#include "engine/components/AmbientSpeaker.h"
#include "engine/components/ChargeSpeaker.h"
#include "engine/manager/ILevelView.h"
#include "host/audio/AudioSource.h"
#include "host/scene/ComponentRegistry.h"

using namespace UnitTest;
using Engine::Components::AmbientSpeaker;
using Engine::Components::AmbushAmbientSpeaker;
using Engine::Components::BattleAmbientSpeaker;
using Engine::Components::ChargeSpeaker;
using Host::Audio::AudioSource;

namespace {

// Adds nothing of its own: it is a concrete view that a template can carry, whose inherited events
// the tests raise by hand.
class TestLevelView : public Engine::Manager::ILevelView {};
// The templates below name the component by this string, so it must be registered before they are
// instantiated.
HOST_REGISTER_COMPONENT(TestLevelView, "TestLevelView");

// The world is declared first, so it is built before the sound switches and destroyed after them.
struct Battle {
    UnitWorld w;
    Switches settings;
};

}  // namespace

// The speaker hears of soldiers and shots only through events. The allies stand at x = 0, 2, 4, 6
// and 8, so the middle is 4, half the spread is 4 and the audible distance is 4 + 6 = 10.
TEST(BattleAmbience, FiveOfThePlayersSoldiersShootingWithinTwoSecondsPlayItAndEnemiesNeverCount) {
    Battle b;
    // The paths start at the template's root: the dot is the level with its view, and Ambience is
    // the child with the source. The source does not play on awake, so any sound comes from the
    // speaker.
    auto t = Host::Template::Parse("Test/Ambience", R"({ "name": "Level", "components": [ { "type": "TestLevelView" } ],
        "children": [ { "name": "Ambience", "components": [ { "type": "AudioSource", "clip": "Audio/sfx_medieval_market_ambient",
          "loop": true, "playOnAwake": false }, { "type": "BattleAmbientSpeaker", "m_Audio": "Ambience", "m_LevelView": "." } ] } ] })");
    Host::GameObject* level = Host::Instantiate(*t);
    auto* speaker = level->transform()->Find("Ambience")->gameObject()->GetComponent<BattleAmbientSpeaker>();
    auto* view = level->GetComponent<TestLevelView>();
    ASSERT_TRUE(speaker && view);
    std::vector<Entities::Soldier*> ours, theirs;
    for (int i = 0; i < 5; ++i) {
        auto* s = b.w.Spawn("Sword", FactionType::Ally, static_cast<float>(i * 2));
        // The flag tells the player's soldiers from the enemy's; each spawn has to be announced,
        // since it is the view's event that brings the soldier to the speaker.
        view->EventSoldierSpawned.Invoke(s, true);
        ours.push_back(s);
        auto* e = b.w.Spawn("Sword", FactionType::Enemy, 20.0f + i);
        view->EventSoldierSpawned.Invoke(e, false);
        theirs.push_back(e);
    }
    // Five enemies at once would reach the threshold if they were counted.
    for (auto* e : theirs) e->EventShootBegan.Invoke();
    b.w.Frame();
    EXPECT_FALSE(speaker->Active()) << "enemies never count";
    // The shots are 0.3 s apart, so the first is about 1.2 s old when the fifth soldier shoots and
    // all five fall within the two seconds. After 1.2 s more the first two are about 2.4 and 2.1 s
    // old and drop out, which leaves three.
    for (int i = 0; i < 4; ++i) {
        ours[i]->EventShootBegan.Invoke();
        b.w.Frames(0.3f);
    }
    EXPECT_FALSE(speaker->Active()) << "four are not enough";
    ours[4]->EventShootBegan.Invoke();
    b.w.Frame();
    EXPECT_TRUE(speaker->Active());
    EXPECT_NEAR(speaker->transform()->position().x, 4, 1e-4f) << "in the middle of them";
    EXPECT_NEAR(speaker->Audio()->maxDistance(), 4 + 6, 1e-4f) << "half their spread and 6";
    // The first shot ages out 2 s after it began: fewer than five remain.
    b.w.Frames(1.2f);
    EXPECT_FALSE(speaker->Active());
    // A death takes its record away at once.
    for (auto* s : ours) s->EventShootBegan.Invoke();
    b.w.Frame();
    EXPECT_TRUE(speaker->Active());
    // The shots are only a frame old here, so ageing cannot explain the silence: four records
    // remain because the dead soldier's is gone.
    ours[0]->KillMe();
    b.w.Frame();
    EXPECT_FALSE(speaker->Active());
}

// No level view and no shots are involved: the soldiers are handed over directly, and that alone
// makes them count as fighting.
TEST(AmbushAmbience, PlaysFromTheArrivalAndGoesWithTheLastSoldier) {
    Battle b;
    auto t = Host::Template::Parse("Test/Ambush", R"({ "name": "Ambush", "components": [ { "type": "AudioSource",
        "clip": "Audio/sfx_medieval_market_ambient", "loop": true, "playOnAwake": false },
        { "type": "AmbushAmbientSpeaker", "m_Audio": "." } ] })");
    auto* speaker = Host::Instantiate(*t)->GetComponent<AmbushAmbientSpeaker>();
    // The handle turns false when the speaker is destroyed. The raw pointer must not be used after
    // that, so the checks on its life go through the handle.
    Host::Ref<Host::Object> alive(speaker);
    std::vector<Entities::Soldier*> ambush;
    for (int i = 0; i < 5; ++i) {
        ambush.push_back(b.w.Spawn("Sword", FactionType::Ally, static_cast<float>(i)));
        speaker->AddSoldier(ambush.back(), true);
    }
    b.w.Frame();
    EXPECT_TRUE(speaker->Active()) << "counted as fighting from their arrival";
    // With each death fewer than five are left, which may silence the speaker but must not destroy
    // it while one soldier lives.
    for (int i = 0; i < 4; ++i) {
        ambush[i]->KillMe();
        b.w.Frame();
        EXPECT_TRUE(alive) << i;
    }
    ambush[4]->KillMe();
    // Two frames, so that the death can be noticed in one and the speaker's destruction carried
    // out by the next.
    b.w.Frame();
    b.w.Frame();
    EXPECT_FALSE(alive) << "destroyed with the last of them";
}

// The full volume is the 0.8 set in the template. The first attack reaches it within a frame; the
// fade then falls evenly, so after 1 of 2 s the volume is 0.8 x 0.5 = 0.4.
TEST(ChargeSound, StartsFullOnAttackAndFadesOverTwoSecondsOnDefence) {
    Battle b;
    auto t = Host::Template::Parse("Test/Charge", R"({ "name": "Level", "components": [ { "type": "TestLevelView" } ],
        "children": [ { "name": "Charge", "components": [ { "type": "AudioSource", "clip": "Audio/SFX_Sword_Charge",
          "loop": true, "playOnAwake": false, "volume": 0.8 }, { "type": "ChargeSpeaker", "m_Audio": "Charge", "m_LevelView": "." } ] } ] })");
    Host::GameObject* level = Host::Instantiate(*t);
    auto* charge = level->transform()->Find("Charge")->gameObject()->GetComponent<ChargeSpeaker>();
    auto* view = level->GetComponent<TestLevelView>();
    auto* source = charge->Audio();
    EXPECT_FLOAT_EQ(charge->FullVolume(), 0.8f);
    view->EventAttack.Invoke();
    b.w.Frame();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
    b.w.Run(0.5f);
    view->EventDefense.Invoke();
    b.w.Run(1.0f);
    EXPECT_NEAR(source->volume(), 0.4f, 0.02f) << "half way after one of the two seconds";
    EXPECT_TRUE(source->isPlaying());
    // Together with the second already run this makes 2.1 s, just past the end of the fade.
    b.w.Run(1.1f);
    EXPECT_FLOAT_EQ(source->volume(), 0);
    EXPECT_FALSE(source->isPlaying()) << "silent, then stopped";
}

TEST(BattleSounds, WithSoundEffectsOffNeitherSpeakerStarts) {
    Battle b;
    // Switched off before the speakers are created, so they never know the sound as on.
    b.settings.sound = false;
    auto t = Host::Template::Parse("Test/Both", R"({ "name": "Level", "components": [ { "type": "TestLevelView" } ],
        "children": [ { "name": "Charge", "components": [ { "type": "AudioSource", "clip": "Audio/SFX_Sword_Charge",
          "loop": true, "playOnAwake": false }, { "type": "ChargeSpeaker", "m_Audio": "Charge", "m_LevelView": "." } ] },
          { "name": "Ambience", "components": [ { "type": "AudioSource", "clip": "Audio/sfx_medieval_market_ambient",
          "loop": true, "playOnAwake": false }, { "type": "BattleAmbientSpeaker", "m_Audio": "Ambience", "m_LevelView": "." } ] } ] })");
    Host::GameObject* level = Host::Instantiate(*t);
    auto* view = level->GetComponent<TestLevelView>();
    auto* charge = level->transform()->Find("Charge")->gameObject()->GetComponent<ChargeSpeaker>();
    auto* ambience = level->transform()->Find("Ambience")->gameObject()->GetComponent<BattleAmbientSpeaker>();
    // Six shooting soldiers are one more than the ambience needs, so only the switch can keep it
    // silent.
    for (int i = 0; i < 6; ++i) {
        auto* s = b.w.Spawn("Sword", FactionType::Ally, static_cast<float>(i));
        view->EventSoldierSpawned.Invoke(s, true);
        s->EventShootBegan.Invoke();
    }
    view->EventAttack.Invoke();
    b.w.Frame();
    EXPECT_FALSE(charge->Audio()->isPlaying());
    EXPECT_FALSE(ambience->Audio()->isPlaying());
    // The trigger is tracked apart from the playback. Without this check the silence could also
    // mean that the shots had not been counted.
    EXPECT_TRUE(ambience->Triggered()) << "it would play";
    // The switch reaches the speaker's source.
    b.settings.changed.Invoke(false);
    EXPECT_FALSE(ambience->Audio()->enabled());
    b.settings.changed.Invoke(true);
    EXPECT_TRUE(ambience->Audio()->enabled());
}
