// The skeleton format and its player: parsing with precise errors, poses between keys, events and
// completion on track 0, skins, flips, missing clips, and drawing at the object's place.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/render/Camera.h"
#include "host/render/SdlRenderer.h"
#include "host/skeleton/AnimationState.h"
#include "host/skeleton/Skeleton.h"
#include "host/skeleton/SkeletonAnimation.h"
#include "host/skeleton/SkeletonData.h"
#include "host/skeleton/SkeletonRenderer.h"

namespace {

using namespace Host;
using namespace Host::Skeleton;

// An arm on a root: a red box hangs from the arm; a sword shows in the "Swing" clip only.
const char* kArm = R"({
  "name": "Arm",
  "palette": { "cloth": "#FF0000", "ink": "#000000" },
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "y": 1 } ],
  "slots": [ { "name": "arm", "bone": "arm", "attachment": "box",
               "attachments": { "box": [ { "box": [-0.1, -1, 0.2, 1], "color": "cloth" } ],
                                "sleeve": [ { "circle": [0, -0.5], "radius": 0.2, "color": "#00FF00" } ] } },
             { "name": "blade", "bone": "arm",
               "attachments": { "sword": [ { "line": [[0, -1], [0, -2]], "width": 0.05, "color": "#CCCCCC" } ] } } ],
  "skins": { "Enemy0": { "colors": { "cloth": "#0000FF" }, "attachments": { "arm": "sleeve" } },
             "Bare": { "attachments": { "arm": null } } },
  "animations": {
    "Idle": { "duration": 1, "loop": true, "bones": { "arm": { "rotate": [ { "time": 0, "value": 0 }, { "time": 1, "value": 0 } ] } } },
    "Swing": { "duration": 1,
               "bones": { "arm": { "rotate": [ { "time": 0, "value": 0 }, { "time": 1, "value": 90 } ],
                                   "translate": [ { "time": 0, "x": 0, "y": 0, "curve": "stepped" }, { "time": 0.5, "x": 1, "y": 0 } ],
                                   "scale": [ { "time": 0, "x": 1, "y": 1, "curve": "easeIn" }, { "time": 1, "x": 2, "y": 3 } ] } },
               "slots": { "blade": [ { "time": 0, "attachment": "sword" }, { "time": 0.75, "attachment": null } ] },
               "events": [ { "time": 0, "name": "start" }, { "time": 0.4, "name": "hit" }, { "time": 1, "name": "end" } ] },
    "Loop": { "duration": 0.5, "loop": true, "events": [ { "time": 0.25, "name": "hit" } ] }
  }
})";

// Each call parses the text anew, so two calls give two separate skeletons of the same name. The
// test of missing clips relies on that.
std::shared_ptr<const SkeletonData> Arm() { return SkeletonData::Parse("Skeletons/Arm", kArm); }

// Records the reports of a state as "<clip>:<event>" and "<clip>:complete".
struct Reports {
    std::vector<std::string> log;
    // The handlers hold a pointer to this object, so it has to stay in place and alive for as long
    // as the watched state is updated.
    void Watch(AnimationState& state) {
        state.EventFired.Subscribe([this](const TrackEntry& t, const EventKey& e) { log.push_back(t.clip->name + ":" + e.name); });
        state.Complete.Subscribe([this](const TrackEntry& t) { log.push_back(t.clip->name + ":complete"); });
    }
};

