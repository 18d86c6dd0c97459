#include "game/ui/ScriptedPlayer.h"

#include "engine/entities/Miner.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/IEntityManager.h"
#include "game/ui/BattleHud.h"
#include "game/ui/CreatorConfig.h"
#include "game/ui/LevelScene.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "engine/manager/IControlManager.h"

#include <iterator>

namespace Ironvale::UI {

namespace {

int32_t CodeOf(EntityType type) {
    switch (type) {
        case EntityType::Miner: return 1;
        case EntityType::Sword: return 2;
        case EntityType::Archer: return 3;
        case EntityType::Spear: return 4;
        case EntityType::Wizard: return 5;
        case EntityType::Giant: return 6;
        case EntityType::Catapult: return 7;
        default: return 0;
    }
}

}  // namespace

void ScriptedPlayer::Tick(LevelScene& scene) {
    LevelView* view = scene.levelView();
    if (!scene.Initialized || scene.Paused || !view || !view->Initialized()) return;
    auto* hub = view->EntityManager();
    if (!hub) return;
    // The armies as the player sees them on the field.
    int32_t ours = 0, theirs = 0, myMiners = 0, near = 0;
    Host::Transform* center = hub->CenterPoint();
    for (auto* s : hub->FindEntities<Engine::Entities::Soldier>()) {
        if (!s->IsAlive()) continue;
        auto* f = s->GetComponent<Engine::Components::FactionComponent>();
        if (f && f->Faction() == FactionType::Ally) {
            ++ours;
        } else {
            ++theirs;
            if (center && s->transform()->position().x < center->position().x) ++near;
        }
    }
    for (auto* m : hub->FindEntities<Engine::Entities::Miner>()) {
        auto* f = m->GetComponent<Engine::Components::FactionComponent>();
        if (m->IsAlive() && f && f->Faction() == FactionType::Ally) ++myMiners;
    }
    const int32_t fielded = ours;
    const auto& queue = view->CreateQueue(FactionType::Ally);
    for (EntityType t : queue) {
        if (t == EntityType::Miner) ++myMiners;
        else ++ours;
    }
    // Orders: one look every few frames, like a player's taps.
    if (cooldown_ > 0) {
        --cooldown_;
    } else if (queue.size() < 3) {
        std::vector<EntityType> shown;
        for (CreateButton* b : scene.CreateButtons())
            if (b->gameObject()->activeSelf() && CodeOf(b->EntityType()) != 0) shown.push_back(b->EntityType());
        EntityType pick = EntityType::Unknown;
        // A defence level's waves come early: fewer miners first.
        int32_t wanted = scene.levelMode == LevelMode::Defense ? std::min(miners, defenseMiners) : miners;
        if (myMiners < wanted) {
            pick = EntityType::Miner;
        } else {
            static const EntityType turn[] = {EntityType::Sword,  EntityType::Sword,  EntityType::Archer,
                                              EntityType::Spear,  EntityType::Sword,  EntityType::Archer,
                                              EntityType::Wizard, EntityType::Spear,  EntityType::Giant};
            // The next kind of the turn that the HUD offers (a roman army's giant is its catapult).
            for (size_t tries = 0; tries < std::size(turn) && pick == EntityType::Unknown; ++tries) {
                EntityType want = turn[(next_ + tries) % std::size(turn)];
                for (EntityType t : shown)
                    if (t == want || (want == EntityType::Giant && t == EntityType::Catapult)) pick = t;
                if (pick != EntityType::Unknown) next_ = (next_ + tries) % std::size(turn);
            }
        }
        // Outnumbered, it does not save up: a swordsman, the quickest to train, now.
        bool filler = false;
        if (pick != EntityType::Unknown && pick != EntityType::Miner && ours < theirs) {
            pick = EntityType::Sword;
            filler = true;
        }
        if (pick != EntityType::Unknown) {
            int32_t before = view->Gold(FactionType::Ally);
            scene.OnCreateButtonClicked(CodeOf(pick));
            if (view->Gold(FactionType::Ally) != before) {
                ++orders;
                if (pick != EntityType::Miner && !filler) next_ = (next_ + 1) % 9;
            }
        }
        cooldown_ = 6;
    }
    // Commands: attack when ahead, else hold by the statue. An enemy that hides behind its base
    // from an attack is left alone for a while, so that it comes out again.
    float dt = Host::Time::DeltaTime();
    if (holdFor_ > 0) holdFor_ -= dt;
    if (command_ == Command::Attack && scene.levelView()->EntityManager()->EnemyControlManager()->Command() ==
                                           Engine::Manager::ControlCommand::Retreat)
        hiddenFor_ += dt;
    else
        hiddenFor_ = 0;
    if (hiddenFor_ > 15) {
        hiddenFor_ = 0;
        holdFor_ = 25;
    }
    Command want = Command::Defense;
    // A defence level is won by holding out: it goes over there only at twice the enemy's number,
    // but meets a wave in its own half when it outnumbers it, as archers that stop short of the
    // line would shoot the defenders down one by one.
    bool ahead = scene.levelMode == LevelMode::Defense
                     ? (fielded >= 2 && fielded >= 2 * theirs) || (near > 0 && fielded >= near + lead)
                     : fielded > 0 && fielded >= theirs + lead;
    if (ahead && holdFor_ <= 0) want = Command::Attack;
    if (want != command_) {
        command_ = want;
        if (want == Command::Attack) {
            scene.OnAttackButtonClicked();
            ++attacks;
        } else if (want == Command::Retreat) {
            scene.OnRetreatButtonClicked();
        } else {
            scene.OnDefenseButtonClicked();
        }
    }
}

}  // namespace Ironvale::UI
