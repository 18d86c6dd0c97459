// Clip playback by action: the uninterruptible list parks requests until the blow ends (and the
// blow's own end callback still runs), the hit event times damage, delayed ends, missing clips.
#include <gtest/gtest.h>

#include "engine/MechanicsTestKit.h"
#include "host/core/Log.h"
#include "host/scene/Template.h"
#include "host/skeleton/SkeletonData.h"

using namespace MechanicsTest;
using Components::ActionAnimation;
using Components::SpineAnimation;

namespace {

// Clip lengths in whole frames of 1/60 s... near enough: 0.5 s is 30 frames.
const char* kRig = R"({
  "name": "Rig",
  "bones": [ { "name": "root" } ],
  "skins": { "Enemy0": {}, "Level2": {} },
  "animations": {
    "Idle": { "duration": 1, "loop": true },
    "Walk": { "duration": 0.5, "loop": true },
    "Attack1": { "duration": 0.5, "events": [ { "time": 0.25, "name": "hit" }, { "time": 0.3, "name": "step" } ] },
    "Thrown": { "duration": 0.5 },
    "Stab": { "duration": 0.5, "events": [ { "time": 0.1, "name": "hit" } ] }
  }
})";

// One animated unit in its own world. The tests drive it by frames and read two things: the clip
// on the skeleton's track, and the log, where callbacks leave their names in the order they ran.
struct Unit {
    World w;
    Entities::Entity* entity = nullptr;
    SpineAnimation* animation = nullptr;
    Host::Skeleton::SkeletonAnimation* player = nullptr;
    std::vector<std::string> log;

    // The player and its data are in place before the SpineAnimation is added, so a new Unit
    // already plays Idle before any frame has run.
    explicit Unit(EntityType type = EntityType::Sword) {
        entity = w.Make(FactionType::Ally, type);
        auto* body = Host::GameObject::Create("Body", entity->transform());
        player = body->AddComponent<Host::Skeleton::SkeletonAnimation>();
        player->SetSkeletonData(Host::Skeleton::SkeletonData::Parse("Skeletons/Rig", kRig));
        animation = entity->gameObject()->AddComponent<SpineAnimation>();
        w.hub->AddEntity(entity);
    }
    // The callback keeps a pointer to this Unit and its own copy of the text, so the Unit must
    // stay where it is and outlive the callbacks it hands out.
    SpineAnimation::Callback Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Frame();
    }
    // An empty name means that the track holds no clip at all; a finished clip can still be named
    // here.
    std::string Clip() const {
        auto* t = player->state()->GetCurrent();
        return t ? t->clip->name : "";
    }
};

// The clip names that do not simply repeat the action's name, and values with no clip.
TEST(ActionAnimation, IrregularClipNames) {
    // The actions are given as raw numbers, so the test also ties each number to its clip and can
    // pass values that have no action, such as -1, which must give an empty name and not fail.
    struct Case {
        int32_t value;
        const char* clip;
    };
    for (const Case& c : {Case{0, ""}, Case{9, "Go back"}, Case{10, "Go out"}, Case{12, "Move_slowly"},
                          Case{40, "Charge_Attack"}, Case{44, "Attack1_1"}, Case{46, "Slash_combo"},
                          Case{49, "Thrown_darts"}, Case{51, "appear"}, Case{52, "appear"}, Case{53, "broken"},
                          Case{54, "shot"}, Case{55, ""}, Case{-1, ""}})
        EXPECT_EQ(Components::ClipName(static_cast<ActionAnimation>(c.value)), c.clip) << c.value;
}

TEST(SpineAnimation, StartsIdleLoopingWhenFirstActive) {
    Unit u;
    EXPECT_EQ(u.animation->CurrentAnimation(), ActionAnimation::Idle);
    EXPECT_EQ(u.Clip(), "Idle");
    EXPECT_TRUE(u.player->state()->GetCurrent()->loop);
}

