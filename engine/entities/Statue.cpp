/*
 * Wires a statue's income, laser, damage and death into its components through callbacks. Awake
 * gathers what needs no hub and hangs Init on the Updater's begin, which comes with registration,
 * so the level manager can be reached there; Init then installs the damage and death callbacks and
 * finishes with SetupWeapon. Damage runs through ApplyDamage into Health and on to CheckBonus,
 * while an emptied Health leads to KillMe. The callbacks hold a Host::Ref to the statue and test
 * it on each call, since the components and weapons keeping them may call after it is gone. The
 * bonus troop counts live in the battle services, shared with the rest of the battle.
 */
#include "engine/entities/Statue.h"

#include <fmt/format.h>

#include "engine/components/DamageReceiver.h"
#include "engine/components/Droppers.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/GoldSpawnable.h"
#include "engine/components/Health.h"
#include "engine/components/Shootable.h"
#include "engine/components/Updater.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/IArmyCoordinator.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IEntityPvp.h"
#include "engine/manager/IGoldManager.h"
#include "engine/manager/ILevelManager.h"
#include "engine/manager/IOnlineLevelView.h"
#include "engine/manager/IPreloadManager.h"
#include "engine/manager/IRecord.h"
#include "engine/strategy/caster/StraightCaster.h"
#include "engine/strategy/reloader/AutoReloader.h"
#include "engine/strategy/weapon/Weapons.h"
#include "engine/ui/WorldText.h"
#include "host/core/GameObject.h"
#include "host/render/ParticleSystem.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

using Components::FactionComponent;
using Components::FactionType;
using Manager::IBattleServices;

// The base entity's fields go first, then the statue's own two. The class assigns neither of them
// elsewhere, so an unset sunBeam stays null and ShowSunBeam does nothing.
void Statue::Reflect(Host::Fields<Statue>& f) {
    ReflectEntity(f);
    f.Field("sunBeam", &Statue::sunBeam_).Field("addGoldText", &Statue::addGoldText_);
}

// Runs before registration, so the hub may not be set yet; work that needs it waits for Init. A
// statue without an Updater gets no Init, and with it no damage callbacks and no weapons.
void Statue::Awake() {
    preloadManager_ = Manager::IPreloadManager::Current();
    faction_ = GetComponent<FactionComponent>();
    // The mere presence of an online level view makes the battle PvP. The answer is kept for the
    // statue's life, because Init picks its callbacks by it.
    isPvp_ = Manager::IOnlineLevelView::Find() != nullptr;
    SetType(EntityType::Statue);
    if (auto* updater = GetComponent<Components::Updater>()) {
        Host::Ref<Statue> self(this);
        updater->OnBegin([self] {
            if (auto* s = self.Get()) s->Init();
        });
    }
}

// A missing faction counts as not ally, so in an online battle CanUpdate is false for such a
// statue.
bool Statue::IsAlly() const {
    auto* faction = static_cast<FactionComponent*>(faction_.Get());
    return faction && faction->Faction() == FactionType::Ally;
}

// A found component is cached in the mutable ref. A failed lookup is not remembered, so an offline
// caller would search again each time; the callbacks here test isPvp_ first.
Manager::IEntityPvp* Statue::EntityPvp() const {
    if (!entityPvp_) entityPvp_ = GetComponent<Manager::IEntityPvp>();
    return static_cast<Manager::IEntityPvp*>(entityPvp_.Get());
}

