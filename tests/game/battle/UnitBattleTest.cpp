// Battles of the shipped units on the stepped world: the player's unit of every type, made from its
// shipped template and balance record, against one fixed enemy swordsman holding his ground, with a
// seeded random source. Each walks up (or shoots from where it stands), fights with its own reach
// and blow, and the fight ends with the loser's death: his ghost takes his body to play its death.
// The same seed gives the same battle.
#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/UnitTestKit.h"
#include "engine/entities/Ghost.h"
#include "game/manager/DefaultPreloadManager.h"
#include "game/manager/ShellTest.h"
#include "host/core/TempDir.h"
#include "host/physics/Collider2D.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/SdlRenderer.h"
#include "host/render/PictureChecks.h"

namespace {

using namespace UnitTest;
using Ironvale::Manager::DefaultPreloadManager;

struct Case {
    const char* kind;
    const char* empire;  // the player's army
    float distance;      // from the enemy when the battle starts
    bool walks;          // walks up to strike (else fights from where it stands)
    float reach;         // the furthest it may stand from its target at its first blow: its record's
                         // reach, or its walk-up distance when that is further
    std::set<ActionAnimation> blows;  // its attack clips
    int wins;                         // 1 it wins, 0 it falls, -1 an even match either way
};

const Case kCases[] = {
    {"Sword", "", 6, true, 1.6f, {ActionAnimation::SlashCombo}, -1},
    {"Sword", "japan", 6, true, 1.6f, {ActionAnimation::SlashCombo, ActionAnimation::Stab, ActionAnimation::Slash}, 1},
    {"Spear", "roman", 6, true, 2.1f, {ActionAnimation::Stab, ActionAnimation::Stab2}, -1},
    {"Archer", "", 7, false, 7.1f, {ActionAnimation::Shot}, 1},
    {"Archer", "viking", 5.5f, false, 5.6f, {ActionAnimation::Shot}, 1},
    {"Wizard", "egypt", 5, false, 5.1f, {ActionAnimation::Magic}, 1},
    {"Giant", "mongolia", 6, true, 3.0f,
     {ActionAnimation::Attack1, ActionAnimation::Attack2, ActionAnimation::Attack1_1, ActionAnimation::Attack1_2}, 1},
    {"Minion", "", 6, true, 1.6f, {ActionAnimation::Slash}, 0},
    {"Boss", "", 8, true, 4.5f,
     {ActionAnimation::Attack1, ActionAnimation::Attack2, ActionAnimation::Attack1_1, ActionAnimation::Attack1_2}, 1},
    {"SpearLegend", "", 6, true, 2.1f, {ActionAnimation::Stab, ActionAnimation::Stab2}, 1},
    {"Catapult", "roman", 10, false, 10.1f, {ActionAnimation::CatapultShot}, 1},
    {"Minotaur", "viking", 6, true, 2.1f, {ActionAnimation::Attack4, ActionAnimation::Attack1, ActionAnimation::Attack2}, 1},
    {"Troll", "", 6, true, 2.1f, {ActionAnimation::Attack4, ActionAnimation::Attack1, ActionAnimation::Attack2}, 1},
    {"Werewolf", "japan", 6, true, 1.6f, {ActionAnimation::Attack4, ActionAnimation::Attack1, ActionAnimation::Attack2}, 1},
};

struct Outcome {
    bool unitAlive = false, enemyAlive = false;
    int endStep = -1;
    float walked = 0;
    float firstBlowDistance = -1;
    float firstDamage = 0;
    std::set<ActionAnimation> clips;
    std::string ghostSkin;
    EntityType ghostType = EntityType::Unknown;
    bool ghostCanFall = false;
};

class UnitBattle : public Ironvale::Testing::ShellTest {
protected:
    const Engine::Strategy::Provider::IEntityCreator* RecordOf(const std::string& empire, EntityType type) {
        std::string id = empire.empty() ? "base" : empire;
        auto& config = configs_[id];
        if (!config) config = DefaultPreloadManager::BuildCreatorConfig(*this->config, id);
        return config->GetEntityCreator(type);
    }