// Each text has to be refused with a SkeletonError; an exception of another type would leave the
// loop and fail the test.
TEST(SkeletonData, ParseErrorsNameTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A message is only a part of the full text, so a case can check the place, the reason or
    // both. The second text has an unknown key as well as an empty bone list, and the unknown key
    // is the one reported. The 1e300 near the end fits a double but not a float, hence "out of
    // range".
    const Case cases[] = {
        {"[1, 2", "Skeletons/Bad.json: not JSON"},
        {R"({"bones": [], "x": 1})", "/x: unknown key"},
        {R"({"bones": []})", "/bones: a skeleton needs a root bone"},
        {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})", "/bones/1/parent: no earlier bone 'c'"},
        {R"({"bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})", "bone 'a' twice"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})", "/slots/0/bone: no bone 'b'"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachments": {"x": [{"circle": [0, 0], "radius": 1, "box": [0, 0, 1, 1], "color": "#FFFFFF"}]}}]})",
         "/slots/0/attachments/x/0: a shape is exactly one of"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachments": {"x": [{"circle": [0, 0], "radius": 1, "color": "#GG0000"}]}}]})",
         "/slots/0/attachments/x/0/color: expected a colour"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachments": {"x": [{"circle": [0, 0], "radius": 1, "color": "cloth"}]}}]})",
         "no palette colour 'cloth'"},
        {R"({"bones": [{"name": "a"}], "animations": {"A": {"duration": 1, "bones": {"a": {"rotate": [{"time": 2, "value": 1}]}}}}})",
         "/animations/A/bones/a/rotate/0/time: a key's time lies within the clip"},
        {R"({"bones": [{"name": "a"}], "animations": {"A": {"duration": 1, "bones": {"a": {"rotate": [{"time": 0.5}, {"time": 0.2}]}}}}})",
         "/rotate/1/time: keys go in time order"},
        {R"({"bones": [{"name": "a"}], "animations": {"A": {"duration": 1, "bones": {"a": {"rotate": [{"time": 0, "curve": "bouncy"}]}}}}})",
         "unknown curve 'bouncy'"},
        {R"({"bones": [{"name": "a"}], "animations": {"A": {"duration": 1, "bones": {"nope": {}}}}})",
         "/animations/A/bones/nope: unknown bone"},
        {R"({"bones": [{"name": "a", "x": 1e300}]})", "/bones/0/x: number out of range"},
        {R"({"bones": [{"name": "a"}], "skins": {"S": {"attachments": {"s": "x"}}}})", "/skins/S/attachments/s: no slot"},
    };
    for (const Case& c : cases) {
        try {
            SkeletonData::Parse("Skeletons/Bad", c.text);
            // Reached only when Parse accepts a bad text. ADD_FAILURE neither throws nor returns,
            // so the remaining cases still run.
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const SkeletonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // With a start position of 0, rfind can match only at the very beginning, which makes
            // this a check that the message starts with the file's name.
            EXPECT_EQ(std::string(e.what()).rfind("Skeletons/Bad.json: ", 0), 0u) << e.what();
        }
    }
}

TEST(SkeletonData, MissingFilesAreLoggedOnceAndGiveNothing) {
    LogCapture log;
    // A miss remembered from an earlier lookup would keep the log line from appearing, so the
    // cache is emptied first.
    SkeletonData::ClearCache();
    EXPECT_EQ(SkeletonData::TryLoad("Skeletons/NoSuchUnit"), nullptr);
    EXPECT_EQ(SkeletonData::TryLoad("Skeletons/NoSuchUnit"), nullptr);
    // Two lookups, one line: the second miss still gives null but stays silent. The count is taken
    // before Load, which reports the same absence by throwing.
    EXPECT_EQ(log.Count("Skeletons/NoSuchUnit.json: no such skeleton"), 1);
    EXPECT_THROW(SkeletonData::Load("Skeletons/NoSuchUnit"), SkeletonError);
}