// At 60 frames a second the hit at 0.25 s falls on frame 15, between the two runs of 10, and the
// blow ends at frame 30, within the next 11. The event named step at 0.3 s has passed by then too
// and calls nothing.
TEST(SpineAnimation, ARequestDuringABlowWaitsAndTheBlowsOwnEndStillRuns) {
    Unit u;
    ASSERT_TRUE(u.animation->SetAnimation(ActionAnimation::Attack1, false, 1, u.Note("hit"), u.Note("attack end")));
    // False means not started, yet the request is kept with its end callback. With a single
    // callback given, it is the one for the end and not for the hit.
    EXPECT_FALSE(u.animation->SetAnimation(ActionAnimation::Walk, true, 1, u.Note("walk end")));
    EXPECT_EQ(u.Clip(), "Attack1");
    u.Frames(10);
    EXPECT_EQ(u.log, (std::vector<std::string>{}));
    u.Frames(10);  // past the hit at 0.25 s
    EXPECT_EQ(u.log, (std::vector<std::string>{"hit"}));
    u.Frames(11);  // the blow completes at 0.5 s: the walk starts at once
    EXPECT_EQ(u.Clip(), "Walk");
    EXPECT_EQ(u.animation->CurrentAnimation(), ActionAnimation::Walk);
    // The parked clip starts on the blow's completion, while the blow's end callback comes an
    // update later. The two must not be confused: the callback that runs here belongs to the clip
    // already replaced.
    u.Frames(1);
    EXPECT_EQ(u.log, (std::vector<std::string>{"hit", "attack end"})) << "the blow's end is not lost";
    u.Frames(31);  // a looping clip reports its end after its first round
    EXPECT_EQ(u.log, (std::vector<std::string>{"hit", "attack end", "walk end"}));
    EXPECT_EQ(u.animation->CurrentAnimation(), ActionAnimation::None);
}

// There is room for one parked request. Stab pushes out Walk together with its end callback, and
// of Stab's own two callbacks only the end survives the wait.
TEST(SpineAnimation, TheLastParkedRequestWinsAndItsHitCallbackIsDropped) {
    Unit u;
    ASSERT_TRUE(u.animation->SetAnimation(ActionAnimation::Attack1, false, 1));
    EXPECT_FALSE(u.animation->SetAnimation(ActionAnimation::Walk, true, 1, u.Note("walk end")));
    EXPECT_FALSE(u.animation->SetAnimation(ActionAnimation::Stab, false, 1, u.Note("stab hit"), u.Note("stab end")));
    u.Frames(31);
    EXPECT_EQ(u.Clip(), "Stab");
    // Forty frames cover the whole Stab of 30 frames, its hit at 0.1 s included, so the missing
    // entry means the hit callback was dropped and not that it was still to come.
    u.Frames(40);
    EXPECT_EQ(u.log, (std::vector<std::string>{"stab end"}));
}

// A clip that starts at once while a request is parked (a throw interrupts, the blow asked again
// restarts) replaces the parked request: the stale one never plays.
TEST(SpineAnimation, AClipStartedInItsPlaceDropsTheParkedRequest) {
    struct Case {
        const char* name;
        ActionAnimation next;
    };
    for (const Case& c : {Case{"thrown", ActionAnimation::Thrown}, Case{"blow again", ActionAnimation::Attack1}}) {
        Unit u;
        ASSERT_TRUE(u.animation->SetAnimation(ActionAnimation::Attack1, false, 1));
        // Ten frames into the blow, a restart makes a difference: the repeated blow needs 30
        // frames more, where the old one would need 20.
        u.Frames(10);
        EXPECT_FALSE(u.animation->SetAnimation(ActionAnimation::Walk, true, 1, u.Note("walk end")));
        ASSERT_TRUE(u.animation->SetAnimation(c.next, false, 1, u.Note("next end"))) << c.name;
        u.Frames(32);  // the new clip completes (0.5 s) and its end runs at the next update
        // A completed clip that does not loop stays on the track, so its name is still read
        // although the action is already None.
        EXPECT_EQ(u.Clip(), ClipName(c.next)) << c.name;
        EXPECT_EQ(u.animation->CurrentAnimation(), ActionAnimation::None) << c.name;
        // Long enough for a full round of Walk, so a request still parked would show in the log.
        u.Frames(40);
        EXPECT_EQ(u.log, (std::vector<std::string>{"next end"})) << c.name;
        EXPECT_NE(u.Clip(), "Walk") << c.name;
    }
}