void Statue::Init() {
    // These refs are stored as plain Host::Object and cast back with static_cast, unchecked at run
    // time. Each must therefore be filled with exactly the component type its readers cast to.
    health_ = GetComponent<Components::Health>();
    spawnable_ = GetComponent<Components::GoldSpawnable>();
    shootable_ = GetComponent<Components::Shootable>();
    levelManager_ = EntityManager() ? EntityManager()->LevelManager() : nullptr;
    Host::Ref<Statue> self(this);
    if (auto* receiver = GetComponent<Components::DamageReceiver>()) {
        // Damage sent by the server is applied directly, without being reported back, which would
        // echo it.
        if (isPvp_)
            receiver->SetOnTakeDamageFromServer([self](float amount) {
                if (auto* s = self.Get()) s->ApplyDamage(amount);
            });
        receiver->SetOnTakeDamage([self](Entity*, float amount) {
            auto* s = self.Get();
            if (!s) return;
            // Online, a local hit is reported first and lowers health at once only on an enemy
            // statue. A hit of 10 on the player's own statue sends 10 and returns; its health
            // drops when the server callback delivers the damage. A statue with no faction is
            // treated like the player's own here.
            if (s->isPvp_) {
                if (auto* pvp = s->EntityPvp()) pvp->SendTakeDame(amount);
                auto* faction = static_cast<FactionComponent*>(s->faction_.Get());
                if (!faction || faction->Faction() != FactionType::Enemy) return;
            }
            s->ApplyDamage(amount);
        });
        // Healing goes straight to Health: it is not reported online and does not run the bonus
        // check.
        receiver->SetOnGiveHealth([self](Entity*, float amount) {
            auto* s = self.Get();
            if (auto* health = s ? static_cast<Components::Health*>(s->health_.Get()) : nullptr)
                health->GiveHealth(amount);
        });
    }
    if (auto* health = static_cast<Components::Health*>(health_.Get()))
        health->SetOnIncapacitated([self] {
            auto* s = self.Get();
            if (!s) return;
            IBattleServices::Current().PlaySound(Manager::Audio::StatueFall, s->transform());
            if (auto* shootable = static_cast<Components::Shootable*>(s->shootable_.Get()))
                if (auto* weapon = shootable->Weapon()) weapon->EndShoot();
            if (s->isPvp_)
                if (auto* pvp = s->EntityPvp()) pvp->SendDie();
            s->KillMe();
        });
    SetupWeapon();
}

// Builds one weapon per component found, so a statue lacking GoldSpawnable or Shootable simply
// goes without that part.
void Statue::SetupWeapon() {
    Host::Ref<Statue> self(this);
    if (auto* spawnable = static_cast<Components::GoldSpawnable*>(spawnable_.Get())) {
        // Speed() is read once, here, and becomes the reloader's pace; a later change of it does
        // not reach this reloader through this code.
        auto spawner = std::make_shared<Strategy::Weapon::GoldSpawner>(
            Strategy::Weapon::WeaponType::Spawn,
            std::make_shared<Strategy::Reloader::AutoReloader>(spawnable->Speed()));
        // The function handed to the callback is ignored: OnSpawn pays gold directly instead of
        // creating an object through it.
        spawner->SetOnSpawn([self](std::function<void()>) {
            if (auto* s = self.Get()) s->OnSpawn();
        });
        spawnable->SetSpawner(spawner);
        spawnable->SetSpawnPosition([] { return GetSpawnPosition(); });
        // Income runs from registration; the gold skill raises its amount.
        spawner->BeginSpawn();
    }
    if (auto* shootable = static_cast<Components::Shootable*>(shootable_.Get())) {
        // Stays null when there is no preload manager, no provider table or no LaserRay entry. The
        // weapon is still built then, with a caster that holds a null provider.
        Strategy::Provider::IProvider* laser = nullptr;
        if (preloadManager_)
            if (auto providers = preloadManager_->WeaponProviders()) {
                auto it = providers->find(WeaponPrefabType::LaserRay);
                if (it != providers->end()) laser = it->second.get();
            }
        // The weapon gets a plain pointer to the Shootable that receives it in turn, so a shared
        // copy of the weapon must not be used after that component is gone.
        auto weapon = std::make_shared<Strategy::Weapon::RayWeapon>(
            Strategy::Weapon::WeaponType::Ray, std::make_shared<Strategy::Caster::StraightCaster>(laser),
            shootable);
        shootable->SetWeapon(weapon);
        shootable->SetShootPosition([] { return GetShootPosition(); });
    }
}