    Outcome Fight(const Case& c, uint64_t seed) {
        Outcome out;
        UnitWorld w;
        auto random = std::make_shared<Host::Random>(seed);
        auto previous = Host::Random::SetDefault(random);
        w.enemyControl.SetCommand(ControlCommand::Defense);
        auto type = EntityCreator::ParseType(c.kind).value();
        auto* unit = w.Spawn(c.kind, FactionType::Ally, 0, 1, c.empire, RecordOf(c.empire, type));
        auto* enemy = w.Spawn("Spear", FactionType::Enemy, c.distance, 1, "", RecordOf("", EntityType::Spear));
        EXPECT_TRUE(unit && enemy) << c.kind;
        if (!unit || !enemy) return out;
        enemy->MoveToDefensePosition({c.distance, 1, 0});  // he holds his ground
        // Bases behind both: a unit that lost its enemy turns home at the other's.
        w.PlaceBase(FactionType::Ally, -6);
        w.PlaceBase(FactionType::Enemy, c.distance + 6);
        Host::Ref<Entities::Soldier> u(unit), e(enemy);
        std::string unitSkin = unit->spineAnimation()->Skin(), enemySkin = enemy->spineAnimation()->Skin();
        auto* enemyHealth = enemy->GetComponent<Engine::Components::Health>();
        for (int step = 0; step < 60 * 90; ++step) {
            w.Step();
            if (u) {
                out.clips.insert(Clip(u.Get()));
                out.walked = std::max(out.walked, std::fabs(u->LocalPosition().x));
            }
            if (out.firstBlowDistance < 0 && e && enemyHealth->TakenDamage() > 0 && u) {
                out.firstBlowDistance = std::fabs(u->LocalPosition().x - e->LocalPosition().x);
                out.firstDamage = enemyHealth->TakenDamage();
            }
            if (!u || !e || !u->IsAlive() || !e->IsAlive()) {
                out.endStep = step;
                break;
            }
        }
        out.unitAlive = u && u->IsAlive();
        out.enemyAlive = e && e->IsAlive();
        // The loser's ghost: a new object holding a copy of his body, in his skin (the dead leave the
        // battle in the step's destruction pass).
        for (int i = 0; i < 2; ++i) w.Step();
        auto ghosts = w.view->GetComponentsInChildren<Entities::Ghost>(true);
        if (!ghosts.empty()) {
            auto* ghost = ghosts.front();
            out.ghostType = ghost->Type();
            out.ghostSkin = ghost->Animation() ? ghost->Animation()->Skin() : "";
            for (auto clip : {ActionAnimation::Die, ActionAnimation::Die1, ActionAnimation::CatapultBroken})
                out.ghostCanFall |= ghost->Animation() && ghost->Animation()->HadAnimation(clip);
        }
        out.ghostSkin += out.unitAlive ? "|" + enemySkin : "|" + unitSkin;
        Host::Random::SetDefault(previous);
        return out;
    }

    std::map<std::string, std::shared_ptr<const Ironvale::UI::CreatorConfig>> configs_;
    Switches switches_;

public:
    // Marching on their own row, so that the two meet on the one row they share; no throws, which
    // can land a unit behind its foe (they are driven in the unit tests).
    UnitBattle() {
        switches_.values["attack_random_y"] = 0;
        switches_.values["beaten_thrown"] = 0;
    }
};

TEST_F(UnitBattle, EveryTypeWalksUpFightsWithItsReachAndBlowAndTheLoserLeavesHisGhost) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.empire) + " " + c.kind);
        Outcome o = Fight(c, 20240310);
        ASSERT_GE(o.endStep, 0) << "the fight ended";
        EXPECT_NE(o.unitAlive, o.enemyAlive) << "one of them fell";
        if (c.wins >= 0) {
            EXPECT_EQ(o.unitAlive, c.wins == 1);
        }
        // The approach: melee types walk most of the way, the others stay where they stand.
        if (c.walks)
            EXPECT_GT(o.walked, c.distance - c.reach - 0.5f);
        else
            EXPECT_LT(o.walked, 1.0f);
        ASSERT_GE(o.firstBlowDistance, 0) << "it landed a blow";
        EXPECT_LE(o.firstBlowDistance, c.reach) << "within its reach";
        auto type = EntityCreator::ParseType(c.kind).value();
        const auto& damage = RecordOf(c.empire, type)->Damage();
        EXPECT_GE(o.firstDamage, static_cast<float>(damage[0]) - 0.01f) << "its own blow";
        EXPECT_LE(o.firstDamage, static_cast<float>(damage[1]) + 0.01f);
        std::set<ActionAnimation> played;
        for (auto clip : c.blows)
            if (o.clips.count(clip)) played.insert(clip);
        EXPECT_FALSE(played.empty()) << "plays its own attack clips";
        EXPECT_EQ(o.ghostType, o.unitAlive ? EntityType::Spear : type) << "the loser's ghost";
        auto bar = o.ghostSkin.find('|');
        EXPECT_EQ(o.ghostSkin.substr(0, bar), o.ghostSkin.substr(bar + 1)) << "in the loser's skin";
        EXPECT_TRUE(o.ghostCanFall) << "its copied body holds a death clip";
    }
}