TEST(SpineAnimation, AThrowIsNeverHeldBack) {
    Unit u;
    ASSERT_TRUE(u.animation->SetAnimation(ActionAnimation::Attack1, false, 1));
    EXPECT_TRUE(u.animation->SetAnimation(ActionAnimation::Thrown, false, 1));
    EXPECT_EQ(u.Clip(), "Thrown");
}

// The exemption hangs on the entity's type: the same Attack1 that makes other units park a Walk
// gives way at once here.
TEST(SpineAnimation, AnArcherTowerIsNeverHeldBack) {
    Unit tower(EntityType::ArcherTower);
    ASSERT_TRUE(tower.animation->SetAnimation(ActionAnimation::Attack1, false, 1));
    EXPECT_FALSE(tower.animation->IsShouldNotSuspend(ActionAnimation::Walk));
    EXPECT_TRUE(tower.animation->SetAnimation(ActionAnimation::Walk, true, 1));
}

TEST(SpineAnimation, ALoopingClipThatPlaysIsNotRestartedButItsHitCallbackIsReplaced) {
    Unit u;
    ASSERT_TRUE(u.animation->SetAnimation(ActionAnimation::Walk, true, 1));
    u.Frames(5);
    float time = u.player->state()->GetCurrent()->time;
    // False here means already playing, not parked: the clip keeps its time, and the new rate of 2
    // is not applied either. The explicit empty Callback picks the overload with hit and end
    // callbacks, as the fifth argument may also be a delay in seconds.
    EXPECT_FALSE(u.animation->SetAnimation(ActionAnimation::Walk, true, 2, u.Note("hit"), SpineAnimation::Callback()));
    EXPECT_EQ(u.player->state()->GetCurrent()->time, time);
    EXPECT_EQ(u.player->timeScale, 1);
    // Its hit callback now is the new one: a clip with a hit proves it.
    ASSERT_TRUE(u.animation->SetAnimation(ActionAnimation::Stab, false, 1, u.Note("stab"), SpineAnimation::Callback()));
    u.Frames(10);
    EXPECT_EQ(u.log, (std::vector<std::string>{"stab"}));
}

// The clip ends at 0.5 s and the delay adds 0.5 s, so the end is due at about 1 s, or frame 60.
// The checks stand at frames 31, 57 and 62. Until the end runs, the action still counts as Stab
// although its clip is over.
TEST(SpineAnimation, ADelayedEndRunsThatLongAfterTheClipAndEndsTheActionThen) {
    Unit u;
    ASSERT_TRUE(u.animation->SetAnimation(ActionAnimation::Stab, false, 1, u.Note("end"), 0.5f));
    u.Frames(31);  // the clip has completed (0.5 s)
    EXPECT_TRUE(u.log.empty());
    EXPECT_EQ(u.animation->CurrentAnimation(), ActionAnimation::Stab);
    u.Frames(26);  // under half a second since
    EXPECT_TRUE(u.log.empty());
    EXPECT_EQ(u.animation->CurrentAnimation(), ActionAnimation::Stab);
    u.Frames(5);
    EXPECT_EQ(u.log, (std::vector<std::string>{"end"}));
    EXPECT_EQ(u.animation->CurrentAnimation(), ActionAnimation::None);
}

