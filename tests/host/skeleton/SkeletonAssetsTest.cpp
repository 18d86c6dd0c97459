// The shipped skeletons: every unit kind loads, holds the clips the battle plays with a "hit" event
// where a blow lands, and draws; one picture of all of them at the middle of their attack.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/core/TempDir.h"
#include "host/render/SdlRenderer.h"
#include "host/skeleton/AnimationState.h"
#include "host/skeleton/Skeleton.h"
#include "host/skeleton/SkeletonData.h"
#include "host/skeleton/SkeletonRenderer.h"

namespace {

using namespace Host;
using namespace Host::Skeleton;

std::filesystem::path TestDir() { return Host::Testing::OutputDir("skeleton"); }

struct Kind {
    const char* file;
    const char* attack;  // the clip shown in the picture
    const char* skin;
    std::vector<const char*> clips;   // clips the battle plays on this kind
    std::vector<const char*> strikes; // clips whose blow lands at a "hit" event
};

// Clips every fighting unit may be asked for: idle, the knock-downs and throws (when present the
// soldier plays them), and the deaths its ghost picks from.
const std::vector<const char*> kSoldier = {"Idle", "Relax", "Push_up", "Fall", "Stun", "Thrown", "Die", "Die1", "Die2", "Die3"};

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"Miner", "Attack", "Level0", {"Working", "Working1", "Go out", "Go back", "Attack", "Slash_combo"},
         {"Working", "Attack", "Slash_combo"}},
        {"Sword", "Slash", "Level2", {"Run", "Defense_run1", "Defense_run2", "Slash_combo", "Jump_slash", "Attack", "Slash", "Stab", "Horse_Run"},
         {"Slash_combo", "Jump_slash", "Attack", "Slash", "Stab"}},
        {"Archer", "Shot", "Level1", {"Run", "Move_slowly", "Shot", "Aim2", "Horse_Run"}, {"Shot"}},
        {"Spear", "Stab", "Enemy_lama3", {"Run", "Defense_run1", "Defense_run2", "Stab", "Stab2", "Attack", "Charge_Attack", "Defend", "Horse_Run"},
         {"Stab", "Stab2", "Attack", "Charge_Attack"}},
        {"Wizard", "Magic", "Level0", {"Walk", "Magic", "Magic2", "Thrown_darts"}, {"Magic", "Magic2", "Thrown_darts"}},
        {"Giant", "Attack1", "viking1", {"Walk", "Run", "Attack1", "Attack2", "Attack1_1", "Attack1_2", "Attack3", "Horse_Run"},
         {"Attack1", "Attack2", "Attack1_1", "Attack1_2", "Attack3"}},
        {"Healer", "Healing", "Level0", {"Walk", "Healing"}, {"Healing"}},
        {"Catapult", "shot", "Enemy1", {"Idle", "appear", "shot", "broken"}, {"shot"}},
        {"Statue", "Idle", "statue3", {"Idle", "Die"}, {}},
        {"ArcherTower", "Shot", "ice2", {"Idle", "Idle2", "Run", "Shot", "Aim2", "Thrown"}, {"Shot"}},
        {"Minion", "Slash", "ninja", {"Run", "Idle", "Slash", "Slash1", "Slash2"}, {"Slash", "Slash1", "Slash2"}},
        {"Boss", "Attack3", "Enemy3", {"Walk", "Attack1", "Attack2", "Attack3", "Attack1_1", "Attack1_2"},
         {"Attack1", "Attack2", "Attack3", "Attack1_1", "Attack1_2"}},
        {"SpearLegend", "Stab2", "Legend", {"Run", "Stab", "Stab2", "Attack", "Charge_Attack", "Defend"},
         {"Stab", "Stab2", "Attack", "Charge_Attack"}},
        {"Minotaur", "Attack1", "default", {"Run", "Idle", "Attack1", "Attack2", "Attack4"}, {"Attack1", "Attack2", "Attack4"}},
        {"Troll", "Attack2", "default", {"Run", "Idle", "Attack1", "Attack2", "Attack4"}, {"Attack1", "Attack2", "Attack4"}},
        {"Werewolf", "Attack4", "default", {"Run", "Idle", "Attack1", "Attack2", "Attack4"}, {"Attack1", "Attack2", "Attack4"}},
    };
    return kinds;
}

bool HasHit(const ClipData& clip) {
    for (const auto& e : clip.events)
        if (e.name == "hit") return true;
    return false;
}

