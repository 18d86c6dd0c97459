// The shipped skeletons: every unit kind loads, holds the clips the battle plays with a "hit" event
// where a blow lands, and draws; one picture of all of them at the middle of their attack.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/core/TempDir.h"
#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"
#include "host/skeleton/AnimationState.h"
#include "host/skeleton/Skeleton.h"
#include "host/skeleton/SkeletonData.h"
#include "host/skeleton/SkeletonRenderer.h"

namespace {

using namespace Host;
using namespace Host::Skeleton;

std::filesystem::path TestDir() { return Host::Testing::OutputDir("skeleton"); }

// One unit kind and what the tests ask of it. The skin is both looked up and worn in the picture,
// so the entries use skins of different sides and tiers.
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

// The order decides the cell in the picture. Its 16 kinds fit a grid of 6 by 3, so more than 18
// would need another row there. The Statue has no blow, so its strikes are empty and its picture
// uses Idle.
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

/// The largest polygon with an opaque fill that the posed skeleton shows, as `toScreen` draws it,
/// within `clip`: its inside must come out filled.
TestKit::Area LargestFilledPolygon(const Host::Skeleton::Skeleton& skeleton, const Render::Affine2& toScreen,
                                   Rect clip, const std::string& name) {
    // Stays empty when no polygon qualifies, for example when a pose shows only other kinds of
    // shape.
    std::vector<Vector2> best;
    float bestArea = 0;
    const auto& slots = skeleton.data().slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        // A slot may show nothing in the current pose.
        const AttachmentData* a = skeleton.SlotAttachment(static_cast<int>(i));
        if (!a) continue;
        // Bone to skeleton, then skeleton to sheet. The caller must have updated the world
        // transforms, and must pass the same toScreen it draws with, or the polygon will not lie
        // where the picture shows it.
        Render::Affine2 m = toScreen * skeleton.BoneWorld(slots[i].bone);
        for (const Shape& shape : a->shapes) {
            // A see-through fill would let the backdrop show, and the later check for filled
            // pixels could not rely on it.
            if (shape.kind != ShapeKind::Polygon || shape.fill.none || skeleton.Resolve(shape.fill).a < 0.99f) continue;
            std::vector<Vector2> pts;
            for (Vector2 p : shape.points) pts.push_back(m.Apply(p));
            // The shoelace sum gives twice the signed area, with j one point behind k and starting
            // at the last point to close the outline. The unit square sums to 2, so its area is 1.
            // The sign depends on the winding, hence fabs below. With no points the loop does not
            // run.
            float area = 0;
            for (size_t k = 0, j = pts.size() - 1; k < pts.size(); j = k++)
                area += pts[j].x * pts[k].y - pts[k].x * pts[j].y;
            // The strict comparison keeps the first of two equally large polygons.
            if (std::fabs(area) / 2 > bestArea) bestArea = std::fabs(area) / 2, best = pts;
        }
    }
    TestKit::Area area = TestKit::Polygon(best, 2, name + "'s largest polygon");
    // The old test is copied into the capture before area.inside is replaced, so the new one calls
    // the old one and not itself. It also asks for 2 units of distance from the clip's edges,
    // because the part of the polygon outside the clip is never drawn.
    area.inside = [inside = area.inside, clip](Vector2 p) {
        return inside(p) && p.x > clip.x + 2 && p.x < clip.x + clip.width - 2 && p.y > clip.y + 2 &&
               p.y < clip.y + clip.height - 2;
    };
    return area;
}

bool HasHit(const ClipData& clip) {
    for (const auto& e : clip.events)
        if (e.name == "hit") return true;
    return false;
}

// The battle may ask any soldier for the kSoldier clips, so they are added to each kind's own
// list, except for the Statue and the Catapult.
TEST(SkeletonAssets, EveryUnitKindHoldsTheClipsItPlaysWithHitEvents) {
    for (const Kind& k : Kinds()) {
        auto data = SkeletonData::Load(std::string("Skeletons/") + k.file);
        ASSERT_TRUE(data) << k.file;
        std::vector<const char*> clips = k.clips;
        // Converted to std::string because == on two const char* compares addresses, not text.
        if (std::string(k.file) != "Statue" && std::string(k.file) != "Catapult")
            clips.insert(clips.end(), kSoldier.begin(), kSoldier.end());
        for (const char* c : clips) EXPECT_TRUE(data->HasClip(c)) << k.file << " lacks " << c;
        for (const char* c : k.strikes) {
            const ClipData* clip = data->FindClip(c);
            // Ends the test on a missing clip, since the lines below dereference it.
            ASSERT_TRUE(clip) << k.file << " " << c;
            EXPECT_TRUE(HasHit(*clip)) << k.file << " " << c << " has no hit";
            // Checks all events of the clip, not just hits. The comparison is strict: in a clip of
            // 0.8 seconds, an event at 0.8 fails.
            for (const auto& e : clip->events) EXPECT_LT(e.time, clip->duration) << "the blow lands before the end";
        }
        EXPECT_TRUE(data->FindSkin(k.skin)) << k.file << " " << k.skin;
    }
}