// Walks one state through a clip and compares the applied pose at, between and after the keys,
// then checks that nothing of it lingers once the track is empty.
TEST(AnimationState, PosesBetweenKeysByTheirCurves) {
    auto data = Arm();
    // The name is written in full because both namespaces are opened above, so a bare Skeleton
    // could mean the namespace or the class.
    Host::Skeleton::Skeleton skeleton(data);
    AnimationState state(data);
    ASSERT_TRUE(state.SetAnimation(0, "Swing", false));
    struct Case {
        float time;
        float rotation, x, scaleX;
        bool blade;
    };
    // Rotation linear; translation stepped (0 until the key at 0.5); scale eased in (t squared).
    const Case cases[] = {{0.0f, 0, 0, 1, true}, {0.25f, 22.5f, 0, 1.0625f, true}, {0.5f, 45, 1, 1.25f, true},
                          {0.75f, 67.5f, 1, 1.5625f, false}, {1.5f, 90, 1, 2, false}};
    float at = 0;
    for (const Case& c : cases) {
        // Update takes a step, not a time, so the last time is subtracted: 0.75 - 0.5 moves the
        // clip by 0.25. All these times are exact in binary, so the sums land precisely on the
        // keys at 0.5 and 0.75.
        state.Update(c.time - at);
        at = c.time;
        state.Apply(skeleton);
        const BonePose& arm = skeleton.bones()[1];
        EXPECT_NEAR(arm.rotation, c.rotation, 1e-4) << c.time;
        EXPECT_NEAR(arm.x, c.x, 1e-5) << c.time;
        EXPECT_NEAR(arm.y, 1, 1e-5) << "translation adds to the setup position";
        EXPECT_NEAR(arm.scaleX, c.scaleX, 1e-4) << c.time;
        // Slot 1 is the blade. It has no attachment in its setup, so whatever shows there comes
        // from the clip's slot keys.
        EXPECT_EQ(skeleton.SlotAttachment(1) != nullptr, c.blade) << c.time;
    }
    // Apply with an empty track has to write the setup pose back; otherwise the 90 degrees and the
    // scale of the last case would stay on the bones.
    state.ClearTracks();
    state.Apply(skeleton);
    EXPECT_EQ(skeleton.bones()[1].rotation, 0) << "no clip: the setup pose";
    EXPECT_EQ(skeleton.SlotAttachment(1), nullptr);
}

// An update reports the events from the old time up to, but not including, the new one, so
// consecutive updates neither skip an event nor report it twice.
TEST(AnimationState, EventsAndCompletionOnceAClipPlayedOnceEveryRoundOfALoop) {
    auto data = Arm();
    AnimationState state(data);
    Reports r;
    r.Watch(state);
    state.SetAnimation(0, "Swing", false);
    state.Update(0.4f);  // the event at 0 and the hit exactly at 0.4 wait for the next update
    EXPECT_EQ(r.log, (std::vector<std::string>{"Swing:start"}));
    // The clip goes from 0.4 to 1.0. The hit at 0.4 is now passed, and the event lying exactly on
    // the clip's end is reported as well, before the completion.
    state.Update(0.6f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"Swing:start", "Swing:hit", "Swing:end", "Swing:complete"}));
    state.Update(5);
    EXPECT_EQ(r.log.size(), 4u) << "a clip played once completes once";

    r.log.clear();
    // The new entry starts at time 0, so nothing of the 6 seconds spent on the finished clip
    // counts here.
    state.SetAnimation(0, "Loop", true);
    // A long step is reported round by round: 1.1 s over a clip of 0.5 s gives hit and completion
    // twice, in playing order, and leaves 0.1 s in the third round, short of its hit at 0.25.
    state.Update(1.1f);  // two rounds and a fifth of the next
    EXPECT_EQ(r.log, (std::vector<std::string>{"Loop:hit", "Loop:complete", "Loop:hit", "Loop:complete"}));
    state.Update(0.1f);
    EXPECT_EQ(r.log.size(), 4u) << "0.2 into the third round";
    // The third round goes from 0.2 to 0.3 and so passes the hit at 0.25.
    state.Update(0.1f);
    EXPECT_EQ(r.log.size(), 5u) << "the third round's hit";
    // Only finished rounds count: 1.3 s in all is two rounds of 0.5 s and a part of the third.
    EXPECT_EQ(state.GetCurrent()->completions, 2);
}

// The step is multiplied by the scale of the state and by that of the entry: 0.3 * 2 * 0.5 = 0.3.
TEST(AnimationState, TimeScalesMultiplyAndBadDeltasDoNothing) {
    auto data = Arm();
    AnimationState state(data);
    state.timeScale = 2;
    TrackEntry* e = state.SetAnimation(0, "Swing", false);
    e->timeScale = 0.5f;
    state.Update(0.3f);
    EXPECT_FLOAT_EQ(state.GetCurrent()->time, 0.3f);
    // Negative, NaN, infinite and zero steps leave the time as it was. A NaN or infinity that got
    // through would spoil the time for all later updates.
    for (float bad : {-1.0f, std::nanf(""), INFINITY, 0.0f}) state.Update(bad);
    EXPECT_FLOAT_EQ(state.GetCurrent()->time, 0.3f);
    // The clip exists, so the null comes from the track number alone.
    EXPECT_EQ(state.SetAnimation(1, "Swing", false), nullptr) << "only track 0";
}

