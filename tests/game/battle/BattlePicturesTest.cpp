// Pictures of a battle drawn off screen through the battle scene, in English and Japanese: the
// start, the fight where the armies meet and the moment the battle is won. Written as
// battle/battle-<start|fight|end>[-ja].png under the test output folder.
#include <gtest/gtest.h>

#include "game/battle/BattleRun.h"
#include "engine/components/FactionComponent.h"
#include "engine/entities/Soldier.h"
#include "engine/entities/Statue.h"
#include "engine/manager/IEntityManager.h"
#include "game/ui/BattleHud.h"
#include "host/core/Random.h"
#include "host/core/TempDir.h"
#include "host/i18n/Catalogue.h"
#include "host/ui/Text.h"
#include "host/render/DrawList.h"
#include "host/render/Font.h"
#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"

namespace {

using namespace BattleRunKit;

// Plays one battle per language with a scripted player and captures it at three points, moving the
// camera to the action before the later two. Capture draws the current frame without advancing the
// game, so callers step once after a camera move. It reads the picture back from the saved file,
// so the checks examine what was written, and passes the renderer's mapping so that they can name
// points in screen coordinates. A seeded random source is installed before each start-up, so both
// languages begin from the same sequence.
TestKit::Picture Capture(const std::string& name) {
    Host::Render::OffscreenRenderer r;
    Host::Render::DrawList::RenderFrame(r);
    auto file = Host::Testing::OutputDir("battle") / name;
    EXPECT_TRUE(r.SavePng(file));
    return TestKit::Picture::FromPng(file, r.ScreenToDevice());
}

TEST(BattlePicturesTest, TheStartTheFightAndTheEndOfABattle) {
    // Captions cannot be drawn without fonts, so the test is skipped rather than failed.
    if (!Host::Render::Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    const Host::Color ground{0.47f, 0.62f, 0.33f, 1}, pill{0.16f, 0.22f, 0.33f, 1};
    for (const char* locale : {"en", "ja"}) {
        SCOPED_TRACE(locale);
        auto previous = Host::Random::SetDefault(std::make_shared<Host::Random>(5));
        Host::Testing::TempDir dir;
        BattleRun run(dir.Path());
        ASSERT_TRUE(run.StartUp());
        Host::I18n::Catalogue::SetLocale(locale);
        BattleRun::UnlockBasicArmy();
        ASSERT_TRUE(run.Play(1));
        run.driver->RunFrames(60);  // the loading overlay fades out
        std::string suffix = std::string(locale) == "en" ? ".png" : "-ja.png";
        LevelScene* scene = BattleRun::Scene();
        using namespace TestKit;
        {
            Picture pic = Capture("battle-start" + suffix);
            ASSERT_TRUE(pic.Loaded());
            EXPECT_TRUE(NotBlank(pic));
            // Each point has a tolerance of 0.1 on its colour, which leaves room for small drawing
            // differences.
            EXPECT_TRUE(ColoursAt(pic, {{"field", {1000, 250}, ground, 0.1f},
                                        {"gold counter", {200, 676}, pill, 0.1f}}));
            // The commands are captioned in the language.
            auto* label = scene->attackButton->gameObject()->GetComponentInChildren<Host::UI::Text>();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), std::string(locale) == "en" ? "Attack" : "攻撃");
        }
        Ironvale::UI::ScriptedPlayer player;
        // Until the armies meet, then the camera goes to them.
        for (int i = 0; i < 4000 && player.attacks == 0; ++i) {
            player.Tick(*scene);
            run.driver->Step(4.0f / 60.0f);
        }
        run.Fight(player, 25, 4.0f / 60.0f);
        // The camera between the two fronts.
        float ours = -1e9f, theirs = 1e9f;
        for (auto* s : scene->levelView()->EntityManager()->FindEntities<Engine::Entities::Soldier>()) {
            auto* f = s->GetComponent<Engine::Components::FactionComponent>();
            float x = s->transform()->position().x;
            // Ours becomes the ally furthest right, theirs the other soldier furthest left. A
            // soldier without a faction component counts with the others.
            if (f && f->Faction() == Engine::Components::FactionType::Ally) ours = std::max(ours, x);
            else theirs = std::min(theirs, x);
        }
        // Pan takes a distance, not a position. With fronts at 10 and 14 the goal is 12 + 1 = 13,
        // so a target at 5 is moved by 8. If either side is empty, the camera stays put.
        if (ours > -1e9f && theirs < 1e9f) scene->Pan((ours + theirs) / 2 + 1 - scene->PanTarget()->position().x);
        // Read while the battle is still on, for use after it has been won.
        float statueX = scene->levelView()->GetEnemyStatue()->transform()->position().x;
        run.driver->Step(1.0f / 60.0f);
        {
            Picture pic = Capture("battle-fight" + suffix);
            ASSERT_TRUE(pic.Loaded());
            EXPECT_TRUE(NotBlank(pic));
        }
        // Unlike the short fight above, this one must report that the battle ended.
        ASSERT_TRUE(run.Fight(player, 900, 4.0f / 60.0f));
        // Puts the camera's target four units left of the statue: for a statue at 40, at 36.
        scene->Pan(statueX - 4 - scene->PanTarget()->position().x);
        run.driver->Step(1.0f / 60.0f);
        {
            Picture pic = Capture("battle-end" + suffix);
            ASSERT_TRUE(pic.Loaded());
            EXPECT_TRUE(NotBlank(pic));
        }
        Host::Random::SetDefault(previous);
    }
}

}  // namespace