// The listed kinds need all 48 combinations of prefix and tier. Minion, Statue and the three
// beasts use skin names of their own, which are checked one by one further down.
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
    // Tower skins beyond the empire ones: ice0 to ice3.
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
    // The two effects are not unit kinds and so are absent from Kinds(); only the clip each one
    // plays is checked here.
    EXPECT_TRUE(SkeletonData::Load("Skeletons/HealEffect")->HasClip("Healing"));
    EXPECT_TRUE(SkeletonData::Load("Skeletons/MagicBurst")->HasClip("Magic"));
}

// One picture: each kind at the middle of its attack clip, a grid of cells on the ground.
TEST(SkeletonAssets, PictureOfEveryKindMidAttack) {
    // Has to exist before the skeletons load, or their warnings would escape the count at the end.
    LogCapture log;
    Render::OffscreenRenderer r(1600, 900);
    r.BeginFrame(Color{0.55f, 0.72f, 0.86f, 1});
    const int cols = 6, rows = 3;
    // In sheet units, 1280 by 720: a cell is about 213 wide and 240 high.
    const float cellW = 1280.0f / cols, cellH = 720.0f / rows;
    const Color ground{0.44f, 0.62f, 0.36f, 1}, sky{0.62f, 0.8f, 0.93f, 1}, strip{0.36f, 0.5f, 0.28f, 1};
    // What the checks need once the picture is written. The skeletons live only for one turn of
    // the drawing loop, so the area to probe is worked out there and kept here.
    struct Cell {
        std::string name;
        Rect box;
        TestKit::Area body;
    };
    std::vector<Cell> cells;
    int i = 0;
    for (const Kind& k : Kinds()) {
        auto data = SkeletonData::Load(std::string("Skeletons/") + k.file);
        Host::Skeleton::Skeleton skeleton(data);
        ASSERT_TRUE(skeleton.SetSkin(k.skin)) << k.file;
        AnimationState state(data);
        ASSERT_TRUE(state.SetAnimation(0, k.attack, false)) << k.file;
        // Half of the clip's length, moved to before the pose is applied.
        state.Update(data->FindClip(k.attack)->duration * 0.5f);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
        // Cells fill from the left and from the top, with y growing upwards. The eighth kind has i
        // = 7, so column 1 and row 1, and its cell starts at x 213.3 and y 240.
        int col = i % cols, row = i / cols;
        float x0 = col * cellW, y0 = 720 - (row + 1) * cellH;
        const Rect box{x0 + 2, y0 + 2, cellW - 4, cellH - 4};
        r.FillRectGradient(box, ground, sky);
        // The strip ends at y0 + 36, exactly where the skeleton's origin is placed, so the unit
        // stands on it.
        r.FillRect({x0 + 2, y0 + 2, cellW - 4, 34}, strip);
        // Tall kinds shrink to fit the cell; everyone else shares one scale.
        float height = 1.5f;
        // Estimates the height from the highest bone offset, with room for what is drawn beyond
        // it, and never goes below 1.5. The kinds named below replace this estimate with a fixed
        // height.
        for (const auto& b : data->bones()) height = std::max(height, b.y * 1.6f);
        std::string f = k.file;
        if (f == "Giant") height = 3.5f;
        if (f == "Boss") height = 3.8f;
        if (f == "Statue") height = 4.0f;
        if (f == "Minotaur" || f == "Troll" || f == "Werewolf") height = 2.7f;
        if (f == "Catapult") height = 2.2f;
        // The cap gives ordinary units one common scale. A height of 1.5 would allow 113 and is
        // held to 100, while a Giant at 3.5 gets about 49. Heights above 1.7 fall below the cap.
        float scale = std::min((cellH - 70) / height, 100.0f);
        r.PushClipRect(box);
        // Kept in a variable because the polygon search must use the very transform the skeleton
        // is drawn with.
        const auto place = Render::Affine2::Translate(x0 + cellW * 0.38f, y0 + 36) * Render::Affine2::Scale(scale, scale);
        r.PushTransform(place);
        DrawSkeleton(r, skeleton);
        // The search area begins above the strip and ends at the top of the box, matching the
        // region where the backdrop is the gradient. It must run now, while the skeleton still
        // holds the drawn pose.
        cells.push_back({f, box, LargestFilledPolygon(skeleton, place, {x0 + 2, y0 + 36, cellW - 4, cellH - 38}, f)});
        r.PopTransform();
        r.PopClipRect();
        r.DrawText(std::string(k.file) + " · " + k.attack, {x0 + cellW / 2, y0 + 18}, 15, Color{1, 1, 1, 1});
        ++i;
    }
    r.EndFrame();
    EXPECT_GT(r.TriangleCount(), 2000);
    // The checks below read this file back, so they make no sense if it could not be written.
    ASSERT_TRUE(r.SavePng(TestDir() / "units.png"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "every clip and skin was found";

    // In the picture as written, each cell shows its unit above the ground strip, its shapes
    // filled, and its caption on the strip.
    auto pic = TestKit::Picture::FromPng(TestDir() / "units.png", r.ScreenToDevice());
    EXPECT_TRUE(TestKit::NotBlank(pic));
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.name);
        // Leaves out the strip, 34 units high, so that it is not taken for part of the unit.
        const Rect above{c.box.x, c.box.y + 34, c.box.width, c.box.height - 34};
        // The gradient is described over the whole box, as it was drawn, and not over the smaller
        // region: its colour at a given height depends on where the box starts and ends.
        EXPECT_TRUE(TestKit::InkCovers(pic, c.name, above, TestKit::Backdrop::Gradient(c.box, ground, sky), 0.06f, 0.5f));
        EXPECT_TRUE(TestKit::Inked(pic, c.body, TestKit::Backdrop::Gradient(c.box, ground, sky), TestKit::kTolerance, 16));
        EXPECT_TRUE(TestKit::InkCovers(pic, c.name + "'s caption", {c.box.x + 10, c.box.y + 8, c.box.width - 20, 20},
                                       strip, 0.04f, 0.5f));
        // This point lies in the strip's lower left corner, away from the centred caption.
        EXPECT_TRUE(TestKit::ColoursAt(pic, {{c.name + "'s strip", {c.box.x + 3, c.box.y + 3}, strip}}));
    }
}