// The end of a looping clip's first round comes through the tween clock: at its next update, or
// later with a delay. A blow started meanwhile (in the very report of that round, or before the
// delay is up) is not ended by it: it stays unbreakable until its own clip completes.
TEST(SpineAnimation, ALateEndOfAClipLeavesTheBlowStartedSinceUnbreakable) {
    struct Case {
        const char* name;
        float delay;
        bool inReport;
    };
    for (const Case& c : {Case{"started in the round's report", 0, true}, Case{"started before the delayed end", 0.5f, false}}) {
        SCOPED_TRACE(c.name);
        Unit u;
        ASSERT_TRUE(u.animation->SetAnimation(ActionAnimation::Walk, true, 1, u.Note("walk end"), c.delay));
        bool started = false;
        // Starts the blow once only. The guard is needed because the completion event fires again
        // for later rounds and clips, the blow's own included, and because the plain call after
        // the frames must do nothing when the report has already started it.
        auto blow = [&] {
            if (started) return;
            started = true;
            EXPECT_TRUE(u.animation->SetAnimation(ActionAnimation::Attack1, false, 1, u.Note("attack end")));
        };
        // Runs the blow inside the report of the walk's completion, before the walk's end callback
        // has had its update: the tightest order the two can come in.
        if (c.inReport) u.player->state()->Complete.Subscribe([&](const Host::Skeleton::TrackEntry&) { blow(); });
        // The 45 frames are 0.75 s, between the end of the round at 0.5 s and the delayed callback
        // at 1 s, so the blow starts while that callback is still pending.
        u.Frames(c.inReport ? 31 : 45);  // the walk's first round ends at 0.5 s
        blow();
        ASSERT_TRUE(started);
        ASSERT_EQ(u.Clip(), "Attack1");
        int breakable = 0;
        // These 24 frames are 0.4 s, short of the blow's end, yet they take the delayed case from
        // 0.75 to 1.15 s. The walk's late end therefore runs inside the loop, and the test before
        // each frame would catch it clearing the action.
        for (int i = 0; i < 24; ++i) {  // the blow lasts 0.5 s
            if (u.animation->CurrentAnimation() != ActionAnimation::Attack1 ||
                !u.animation->IsShouldNotSuspend(ActionAnimation::None))
                ++breakable;
            u.Frames(1);
        }
        EXPECT_EQ(breakable, 0) << "frames in which the blow counted as breakable";
        EXPECT_EQ(u.log, (std::vector<std::string>{"walk end"})) << "the walk's own end still ran";
        u.Frames(20);
        EXPECT_EQ(u.log, (std::vector<std::string>{"walk end", "attack end"}));
        EXPECT_EQ(u.animation->CurrentAnimation(), ActionAnimation::None);
    }
}

// False here means refused for good: nothing is parked and the callbacks are forgotten. The
// warning is given once per clip name, so the second missing clip still gets its own line.
TEST(SpineAnimation, AClipTheSkeletonLacksIsLoggedOnceAndTheIdlePoseGoesOn) {
    // Created before the unit so that nothing logged during its setup is missed.
    Host::LogCapture log;
    Unit u;
    EXPECT_FALSE(u.animation->SetAnimation(ActionAnimation::Attack4, false, 1, u.Note("end")));
    EXPECT_FALSE(u.animation->SetAnimation(ActionAnimation::Attack4, false, 1, u.Note("end")));
    EXPECT_FALSE(u.animation->SetAnimation(ActionAnimation::Magic2, false, 1));
    EXPECT_EQ(log.Count("[Skeleton Rig] no clip \"Attack4\""), 1);
    EXPECT_EQ(log.Count("[Skeleton Rig] no clip \"Magic2\""), 1);
    EXPECT_EQ(u.Clip(), "Idle");
    EXPECT_EQ(u.animation->CurrentAnimation(), ActionAnimation::Idle);
    EXPECT_FALSE(u.animation->HadAnimation(ActionAnimation::Attack4));
    EXPECT_TRUE(u.animation->HadAnimation(ActionAnimation::Walk));
    // A full second, time enough for a wrongly kept end callback to run.
    u.Frames(60);
    EXPECT_TRUE(u.log.empty());
}