TEST(SkeletonAssets, EveryUnitKindHoldsTheClipsItPlaysWithHitEvents) {
    for (const Kind& k : Kinds()) {
        auto data = SkeletonData::Load(std::string("Skeletons/") + k.file);
        ASSERT_TRUE(data) << k.file;
        std::vector<const char*> clips = k.clips;
        if (std::string(k.file) != "Statue" && std::string(k.file) != "Catapult")
            clips.insert(clips.end(), kSoldier.begin(), kSoldier.end());
        for (const char* c : clips) EXPECT_TRUE(data->HasClip(c)) << k.file << " lacks " << c;
        for (const char* c : k.strikes) {
            const ClipData* clip = data->FindClip(c);
            ASSERT_TRUE(clip) << k.file << " " << c;
            EXPECT_TRUE(HasHit(*clip)) << k.file << " " << c << " has no hit";
            for (const auto& e : clip->events) EXPECT_LT(e.time, clip->duration) << "the blow lands before the end";
        }
        EXPECT_TRUE(data->FindSkin(k.skin)) << k.file << " " << k.skin;
    }
}

TEST(SkeletonAssets, SkinsCoverEverySideEmpireAndTier) {
    const char* prefixes[] = {"Level", "Enemy", "lama", "Enemy_lama", "viking", "Enemy_viking", "japan",
                              "Enemy_japan", "egypt", "Enemy_egypt", "mongolia", "Enemy_mongolia"};
    for (const char* file : {"Miner", "Sword", "Archer", "Spear", "Wizard", "Giant", "Healer", "Catapult",
                             "ArcherTower", "Boss", "SpearLegend"}) {
        auto data = SkeletonData::Load(std::string("Skeletons/") + file);
        for (const char* p : prefixes)
            for (int tier = 0; tier < 4; ++tier)
                EXPECT_TRUE(data->FindSkin(std::string(p) + std::to_string(tier))) << file << " " << p << tier;
    }
    auto tower = SkeletonData::Load("Skeletons/ArcherTower");
    for (int tier = 0; tier < 4; ++tier) EXPECT_TRUE(tower->FindSkin("ice" + std::to_string(tier)));
    auto minion = SkeletonData::Load("Skeletons/Minion");
    for (const char* s : {"Egypt", "Enemy_Egypt", "ninja", "Minion", "lama", "Enemy_lama", "Ice", "Enemy_ice", "Enemy_minion"})
        EXPECT_TRUE(minion->FindSkin(s)) << s;
    auto statue = SkeletonData::Load("Skeletons/Statue");
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(statue->FindSkin("statue" + std::to_string(n)));
    EXPECT_TRUE(SkeletonData::Load("Skeletons/SpearLegend")->FindSkin("Legend"));
    for (const char* file : {"Minotaur", "Troll", "Werewolf"})
        EXPECT_TRUE(SkeletonData::Load(std::string("Skeletons/") + file)->FindSkin("default")) << file;
    EXPECT_TRUE(SkeletonData::Load("Skeletons/HealEffect")->HasClip("Healing"));
    EXPECT_TRUE(SkeletonData::Load("Skeletons/MagicBurst")->HasClip("Magic"));
}