// Common end of local and server damage. CheckBonus comes last so that it judges the statue's
// health after this hit rather than before it.
void Statue::ApplyDamage(float amount) {
    auto* health = static_cast<Components::Health*>(health_.Get());
    if (!health) return;
    health->TakeDamage(amount);
    health->SoundBreak();
    CheckBonus();
}

// One income payment. The amount is asked for anew each time, so a raised income shows from the
// next payment on, and an amount of 0 or less gives neither gold nor text. With 25 the side gets
// 25 gold and the text reads "+25".
void Statue::OnSpawn() {
    auto* spawnable = static_cast<Components::GoldSpawnable*>(spawnable_.Get());
    if (!spawnable) return;
    int32_t amount = spawnable->GetGoldsSpawn();
    if (amount <= 0) return;
    auto* hub = EntityManager();
    auto* faction = static_cast<FactionComponent*>(faction_.Get());
    if (auto* gold = hub ? hub->GoldManager() : nullptr)
        gold->Spawn(faction ? faction->Faction() : FactionType::Unknown, amount);
    lastIncomeText_ = UI::WorldText::Float(addGoldText_, transform(), spawnable->SpawnPositions(),
                                           fmt::format("+{}", amount));
}

void Statue::RemoveAddScoreText(Host::GameObject* text) {
    UI::WorldText::Remove(text);
}

// The coordinator is looked up among the parents, and without one nothing is created. The soldier
// count is raised by one ahead of each creation, so 3 swordsmen mean three rounds of count and
// create. A count of 0 or less makes no troops.
void Statue::CallBonus(EntityType type, int32_t count) {
    auto* army = GetComponentInParent<Manager::IArmyCoordinator>();
    if (!army) return;
    for (int32_t i = 0; i < count; ++i) {
        army->UpdateSoldierCount(1);
        army->CreateNewEntity(type, FactionType::Ally, "class_fail_reward", std::nullopt, false);
    }
}

void Statue::CheckBonus() {
    if (Manager::IRecord::Current().IsTrial()) return;
    if (!levelManager_) return;
    // The player's statue decides, whichever statue was hit.
    float p = levelManager_->GetStatuePercentHealth(FactionType::Ally);
    auto& services = IBattleServices::Current();
    // The two thresholds are tested independently. At 0.45 swordsmen and healers come while giants
    // wait; a single blow from 0.6 down to 0.35 passes both tests and brings all three kinds in
    // one call.
    if (p <= 0.5f) {
        // Only troops actually called are reported: once the counts are 0 every later hit would
        // otherwise report another "booster used".
        if (int32_t swordsmen = services.BonusSwordman(); swordsmen > 0) {
            CallBonus(EntityType::Sword, swordsmen);
            // Zeroing the shared count is what makes the call happen once, whichever statue is hit
            // next.
            services.SetBonusSwordman(0);
            services.TrackEventBooster("scene_playing", "reinforcement", "booster_used", 1);
        }
        if (int32_t healers = services.BonusHealer(); healers > 0) {
            CallBonus(EntityType::Healer, healers);
            services.SetBonusHealer(0);
        }
    }
    if (p <= 0.4f)
        if (int32_t giants = services.BonusGiant(); giants > 0) {
            CallBonus(EntityType::Boss, giants);
            services.SetBonusGiant(0);
            services.TrackEventBooster("scene_playing", "giant_call", "booster_used", 1);
        }
}

// When the base refuses the kill, the method stops before the battle is told, so a refused call
// cannot report a fallen statue.
bool Statue::KillMe() {
    if (!Entity::KillMe()) return false;
    // A boss level's statue hands the end to its boss (its own death trigger).
    if (!GetComponent<Components::StatueBossDropper>()) IBattleServices::Current().OnStatueDestroy();
    return true;
}

void Statue::ShowSunBeam() {
    if (auto* beam = sunBeam_.Get()) beam->Play();
}

HOST_REGISTER_COMPONENT(Statue, "Statue");

}  // namespace Engine::Entities