TEST_F(UnitBattle, TheSameSeedGivesTheSameBattle) {
    for (const Case& c : {kCases[0], kCases[6], kCases[7]}) {
        Outcome a = Fight(c, 7), b = Fight(c, 7);
        EXPECT_EQ(a.endStep, b.endStep) << c.kind;
        EXPECT_EQ(a.firstDamage, b.firstDamage) << c.kind;
        EXPECT_EQ(a.unitAlive, b.unitAlive) << c.kind;
    }
}

// The healer on the same field: his wounded swordsman fights the enemy and is healed back while he
// does; the healer himself stays out of the fight.
TEST_F(UnitBattle, TheHealerHealsHisSwordsmanThroughTheFight) {
    UnitWorld w;
    auto random = std::make_shared<Host::Random>(99);
    auto previous = Host::Random::SetDefault(random);
    w.enemyControl.SetCommand(ControlCommand::Defense);
    auto* healer = w.Spawn("Healer", FactionType::Ally, -2, 1, "", RecordOf("", EntityType::Healer));
    auto* sword = w.Spawn("Sword", FactionType::Ally, 0, 1, "", RecordOf("", EntityType::Sword));
    auto* enemy = w.Spawn("Sword", FactionType::Enemy, 4, 1, "", RecordOf("", EntityType::Sword));
    enemy->MoveToDefensePosition({4, 1, 0});
    w.PlaceBase(FactionType::Ally, -8);
    w.PlaceBase(FactionType::Enemy, 10);
    auto* health = sword->GetComponent<Engine::Components::Health>();
    float lowest = 0, healed = 0;
    for (int step = 0; step < 60 * 40 && enemy->IsAlive() && sword->IsAlive(); ++step) {
        float before = health->TakenDamage();
        w.Step();
        if (health->TakenDamage() < before) healed += before - health->TakenDamage();
        lowest = std::max(lowest, health->TakenDamage());
    }
    EXPECT_GT(healed, 0) << "heals came through";
    EXPECT_TRUE(healer->IsAlive());
    EXPECT_FALSE(enemy->IsAlive()) << "with the heals the swordsman wins";
    Host::Random::SetDefault(previous);
}