// Every clip of every kind poses to finite placements at its start, quarters and end; a sheet of
// the swordsman through all of his clips shows the rig in motion.
TEST(SkeletonAssets, EveryClipPosesAndTheSwordsmanSheetDraws) {
    for (const char* file : {"Miner", "Sword", "Archer", "Spear", "Wizard", "Giant", "Healer", "Catapult", "Statue",
                             "ArcherTower", "Minion", "Boss", "SpearLegend", "Minotaur", "Troll", "Werewolf",
                             "HealEffect", "MagicBurst"}) {
        auto data = SkeletonData::Load(std::string("Skeletons/") + file);
        // One skeleton serves all clips of a file, while each clip gets a new AnimationState and
        // so begins at its start.
        Host::Skeleton::Skeleton skeleton(data);
        for (const ClipData& clip : data->clips()) {
            AnimationState state(data);
            state.SetAnimation(0, clip.name, false);
            // The pose is taken before the time advances, so a clip of 2 seconds is checked at 0,
            // 0.5, 1, 1.5 and 2. The last update is not looked at.
            for (int q = 0; q <= 4; ++q) {
                state.Apply(skeleton);
                skeleton.UpdateWorldTransform();
                for (size_t b = 0; b < data->bones().size(); ++b) {
                    const auto& m = skeleton.BoneWorld(static_cast<int>(b));
                    // Rejects infinities as well as NaN, in the position and in the a and d terms
                    // of each bone's matrix.
                    ASSERT_TRUE(std::isfinite(m.tx) && std::isfinite(m.ty) && std::isfinite(m.a) && std::isfinite(m.d))
                        << file << " " << clip.name;
                }
                state.Update(clip.duration / 4);
            }
        }
    }
    auto data = SkeletonData::Load("Skeletons/Sword");
    Render::OffscreenRenderer r(1600, 900);
    const Color sky{0.62f, 0.8f, 0.93f, 1};
    r.BeginFrame(sky);
    // A grid of 8 by 4, so 32 cells, each 160 by 180 units.
    const int cols = 8;
    const float cellW = 1280.0f / cols, cellH = 720.0f / 4;
    // Maps a running number to its cell, from the top left. The division is a whole-number one:
    // cell 9 is in column 1 and row 1, so it starts at x 160 and y 360.
    auto cellAt = [&](int i) { return Rect{(i % cols) * cellW, 720 - (i / cols + 1) * cellH, cellW, cellH}; };
    // One cell: the clip at its middle, the root at `across` of the cell's width.
    auto draw = [&](int i, const ClipData& clip, bool flip, float across, const std::string& caption) {
        Host::Skeleton::Skeleton skeleton(data);
        skeleton.SetSkin("viking2");
        // Set before the world transforms are computed, so that they and the polygon search
        // include the flip.
        skeleton.SetFlipX(flip);
        AnimationState state(data);
        state.SetAnimation(0, clip.name, false);
        state.Update(clip.duration * 0.5f);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
        Rect cell = cellAt(i);
        float x0 = cell.x, y0 = cell.y;
        r.FillRect({x0 + 1, y0 + 1, cellW - 2, 24}, Color{0.36f, 0.5f, 0.28f, 1});
        // The clip takes in the strip too, so a foot or weapon may reach down over it; the checks
        // therefore start 26 units up, above the strip.
        r.PushClipRect({x0 + 1, y0 + 1, cellW - 2, cellH - 2});
        // A fixed scale, not one fitted to each clip, so that the poses can be compared and the
        // flipped cell matches the first in size.
        const auto place = Render::Affine2::Translate(x0 + cellW * across, y0 + 26) * Render::Affine2::Scale(82, 82);
        r.PushTransform(place);
        DrawSkeleton(r, skeleton);
        r.PopTransform();
        r.PopClipRect();
        r.DrawText(caption, {x0 + cellW / 2, y0 + 12}, 13, Color{1, 1, 1, 1});
        // The area carries the clip's name, which the coverage check reuses as its label.
        return LargestFilledPolygon(skeleton, place, {x0 + 1, y0 + 26, cellW - 2, cellH - 27}, clip.name);
    };
    std::vector<TestKit::Area> bodies;
    int i = 0;
    for (const ClipData& clip : data->clips()) {
        // Stops before the last cell, which is reserved for the flipped figure.
        if (i >= cols * 4 - 1) break;
        bodies.push_back(draw(i, clip, false, 0.42f, clip.name));
        ++i;
    }
    // The last cell: the first clip flipped, placed where the first cell's mirror image puts it.
    const int mirror = cols * 4 - 1;
    // The loop leaves i at 31 when there are 31 or more clips, which equals mirror and fails here.
    // The sheet therefore takes at most 30 clips, and a longer list is noticed, not cut short
    // silently.
    ASSERT_LT(i, mirror);
    // 0.58 is 1 - 0.42. The first figure stands 67.2 units from its cell's left edge and this one
    // 67.2 from its right edge, as a mirror image needs.
    draw(mirror, data->clips().front(), true, 0.58f, "flipped");
    r.EndFrame();
    ASSERT_TRUE(r.SavePng(TestDir() / "sword-clips.png"));

    auto pic = TestKit::Picture::FromPng(TestDir() / "sword-clips.png", r.ScreenToDevice());
    EXPECT_TRUE(TestKit::NotBlank(pic));
    // Runs over the clips actually drawn; bodies[k] belongs to cell k because both were filled in
    // the same loop.
    for (int k = 0; k < i; ++k) {
        EXPECT_TRUE(TestKit::Inked(pic, bodies[k], sky, TestKit::kTolerance, 16));
        Rect cell = cellAt(k);
        EXPECT_TRUE(TestKit::InkCovers(pic, bodies[k].name, {cell.x, cell.y + 26, cellW, cellH - 26}, sky, 0.05f, 0.5f));
    }
    // Above the strip, the flipped swordsman is the first cell's mirror image.
    Rect first = cellAt(0), flipped = cellAt(mirror);
    EXPECT_TRUE(TestKit::MirrorImages(pic, {first.x, first.y + 26, cellW, cellH - 26},
                                      {flipped.x, flipped.y + 26, cellW, cellH - 26}));
}

}  // namespace