// A handler runs in the middle of Update and may set another clip there. The update then has to
// drop what it still had to report for the old entry.
TEST(AnimationState, AHandlerThatReplacesTheClipStopsTheOldReports) {
    auto data = Arm();
    AnimationState state(data);
    std::vector<std::string> log;
    state.EventFired.Subscribe([&](const TrackEntry& t, const EventKey& e) {
        log.push_back(t.clip->name + ":" + e.name);
        if (e.name == "hit") state.SetAnimation(0, "Loop", true);
    });
    state.Complete.Subscribe([&](const TrackEntry& t) { log.push_back(t.clip->name + ":complete"); });
    state.SetAnimation(0, "Swing", false);
    // One step of 2 s covers the hit at 0.4, the end at 1 and the completion. The hit's handler
    // replaces the clip, so the last two are lost. Loop has a hit of its own at 0.25, and its
    // absence from the log shows that the rest of the step is not played on the new clip.
    state.Update(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Swing:start", "Swing:hit"})) << "no end and no completion of Swing";
    EXPECT_EQ(state.GetCurrent()->clip->name, "Loop");
}

TEST(AnimationState, AMissingClipIsLoggedOncePerSkeletonAndClipAndTheIdlePoseGoesOn) {
    LogCapture log;
    auto data = Arm();
    // Same text and same name, but a separate parse: the log line is kept to one per data object,
    // not one per skeleton name.
    auto other = Arm();
    AnimationState a(data), b(data), c(other);
    EXPECT_EQ(a.SetAnimation(0, "Attack4", false), nullptr);
    // Shares its data with the first state, so this request adds no second line, although it comes
    // from another state and asks for a loop.
    EXPECT_EQ(b.SetAnimation(0, "Attack4", true), nullptr);
    EXPECT_EQ(a.SetAnimation(0, "Attack9", false), nullptr);
    EXPECT_EQ(c.SetAnimation(0, "Attack4", false), nullptr);
    EXPECT_EQ(log.Count("[Skeleton Arm] no clip \"Attack4\""), 2) << "once for each of the two skeletons";
    EXPECT_EQ(log.Count("[Skeleton Arm] no clip \"Attack9\""), 1);
    // The failed request returned null, yet the track is not empty: Idle plays there, and loops
    // although the request said not to. A null result therefore does not mean that nothing is
    // playing.
    ASSERT_TRUE(a.GetCurrent());
    EXPECT_EQ(a.GetCurrent()->clip->name, "Idle");
    EXPECT_TRUE(a.GetCurrent()->loop);
}

TEST(Skeleton, SkinsSwapColoursAndAttachmentsAndUnknownOnesKeepTheLook) {
    LogCapture log;
    auto data = Arm();
    Host::Skeleton::Skeleton skeleton(data);
    // The shape belongs to the shared data and stays the same throughout. Its fill refers to the
    // palette's "cloth", and the skeleton turns that into a colour by its current skin.
    const Shape& box = data->slots()[0].attachments[0].shapes[0];
    EXPECT_EQ(skeleton.Resolve(box.fill), (Color{1, 0, 0, 1}));
    // Enemy0 changes both things at once: "cloth" becomes blue and the arm's slot shows the
    // sleeve.
    ASSERT_TRUE(skeleton.SetSkin("Enemy0"));
    EXPECT_EQ(skeleton.Resolve(box.fill), (Color{0, 0, 1, 1}));
    EXPECT_EQ(skeleton.SlotAttachment(0)->name, "sleeve");
    // A refused skin returns false and leaves the current one in force; asking again for the same
    // name adds no log line.
    EXPECT_FALSE(skeleton.SetSkin("Enemy9"));
    EXPECT_FALSE(skeleton.SetSkin("Enemy9"));
    EXPECT_EQ(log.Count("no skin \"Enemy9\""), 1);
    EXPECT_EQ(skeleton.skin(), "Enemy0") << "kept";
    // This skin names null for the arm, which empties the slot, unlike a skin that does not
    // mention the slot at all.
    ASSERT_TRUE(skeleton.SetSkin("Bare"));
    EXPECT_EQ(skeleton.SlotAttachment(0), nullptr);
    // The file lists no skin called "default"; the name is accepted all the same and takes back
    // every swap.
    ASSERT_TRUE(skeleton.SetSkin("default"));
    EXPECT_EQ(skeleton.SlotAttachment(0)->name, "box");
    EXPECT_EQ(skeleton.Resolve(box.fill), (Color{1, 0, 0, 1}));
}

TEST(Skeleton, FlipMirrorsThePose) {
    auto data = Arm();
    Host::Skeleton::Skeleton skeleton(data);
    skeleton.bones()[1].rotation = 90;  // the arm points forward: its end at (1, 1)
    // World placements are worked out by this call, so it comes after the change to the bone and
    // again after the change of the flip.
    skeleton.UpdateWorldTransform();
    // Turned by 90 degrees, (0, -1) becomes (1, 0), and the arm's own place at (0, 1) makes it (1,
    // 1). The flip then negates x only, giving (-1, 1).
    Vector2 end = skeleton.BoneWorld(1).Apply({0, -1});
    EXPECT_NEAR(end.x, 1, 1e-5);
    EXPECT_NEAR(end.y, 1, 1e-5);
    skeleton.SetFlipX(true);
    skeleton.UpdateWorldTransform();
    end = skeleton.BoneWorld(1).Apply({0, -1});
    EXPECT_NEAR(end.x, -1, 1e-5);
    EXPECT_NEAR(end.y, 1, 1e-5);
}

// A bone's world placement is its parent's times its own translate-rotate-scale, for any pose.
TEST(Skeleton, WorldPlacementComposesEveryBonesPose) {
    auto data = Arm();
    struct Case {
        BonePose root, arm;
        bool flip;
    };
    // The poses cover uneven and negative scales, a turned parent, and a rotation beyond two full
    // turns, where 720.5 degrees has to act as 0.5.
    const Case cases[] = {
        {{}, {0, 1, 0, 1, 1}, false},
        {{2, -1, 30, 1, 1}, {0.5f, 1, -45, 2, 0.5f}, false},
        {{0, 0, 0, -1, 3}, {1, 0, 90, 1, -2}, true},
        {{-3, 4, 180, 0.5f, 0.5f}, {0, 0, 720.5f, 1, 1}, true},
    };
    for (const Case& c : cases) {
        Host::Skeleton::Skeleton skeleton(data);
        skeleton.bones()[0] = c.root;
        skeleton.bones()[1] = c.arm;
        skeleton.SetFlipX(c.flip);
        skeleton.UpdateWorldTransform();
        auto local = [](const BonePose& b) {
            return Render::Affine2::TRS({b.x, b.y}, b.rotation, {b.scaleX, b.scaleY});
        };
        // The flip stands leftmost and so acts last, after the root's own translation. In the last
        // case a root at x -3 therefore ends up at x 3, mirrored about the skeleton's origin
        // rather than about the root.
        Render::Affine2 root = Render::Affine2::Scale(c.flip ? -1.0f : 1.0f, 1) * local(c.root);
        Render::Affine2 arm = root * local(c.arm);
        const Render::Affine2 expected[] = {root, arm};
        for (int i = 0; i < 2; ++i) {
            const Render::Affine2& got = skeleton.BoneWorld(i);
            const float gotValues[] = {got.a, got.b, got.c, got.d, got.tx, got.ty};
            const float wantValues[] = {expected[i].a, expected[i].b, expected[i].c,
                                        expected[i].d, expected[i].tx, expected[i].ty};
            // All six numbers of the matrix are compared, so a wrong shear or mirror shows up even
            // where the position is right.
            for (int k = 0; k < 6; ++k)
                EXPECT_NEAR(gotValues[k], wantValues[k], 1e-5) << "case " << (&c - cases) << " bone " << i << " " << k;
        }
    }
}

// Slot keys name any of a slot's attachments, and the skin's swaps hold under a playing clip,
// also when the skin changes while it plays.
TEST(AnimationState, SlotKeysShowTheNamedAttachmentOverTheSkinsSetupLook) {
    // The clip has keys for the hand only, and the skins swap the ring only, so each slot shows
    // which of the two sources decides its look.
    auto data = SkeletonData::Parse("Skeletons/Hand", R"({
      "name": "Hand",
      "bones": [ { "name": "root" } ],
      "slots": [ { "name": "hand", "bone": "root", "attachment": "open",
                   "attachments": { "open": [ { "circle": [0, 0], "radius": 1, "color": "#FFFFFF" } ],
                                    "fist": [ { "circle": [0, 0], "radius": 0.5, "color": "#FFFFFF" } ],
                                    "point": [ { "circle": [0, 0], "radius": 0.2, "color": "#FFFFFF" } ] } },
                 { "name": "ring", "bone": "root", "attachment": "gold",
                   "attachments": { "gold": [ { "circle": [0, 0], "radius": 0.1, "color": "#FFFF00" } ],
                                    "iron": [ { "circle": [0, 0], "radius": 0.1, "color": "#888888" } ] } } ],
      "skins": { "Poor": { "attachments": { "ring": "iron" } }, "Bare": { "attachments": { "ring": null } } },
      "animations": { "Talk": { "duration": 3,
        "slots": { "hand": [ { "time": 1, "attachment": "point" }, { "time": 2, "attachment": "fist" } ] } } }
    })");
    Host::Skeleton::Skeleton skeleton(data);
    AnimationState state(data);
    ASSERT_TRUE(state.SetAnimation(0, "Talk", false));
    // Gives "-" for an empty slot, so that a hidden attachment can be compared as text like the
    // others.
    auto shown = [&](int slot) {
        const AttachmentData* a = skeleton.SlotAttachment(slot);
        return a ? a->name : std::string("-");
    };
    struct Case {
        float time;
        const char* skin;
        const char *hand, *ring;
    };
    // Before the first key at 1 the hand keeps its setup look. An empty skin name is accepted and
    // shows the same look as "default". From 1.6 on the skin changes in mid-clip, and the ring
    // follows while the hand stays with its key.
    const Case cases[] = {{0.5f, "", "open", "gold"},     {1.5f, "", "point", "gold"},
                          {1.6f, "Poor", "point", "iron"}, {2.5f, "Poor", "fist", "iron"},
                          {2.6f, "Bare", "fist", "-"},     {2.7f, "default", "fist", "gold"}};
    float at = 0;
    for (const Case& c : cases) {
        state.Update(c.time - at);
        at = c.time;
        // The skin is set before Apply, so the check sees the clip's keys laid over the look of
        // the new skin.
        ASSERT_TRUE(skeleton.SetSkin(c.skin));
        state.Apply(skeleton);
        EXPECT_EQ(shown(0), c.hand) << c.time;
        EXPECT_EQ(shown(1), c.ring) << c.time;
    }
}