// One picture: each kind at the middle of its attack clip, a grid of cells on the ground.
TEST(SkeletonAssets, PictureOfEveryKindMidAttack) {
    LogCapture log;
    Render::OffscreenRenderer r(1600, 900);
    r.BeginFrame(Color{0.55f, 0.72f, 0.86f, 1});
    const int cols = 6, rows = 3;
    const float cellW = 1280.0f / cols, cellH = 720.0f / rows;
    int i = 0;
    for (const Kind& k : Kinds()) {
        auto data = SkeletonData::Load(std::string("Skeletons/") + k.file);
        Host::Skeleton::Skeleton skeleton(data);
        ASSERT_TRUE(skeleton.SetSkin(k.skin)) << k.file;
        AnimationState state(data);
        ASSERT_TRUE(state.SetAnimation(0, k.attack, false)) << k.file;
        state.Update(data->FindClip(k.attack)->duration * 0.5f);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
        int col = i % cols, row = i / cols;
        float x0 = col * cellW, y0 = 720 - (row + 1) * cellH;
        r.FillRectGradient({x0 + 2, y0 + 2, cellW - 4, cellH - 4}, Color{0.44f, 0.62f, 0.36f, 1},
                           Color{0.62f, 0.8f, 0.93f, 1});
        r.FillRect({x0 + 2, y0 + 2, cellW - 4, 34}, Color{0.36f, 0.5f, 0.28f, 1});
        // Tall kinds shrink to fit the cell; everyone else shares one scale.
        float height = 1.5f;
        for (const auto& b : data->bones()) height = std::max(height, b.y * 1.6f);
        std::string f = k.file;
        if (f == "Giant") height = 3.5f;
        if (f == "Boss") height = 3.8f;
        if (f == "Statue") height = 4.0f;
        if (f == "Minotaur" || f == "Troll" || f == "Werewolf") height = 2.7f;
        if (f == "Catapult") height = 2.2f;
        float scale = std::min((cellH - 70) / height, 100.0f);
        r.PushClipRect({x0 + 2, y0 + 2, cellW - 4, cellH - 4});
        r.PushTransform(Render::Affine2::Translate(x0 + cellW * 0.38f, y0 + 36) * Render::Affine2::Scale(scale, scale));
        DrawSkeleton(r, skeleton);
        r.PopTransform();
        r.PopClipRect();
        r.DrawText(std::string(k.file) + " · " + k.attack, {x0 + cellW / 2, y0 + 18}, 15, Color{1, 1, 1, 1});
        ++i;
    }
    r.EndFrame();
    EXPECT_GT(r.TriangleCount(), 2000);
    EXPECT_TRUE(r.SavePng(TestDir() / "units.png"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "every clip and skin was found";
}

// Every clip of every kind poses to finite placements at its start, quarters and end; a sheet of
// the swordsman through all of his clips shows the rig in motion.
TEST(SkeletonAssets, EveryClipPosesAndTheSwordsmanSheetDraws) {
    for (const char* file : {"Miner", "Sword", "Archer", "Spear", "Wizard", "Giant", "Healer", "Catapult", "Statue",
                             "ArcherTower", "Minion", "Boss", "SpearLegend", "Minotaur", "Troll", "Werewolf",
                             "HealEffect", "MagicBurst"}) {
        auto data = SkeletonData::Load(std::string("Skeletons/") + file);
        Host::Skeleton::Skeleton skeleton(data);
        for (const ClipData& clip : data->clips()) {
            AnimationState state(data);
            state.SetAnimation(0, clip.name, false);
            for (int q = 0; q <= 4; ++q) {
                state.Apply(skeleton);
                skeleton.UpdateWorldTransform();
                for (size_t b = 0; b < data->bones().size(); ++b) {
                    const auto& m = skeleton.BoneWorld(static_cast<int>(b));
                    ASSERT_TRUE(std::isfinite(m.tx) && std::isfinite(m.ty) && std::isfinite(m.a) && std::isfinite(m.d))
                        << file << " " << clip.name;
                }
                state.Update(clip.duration / 4);
            }
        }
    }
    auto data = SkeletonData::Load("Skeletons/Sword");
    Render::OffscreenRenderer r(1600, 900);
    r.BeginFrame(Color{0.62f, 0.8f, 0.93f, 1});
    const int cols = 8;
    const float cellW = 1280.0f / cols, cellH = 720.0f / 4;
    int i = 0;
    for (const ClipData& clip : data->clips()) {
        if (i >= cols * 4) break;
        Host::Skeleton::Skeleton skeleton(data);
        skeleton.SetSkin("viking2");
        AnimationState state(data);
        state.SetAnimation(0, clip.name, false);
        state.Update(clip.duration * 0.5f);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
        float x0 = (i % cols) * cellW, y0 = 720 - (i / cols + 1) * cellH;
        r.FillRect({x0 + 1, y0 + 1, cellW - 2, 24}, Color{0.36f, 0.5f, 0.28f, 1});
        r.PushClipRect({x0 + 1, y0 + 1, cellW - 2, cellH - 2});
        r.PushTransform(Render::Affine2::Translate(x0 + cellW * 0.42f, y0 + 26) * Render::Affine2::Scale(82, 82));
        DrawSkeleton(r, skeleton);
        r.PopTransform();
        r.PopClipRect();
        r.DrawText(clip.name, {x0 + cellW / 2, y0 + 12}, 13, Color{1, 1, 1, 1});
        ++i;
    }
    r.EndFrame();
    EXPECT_TRUE(r.SavePng(TestDir() / "sword-clips.png"));
}

}  // namespace