// A picture per empire: the player's battle line of every unit type (its own looks) against an
// enemy line, drawn mid-fight by the renderer through the battle's world drawables. Written under
// the test output folder as battle/battle-line-<empire>.png; each unit stands inked on the field.
TEST_F(UnitBattle, PictureOfEachEmpiresBattleLineMidFight) {
    const Host::Color sky{0.62f, 0.8f, 0.93f, 1}, ground{0.45f, 0.6f, 0.32f, 1};
    struct Placed {
        const char* kind;
        float x, y;
    };
    // Melee to the front, the tall ones and the shooters behind, spread over four rows.
    const std::vector<Placed> line = {
        {"Sword", -1.0f, 0.2f},    {"Spear", -1.6f, 1.4f},   {"SpearLegend", -2.0f, 2.5f}, {"Minion", -0.6f, 3.0f},
        {"Minotaur", -2.6f, 0.6f}, {"Troll", -3.4f, 2.0f},   {"Werewolf", -1.3f, 3.4f},    {"Giant", -4.4f, 0.9f},
        {"Boss", -5.4f, 2.4f},     {"Archer", -6.4f, 0.3f},  {"Wizard", -7.0f, 1.8f},      {"Healer", -7.6f, 3.0f},
        {"Catapult", -8.6f, 0.9f},
    };
    const std::vector<Placed> enemies = {{"Sword", 0.4f, 0.2f}, {"Spear", 0.2f, 1.4f}, {"Sword", 0.6f, 2.5f},
                                         {"Giant", 2.0f, 1.0f}, {"Archer", 3.4f, 0.6f}, {"Wizard", 3.8f, 2.2f}};
    for (const char* empire : {"", "roman", "viking", "japan", "egypt", "mongolia"}) {
        SCOPED_TRACE(empire);
        BattleTest::InstalledRecord empires;
        empires.SetPlayerEmpire(empire);
        std::string enemyArmy = std::string(empire) == "roman" ? "egypt" : "roman";
        empires.SetEnemyEmpire(enemyArmy);
        UnitWorld w;
        auto random = std::make_shared<Host::Random>(5);
        auto previous = Host::Random::SetDefault(random);
        auto* cameraObject = Host::GameObject::Create("Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform()->SetPosition({-2.6f, 2.6f, -10});
        auto* camera = cameraObject->AddComponent<Host::Render::Camera>();
        camera->orthographicSize = 4.0f;
        camera->backgroundColor = sky;
        std::vector<std::pair<const char*, Entities::Soldier*>> ours;
        auto place = [&](const Placed& p, FactionType side, const std::string& army) -> Entities::Soldier* {
            auto type = EntityCreator::ParseType(p.kind).value();
            bool shared = type == EntityType::Minotaur || type == EntityType::Troll || type == EntityType::Werewolf;
            if (type == EntityType::Catapult && army != "roman") return nullptr;
            auto* u = w.Spawn(p.kind, side, p.x, p.y, army, RecordOf(shared ? "" : army, type));
            if (!u) return nullptr;
            u->transform()->SetLocalPosition({p.x, p.y, p.y});
            u->faction()->SetSkinWithSkill(side == FactionType::Ally ? 11 : 0);
            u->Move()->FaceToEnemy();
            return u;
        };
        for (const Placed& p : line)
            if (auto* u = place(p, FactionType::Ally, empire)) ours.emplace_back(p.kind, u);
        for (const Placed& p : enemies) place(p, FactionType::Enemy, enemyArmy);
        w.Run(2.6f);
        Host::Render::DrawList::Submit(Host::Render::DrawSpace::World, -1, 0, [&](Host::Render::Renderer& r) {
            r.FillRect({-20, -3, 40, 7.6f}, ground);
        });
        Host::Render::OffscreenRenderer r;
        Host::Render::DrawList::RenderFrame(r);
        std::string name = std::string("battle-line-") + (*empire ? empire : "basic") + ".png";
        auto file = Host::Testing::OutputDir("battle") / name;
        ASSERT_TRUE(r.SavePng(file));
        auto pic = TestKit::Picture::FromPng(file, r.ScreenToDevice());
        EXPECT_TRUE(TestKit::NotBlank(pic));
        size_t fighting = 0;
        for (auto& [kind, u] : ours) {
            SCOPED_TRACE(kind);
            ASSERT_TRUE(u->IsAlive());
            auto* box = u->GetComponent<Host::Physics::BoxCollider2D>();
            Host::Vector3 at = u->transform()->position();
            Host::Vector2 a = camera->WorldToScreenPoint({at.x - box->size().x / 2, at.y});
            Host::Vector2 b = camera->WorldToScreenPoint({at.x + box->size().x / 2, at.y + box->size().y});
            EXPECT_TRUE(TestKit::InkCovers(pic, kind, {a.x, a.y, b.x - a.x, b.y - a.y}, ground, 0.2f)) << "drawn where it stands";
            fighting += u->soldiering()->State() == SoldierState::Fight;
        }
        EXPECT_GE(fighting, 4u) << "mid-fight";
        Host::Random::SetDefault(previous);
    }
}

}  // namespace