TEST(SkeletonAnimation, PlaysByTheScaledFrameTimeAndDrawsAtItsObject) {
    HeadlessDriver driver(0.1f);
    auto* go = GameObject::Create("Unit");
    // Far from the world's origin, so a skeleton drawn without its object's position would miss
    // the pixel read below.
    go->transform()->SetPosition({100, 0, 0});
    auto* player = go->AddComponent<SkeletonAnimation>();
    player->SetSkeletonData(Arm());
    player->timeScale = 0.5f;
    ASSERT_TRUE(player->state()->SetAnimation(0, "Swing", false));
    std::vector<std::string> log;
    player->state()->EventFired.Subscribe([&](const TrackEntry&, const EventKey& e) { log.push_back(e.name); });
    driver.RunFrames(7);  // 0.7 s of frames at half speed: 0.35 s of clip
    EXPECT_NEAR(player->state()->GetCurrent()->time, 0.35f, 1e-4);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    // Eight steps of 0.05 s bring the clip to about 0.4, where the hit lies.
    driver.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "hit"}));
    // Frames go on but their scaled time is 0, so the player gets no time to advance by.
    Time::SetTimeScale(0);
    driver.RunFrames(5);
    EXPECT_NEAR(player->state()->GetCurrent()->time, 0.4f, 1e-4) << "a paused game stands still";
    Time::SetTimeScale(1);

    // Drawn through the camera at the object's place: the red box hangs from (100, 1) to (100, 0).
    player->state()->ClearTracks();
    // Clearing the track does not touch the pose by itself; this call brings the arm back to its
    // setup, with the box hanging straight down.
    player->Pose();
    auto* cam = GameObject::Create("Camera")->AddComponent<Render::Camera>();
    cam->orthographicSize = 2;
    cam->transform()->SetPosition({100, 0.5f, 0});
    Render::OffscreenRenderer r(320, 180);
    Render::DrawList::RenderFrame(r);
    // This point is the middle of the box and also the centre of the sleeve's circle: the arm is
    // at y 1 and the circle 0.5 below it. One pixel can therefore tell the two attachments apart.
    Vector2 screen = cam->WorldToScreenPoint({100, 0.5f});
    Color c = r.ScreenPixel(screen);
    EXPECT_GT(c.r, 0.9f);
    EXPECT_LT(c.g, 0.1f);
    // No Pose call follows: the skin change has to reach the next drawing on its own.
    player->SetSkin("Enemy0");  // a green sleeve in place of the box
    Render::DrawList::RenderFrame(r);
    c = r.ScreenPixel(screen);
    EXPECT_GT(c.g, 0.9f);
    EXPECT_LT(c.r, 0.1f);
}