// StopAnimation obeys the same rule as a request and leaves a blow alone, while SetAnimationForce
// overrides it. The forced call returns true even for a clip the rig lacks, so its result does not
// prove that anything started.
TEST(SpineAnimation, ForceAndStopAnswerTheUninterruptibleRule) {
    Unit u;
    ASSERT_TRUE(u.animation->SetAnimation(ActionAnimation::Attack1, false, 1));
    u.animation->StopAnimation();
    EXPECT_EQ(u.Clip(), "Attack1") << "a blow is not stopped";
    EXPECT_TRUE(u.animation->SetAnimationForce(ActionAnimation::Walk, true, 1));
    EXPECT_EQ(u.Clip(), "Walk");
    EXPECT_TRUE(u.animation->SetAnimationForce(ActionAnimation::Attack4, true, 1)) << "true in every case";
    // With the blow gone the stop takes effect: the track is emptied and the action is None, with
    // no return to Idle.
    u.animation->StopAnimation();
    EXPECT_EQ(u.Clip(), "");
    EXPECT_EQ(u.animation->CurrentAnimation(), ActionAnimation::None);
}

TEST(SpineAnimation, ASkinSetBeforeTheFirstActivationIsShownThen) {
    World w;
    auto* go = Host::GameObject::Create("Unit");
    // Deactivated before the components are added, so SpineAnimation is not started until
    // SetActive(true) and the skin really is set ahead of that.
    go->SetActive(false);
    auto* body = Host::GameObject::Create("Body", go->transform());
    auto* player = body->AddComponent<Host::Skeleton::SkeletonAnimation>();
    auto* animation = go->AddComponent<SpineAnimation>();
    animation->SetSkin("Enemy0");
    go->SetActive(true);
    // The data comes last of all, after the activation, and the skin chosen earlier must still be
    // the one shown. The second SetSkin then acts at once.
    player->SetSkeletonData(Host::Skeleton::SkeletonData::Parse("Skeletons/Rig", kRig));
    EXPECT_EQ(player->skin(), "Enemy0");
    animation->SetSkin("Level2");
    EXPECT_EQ(player->skin(), "Level2");
    // A negative x is kept as given, without being turned into a size of 1.5.
    animation->SetSize({-1.5f, 1.5f, 1});
    EXPECT_EQ(animation->Size(), (Host::Vector3{-1.5f, 1.5f, 1}));
}

TEST(SpineAnimation, AUnitFromATemplateStartsIdleInItsSkinThoughItsBodyIsBuiltAfterIt) {
    World w;
    // The root's SpineAnimation names a skeleton two levels down, which is built after it. Clip,
    // skin and size must be right as soon as Instantiate returns, with no frame run; the 1.1 is
    // the scale of the Skeleton child, read back through Size.
    auto t = Host::Template::Parse("Prefabs/Test/SkinnedSword", R"({
      "name": "Sword",
      "components": [ { "type": "Soldier", "Type": "Sword" }, { "type": "Updater" },
                      { "type": "SpineAnimation", "skeletonAnimation": "Body/Skeleton", "skinName": "viking3" },
                      { "type": "HasBody", "Body": "Body" } ],
      "children": [ { "name": "Body", "children": [ { "name": "Skeleton", "scale": [1.1, 1.1],
                      "components": [ { "type": "SkeletonAnimation", "skeleton": "Skeletons/Sword" } ] } ] } ] })");
    Host::GameObject* go = Host::Instantiate(*t);
    auto* animation = go->GetComponent<SpineAnimation>();
    EXPECT_EQ(animation->CurrentAnimation(), ActionAnimation::Idle);
    auto* player = animation->SkeletonPlayer();
    // Each link is checked before it is followed, so a player without a track fails the test
    // instead of crashing it.
    ASSERT_TRUE(player && player->state() && player->state()->GetCurrent());
    EXPECT_EQ(player->state()->GetCurrent()->clip->name, "Idle");
    EXPECT_EQ(player->skin(), "viking3");
    EXPECT_FLOAT_EQ(animation->Size().x, 1.1f);
}

}  // namespace
