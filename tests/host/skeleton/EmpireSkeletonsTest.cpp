// The empires' own skeletons: every army folder holds every kind its units and towers use, with the
// clips the battle plays (a "hit" where blows land) and the side and tier skins; each empire looks
// its own (its skeletons differ from the basic army's); a sheet of every army's kinds mid-attack.
#include <algorithm>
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

// Each entry goes directly in front of the kind's file name, hence the trailing slash. The order
// matters: the picture test pairs it with its list of skins, one per row.
const std::vector<std::string> kFolders = {"", "Rome/", "Viking/", "Japan/", "Egypt/", "Mongolia/"};

// What one unit kind must offer. Clips need only exist, strikes must also carry a "hit" event, and
// attack is the clip shown in the picture.
struct Kind {
    const char* file;
    const char* attack;
    std::vector<const char*> clips;
    std::vector<const char*> strikes;
};

// Built once, on the first call. The order sets the columns of the picture, and its length sets
// their width.
const std::vector<Kind>& ArmyKinds() {
    static const std::vector<Kind> kinds = {
        {"Sword", "Slash", {"Idle", "Run", "Defense_run1", "Defense_run2", "Fall", "Thrown", "Relax", "Die"},
         {"Slash_combo", "Jump_slash", "Attack", "Slash", "Stab"}},
        {"Spear", "Stab", {"Idle", "Run", "Defense_run1", "Defense_run2", "Defend", "Fall", "Thrown", "Die"},
         {"Stab", "Stab2", "Attack", "Charge_Attack"}},
        {"Archer", "Shot", {"Idle", "Run", "Move_slowly", "Aim2", "Fall", "Thrown", "Die"}, {"Shot"}},
        {"Wizard", "Magic", {"Idle", "Walk", "Fall", "Die"}, {"Magic", "Magic2", "Thrown_darts"}},
        {"Giant", "Attack1", {"Idle", "Walk", "Run", "Fall", "Die"}, {"Attack1", "Attack2", "Attack1_1", "Attack1_2"}},
        {"Healer", "Healing", {"Idle", "Walk", "Fall", "Die"}, {"Healing"}},
        {"Minion", "Slash", {"Idle", "Run", "Fall", "Die"}, {"Slash", "Slash2"}},
        {"Boss", "Attack3", {"Idle", "Walk", "Fall", "Die"}, {"Attack1", "Attack2", "Attack3", "Attack1_1", "Attack1_2"}},
        {"SpearLegend", "Stab2", {"Idle", "Run", "Defend", "Die"}, {"Stab", "Stab2", "Attack", "Charge_Attack"}},
        {"Miner", "Working", {"Idle", "Run", "Go out", "Go back", "Thrown", "Die"}, {"Working", "Attack"}},
        {"ArcherTower", "Shot", {"Idle", "Idle2", "Run", "Aim2", "Thrown"}, {"Shot"}},
    };
    return kinds;
}

// An event counts only when its name is exactly "hit".
bool HasHit(const ClipData& clip) {
    return std::any_of(clip.events.begin(), clip.events.end(), [](const EventKey& e) { return e.name == "hit"; });
}

std::shared_ptr<const SkeletonData> Load(const std::string& folder, const std::string& kind) {
    return SkeletonData::Load("Skeletons/" + folder + kind);
}

// Each kind in each folder needs 12 prefixes times 4 tiers, 48 skins, from "Level0" to
// "Enemy_mongolia3".
TEST(EmpireSkeletons, EveryArmyHoldsEveryKindWithItsClipsHitsAndSkins) {
    const char* prefixes[] = {"Level", "Enemy", "lama", "Enemy_lama", "viking", "Enemy_viking", "japan",
                              "Enemy_japan", "egypt", "Enemy_egypt", "mongolia", "Enemy_mongolia"};
    for (const std::string& folder : kFolders) {
        for (const Kind& k : ArmyKinds()) {
            auto data = Load(folder, k.file);
            ASSERT_TRUE(data) << folder << k.file;
            for (const char* c : k.clips) EXPECT_TRUE(data->HasClip(c)) << folder << k.file << " lacks " << c;
            for (const char* c : k.strikes) {
                const ClipData* clip = data->FindClip(c);
                // This must stop the test, because the clip is dereferenced on the next line.
                ASSERT_TRUE(clip) << folder << k.file << " lacks " << c;
                EXPECT_TRUE(HasHit(*clip)) << folder << k.file << " " << c << " has no hit";
            }
            for (const char* p : prefixes)
                for (int tier = 0; tier < 4; ++tier)
                    EXPECT_TRUE(data->FindSkin(std::string(p) + std::to_string(tier))) << folder << k.file << " " << p;
        }
    }
    // The catapult is not among ArmyKinds, so the loop above does not reach it; Rome's is checked
    // by itself.
    auto catapult = Load("Rome/", "Catapult");
    ASSERT_TRUE(catapult);
    for (const char* c : {"Idle", "appear", "shot", "broken"}) EXPECT_TRUE(catapult->HasClip(c)) << c;
    for (const char* s : {"ninja", "Minion"}) EXPECT_TRUE(Load("Japan/", "Minion")->FindSkin(s)) << s;
    EXPECT_TRUE(Load("Rome/", "SpearLegend")->FindSkin("Legend"));
}