// The pose read from the player (or drawn) is the clip as it stood after the last Advance, whatever
// the state did since, unless something posed again; a skin change poses at once.
TEST(SkeletonAnimation, ThePoseHandedOutIsTheOneOfTheLastAdvance) {
    HeadlessDriver driver(0.1f);
    struct Case {
        const char* what;
        std::function<void(SkeletonAnimation&)> after;
        float rotation;  // of the arm
        bool blade;
        const char* arm;
    };
    // Swing at 0.25 s: the arm at 22.5 degrees with the sword shown; Loop poses the arm at 0.
    const Case cases[] = {
        {"nothing", [](SkeletonAnimation&) {}, 22.5f, true, "box"},
        {"another clip set", [](SkeletonAnimation& p) { p.state()->SetAnimation(0, "Loop", true); }, 22.5f, true, "box"},
        {"tracks cleared", [](SkeletonAnimation& p) { p.state()->ClearTracks(); }, 22.5f, true, "box"},
        {"posed again", [](SkeletonAnimation& p) {
             // Loop has no bone or slot keys, so posing by it puts the arm back to 0 and hides the
             // sword.
             p.state()->SetAnimation(0, "Loop", true);
             p.Pose();
         }, 0, false, "box"},
        {"skin changed", [](SkeletonAnimation& p) { p.SetSkin("Enemy0"); }, 22.5f, true, "sleeve"},
        {"advanced again", [](SkeletonAnimation& p) {
             p.state()->SetAnimation(0, "Loop", true);
             p.Advance(0.1f);
         }, 0, false, "box"},
    };
    for (const Case& c : cases) {
        // A new player for each case, so no clip, skin or pose carries over from the one before.
        auto* player = GameObject::Create("Unit")->AddComponent<SkeletonAnimation>();
        player->SetSkeletonData(Arm());
        ASSERT_TRUE(player->state()->SetAnimation(0, "Swing", false));
        // The clip is moved by hand and no frame is run, so this is the last Advance unless the
        // case makes another.
        player->Advance(0.25f);
        c.after(*player);
        // The state may already hold another clip or none here; what is read has to be the pose
        // taken at 0.25 s.
        Host::Skeleton::Skeleton* skeleton = player->skeleton();
        EXPECT_NEAR(skeleton->bones()[1].rotation, c.rotation, 1e-4) << c.what;
        EXPECT_EQ(skeleton->SlotAttachment(1) != nullptr, c.blade) << c.what;
        ASSERT_NE(skeleton->SlotAttachment(0), nullptr) << c.what;
        EXPECT_EQ(skeleton->SlotAttachment(0)->name, c.arm) << c.what;
        // The placements follow the same pose: the arm's end at its rotation and length (scale y
        // eased in from 1 to 3: 1.125 at 0.25 s).
        Vector2 end = skeleton->BoneWorld(1).Apply({0, -1});
        // Only the cases still in Swing have a rotation, so it also tells which scale applies. For
        // them x is sin(22.5) * 1.125, about 0.43. The clip's own shift in x is stepped and still
        // 0 at this time.
        float length = c.rotation != 0 ? 1.125f : 1.0f;
        EXPECT_NEAR(end.x, std::sin(c.rotation * Mathf::Deg2Rad) * length, 1e-4) << c.what;
    }
}

}  // namespace