// Each empire's headgear, shields and weapons are its own: the setup pose of a kind differs from the
// basic army's and from every other empire's in its attachments or colours.
TEST(EmpireSkeletons, EachEmpireLooksItsOwn) {
    // Boils a skeleton down to text that can be compared: slot names, attachment names with their
    // number of shapes, and the palette. Point coordinates are left out, so moving a shape's
    // points does not count as a difference.
    auto signature = [](const SkeletonData& data) {
        std::string s;
        for (const auto& slot : data.slots()) {
            s += slot.name + ":";
            for (const auto& a : slot.attachments) s += a.name + std::to_string(a.shapes.size()) + ",";
            s += ";";
        }
        for (size_t i = 0; i < data.palette().size(); ++i) {
            const Color& c = data.palette()[i];
            // The channels get different weights so that swapped channels show: pure red gives 1,
            // pure green 3 and pure blue 7, where a plain sum would give 1 for all of them.
            s += data.paletteNames()[i] + "=" + std::to_string(c.r + c.g * 3 + c.b * 7) + ";";
        }
        return s;
    };
    for (const char* kind : {"Sword", "Spear", "Archer", "Giant", "Minion"}) {
        std::vector<std::string> seen;
        for (const std::string& folder : kFolders) {
            auto data = Load(folder, kind);
            ASSERT_TRUE(data) << folder << kind;
            std::string sig = signature(*data);
            // One signature is added per folder, in order, so seen[i] belongs to kFolders[i] and
            // the message can name the twin.
            for (size_t i = 0; i < seen.size(); ++i)
                EXPECT_NE(sig, seen[i]) << kind << " of " << folder << " looks like that of " << kFolders[i];
            seen.push_back(sig);
        }
    }
}

// One sheet: a row per army, each kind mid-attack in the army's player skin.
TEST(EmpireSkeletons, PictureOfEveryArmy) {
    // Opened before the first load so that the final check covers warnings from loading, skins and
    // animation alike.
    LogCapture log;
    Render::OffscreenRenderer r(1800, 1080);
    r.BeginFrame(Color{0.55f, 0.72f, 0.86f, 1});
    // Paired with kFolders by index; a new folder needs its skin at the same place here.
    const char* skins[] = {"Level1", "lama1", "viking1", "japan1", "egypt1", "mongolia1"};
    // The sheet is laid out in 1280 by 720 units, not in pixels. Six rows are 120 units high and
    // eleven columns about 116 wide.
    const float rowH = 720.0f / kFolders.size();
    const float cellW = 1280.0f / ArmyKinds().size();
    for (size_t row = 0; row < kFolders.size(); ++row) {
        // y grows upwards, so the first row lies at the top: row 0 starts at 600 and row 5 at 0.
        float y0 = 720 - (row + 1) * rowH;
        r.FillRectGradient({0, y0 + 1, 1280, rowH - 2}, Color{0.44f, 0.62f, 0.36f, 1}, Color{0.62f, 0.8f, 0.93f, 1});
        r.DrawText(kFolders[row].empty() ? "Basic" : kFolders[row], {40, y0 + rowH - 14}, 13, Color{1, 1, 1, 1});
        for (size_t col = 0; col < ArmyKinds().size(); ++col) {
            const Kind& k = ArmyKinds()[col];
            auto data = Load(kFolders[row], k.file);
            ASSERT_TRUE(data);
            Host::Skeleton::Skeleton skeleton(data);
            ASSERT_TRUE(skeleton.SetSkin(skins[row])) << kFolders[row] << k.file;
            AnimationState state(data);
            ASSERT_TRUE(state.SetAnimation(0, k.attack, false));
            // The order matters: move the clip to its middle, apply that pose to the bones, then
            // work out their world placement, which the drawing uses.
            state.Update(data->FindClip(k.attack)->duration * 0.5f);
            state.Apply(skeleton);
            skeleton.UpdateWorldTransform();
            std::string f = k.file;
            // Rough heights in skeleton units, so that each kind fills its row. With 106 units to
            // use, a Giant is scaled by about 31 and a Minion by about 82, so sizes cannot be
            // compared between cells.
            float height = f == "Giant" ? 3.4f : f == "Boss" ? 3.9f : f == "Minion" ? 1.3f : 1.8f;
            float scale = (rowH - 14) / height;
            float x0 = col * cellW;
            // Keeps a long weapon out of the neighbouring cells. The rectangle is in sheet units,
            // so it is set before the skeleton's own transform, and both are popped in reverse
            // order.
            r.PushClipRect({x0, y0 + 1, cellW, rowH - 2});
            // Points are scaled first and then moved, which puts the skeleton's origin 40% across
            // the cell and 6 units above its bottom.
            r.PushTransform(Render::Affine2::Translate(x0 + cellW * 0.4f, y0 + 6) * Render::Affine2::Scale(scale, scale));
            DrawSkeleton(r, skeleton);
            r.PopTransform();
            r.PopClipRect();
        }
    }
    r.EndFrame();
    EXPECT_TRUE(r.SavePng(Host::Testing::OutputDir("skeleton") / "empires.png"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "every clip and skin was found";
}

}  // namespace
