/*
 * Runs a miner that digs gold, carries it home and can be drawn into battle. A behavior tree calls
 * its tasks by name; a long task stores its handle, returns Running, and is completed later by an
 * event such as an arrival, the last dig or a collision. Two states run side by side: state_ for
 * the gold cycle and fightState_ for combat, and the rage and soldier flags put the gold cycle on
 * hold. Awake has to come first, since it reads the switches and registers Init, which fills the
 * cached component references that later steps use.
 */
#include "engine/components/Mining.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "engine/components/DamageDealer.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/components/SpineAnimation.h"
#include "engine/components/Updater.h"
#include "engine/entities/Miner.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/IArmyCoordinator.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IBattleSettings.h"
#include "engine/manager/IControlManager.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IEntityPvp.h"
#include "engine/manager/IFactionManager.h"
#include "engine/manager/IFightManager.h"
#include "engine/manager/IGoldManager.h"
#include "engine/manager/IMineManager.h"
#include "engine/strategy/reloader/AutoReloader.h"
#include "engine/strategy/weapon/Weapons.h"
#include "engine/utils/DistanceXY.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/render/ParticleSystem.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

using Host::Behavior::Status;
using Host::Behavior::TaskContext;
using Manager::IBattleServices;

namespace {

// Gives the fight state as text for the tree's debug display; a value outside the named states
// falls out of the switch and reads "?".
const char* FightName(FightingState state) {
    switch (state) {
        case FightingState::Idle:
            return "Idle";
        case FightingState::Prepair:
            return "Prepair";
        case FightingState::Fight:
            return "Fight";
        case FightingState::Beaten:
            return "Beaten";
        case FightingState::Defense:
            return "Defense";
        case FightingState::Attack:
            return "Attack";
    }
    return "?";
}

// A dig adds to the bag without wrapping, however large the mine record's numbers.
int32_t AddClamped(int32_t bag, int32_t gold) {
    // The sum is taken in 64 bits because two int32_t values can exceed 32: 2147483647 + 10 gives
    // 2147483657, which is cut back to 2147483647.
    int64_t sum = static_cast<int64_t>(bag) + static_cast<int64_t>(gold);
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

// Plain fields are written directly, while the three mining numbers pass through their setters, so
// a negative or non-finite value is corrected before a dig uses it.
void Mining::Reflect(Host::Fields<Mining>& f) {
    f.Field("speedEffect", &Mining::speedEffect_)
        .Field("IsCombo", &Mining::IsCombo)
        .Field("IsBeatenThrown", &Mining::IsBeatenThrown)
        .Field("IsAttackRandomY", &Mining::IsAttackRandomY)
        .Field("isChangeTarget", &Mining::isChangeTarget)
        .Property<int32_t>(
            "BagGolds", [](const Mining& m) { return m.bagGolds_; },
            [](Mining& m, int32_t v) { m.SetBagGolds(v); })
        .Property<int32_t>(
            "GoldsEachDig", [](const Mining& m) { return m.goldsEachDig_; },
            [](Mining& m, int32_t v) { m.SetGoldsEachDig(v); })
        .Property<float>(
            "TimeForEachDig", [](const Mining& m) { return m.timeForEachDig_; },
            [](Mining& m, float v) { m.SetTimeForEachDig(v); });
}

// The tree finds these methods by the strings, so a string has to stay in step with the trees that
// use it, while the C++ name behind it can change freely.
void Mining::BindTasks(Host::Behavior::Tasks<Mining>& t) {
    t.Bind("CheckCurrentBagIsFull", &Mining::CheckCurrentBagIsFull)
        .Bind("LookingForMine", &Mining::LookingForMine)
        .Bind("StartMining", &Mining::StartMining)
        .Bind("BringGoldBackToStore", &Mining::BringGoldBackToStore)
        .Bind("StopCurrentAction", &Mining::StopCurrentAction)
        .Bind("Retreat", &Mining::Retreat)
        .Bind("IsRetreat", &Mining::IsRetreat)
        .Bind("IsBeaten", &Mining::IsBeaten)
        .Bind("FindNearestEnemy", &Mining::FindNearestEnemy)
        .Bind("PrepareToFight", &Mining::PrepareToFight)
        .Bind("Fight", &Mining::Fight)
        .Bind("IsFight", &Mining::IsFight)
        .Bind("IsInEnemyArea", &Mining::IsInEnemyArea)
        .Bind("IsPrepair", &Mining::IsPrepair)
        .Bind("MoveToDefensePosition", &Mining::MoveToDefensePosition)
        .Bind("StopBattleAction", &Mining::StopBattleAction)
        .Bind("IsDefense", &Mining::IsDefense)
        .Bind("Attack", &Mining::Attack)
        .Bind("StopMovingToDefense", &Mining::StopMovingToDefense)
        // Public flags the tree reads as conditions: a hit miner fights, a changed one follows the commands.
        .Bind("GetIsRage", &Mining::GetIsRage)
        .Bind("GetIsChangedToSoldier", &Mining::GetIsChangedToSoldier);
}

// ---- set-up ----

void Mining::Awake() {
    // The battle counts as online exactly when a level view is found. Offline the seat falls back
    // to PLAYER1, and IsInEnemyArea looks at the seat only when isPvp_ is set.
    Manager::IOnlineLevelView* online = Manager::IOnlineLevelView::Find();
    isPvp_ = online != nullptr;
    playerId_ = online ? online->Seat() : Manager::PlayerID::PLAYER1;
    // The switches do not change during a battle; read once, before the first tick can need them.
    ReadSwitches();
    // Without an Updater neither Init nor Digging is registered here, so nothing would fill the
    // cached references or advance a dig.
    auto* updater = GetComponent<Updater>();
    if (!updater) return;
    // The callback holds a Ref and tests it on each call instead of capturing a bare this, so a
    // call that arrives after the miner is gone does nothing. The other callbacks handed out below
    // follow the same pattern.
    Host::Ref<Mining> self(this);
    updater->OnBegin([self] {
        if (auto* m = self.Get()) m->Init();
    });
    updater->OnUpdate<&Mining::Digging>(this);
}

// A switch is on only when its config value is exactly 1. minerAttack_ gates SetRage, and
// minerChangeToSoldier_ gates SetIsChangedToSoldier.
void Mining::ReadSwitches() {
    const auto& settings = Manager::IBattleSettings::Current();
    minerAttack_ = settings.GetIntFromKeyConfig("behavior_config", "miner_attack") == 1;
    minerChangeToSoldier_ = settings.GetIntFromKeyConfig("behavior_config", "miner_change_soldier") == 1;
}

// The mine is told first, so it does not keep a miner that is going away. The update callback was
// registered with this itself rather than a Ref, so it has to be removed here.
void Mining::OnDestroy() {
    ReleaseMyMine();
    if (auto* updater = GetComponent<Updater>()) updater->RemoveUpdateCallBack(this);
    EntityComponent::OnDestroy();
}

// The references are fetched first because the accessors used further down read them. Giving up
// the mine and zeroing the dig progress makes the miner start its gold cycle from the beginning.
void Mining::Init() {
    miner_ = GetComponent<Entities::Miner>();
    faction_ = GetComponent<FactionComponent>();
    shootable_ = GetComponent<Shootable>();
    dealer_ = GetComponent<DamageDealer>();
    receiver_ = GetComponent<DamageReceiver>();
    move_ = GetComponent<Move>();
    animation_ = GetComponent<SpineAnimation>();
    Host::Ref<Mining> self(this);
    // The dealer reports contact with an enemy, which can start a fight before the walk to it
    // ends. Its stop signal goes to StopAllTask, which gives up the mine as well as the fight.
    if (auto* dealer = Dealer()) {
        dealer->SetOnStartFight([self](Entities::Entity* enemy) {
            if (auto* m = self.Get()) m->StartToFightByCollision(enemy);
        });
        dealer->SetOnStopFight([self] {
            if (auto* m = self.Get()) m->StopAllTask();
        });
    }
    isChangedToSoldier_ = false;
    // This may be null when there is no hub yet; Digging then looks the manager up again on each
    // update.
    controlManager_ = SideControl();
    if (auto* shootable = GetShootable()) {
        auto weapon = std::make_shared<Strategy::Weapon::MeleeWeapon>(
            Strategy::Weapon::WeaponType::Melee,
            std::make_shared<Strategy::Reloader::AutoReloader>(shootable->Speed()), shootable);
        // The weapon's shot only starts a blow: OnShoot plays the clip, and the damage is dealt
        // later by OnHit. The function passed in by the weapon is not used.
        weapon->SetOnShoot([self](std::function<void()>) {
            if (auto* m = self.Get()) m->OnShoot();
        });
        shootable->SetWeapon(weapon);
    }
    ReleaseMyMine();
    digProgress_ = 0;
    SetBehindTheBase();
}

Entities::Miner* Mining::Miner() const {
    return static_cast<Entities::Miner*>(miner_.Get());
}
Move* Mining::GetMove() const {
    return static_cast<Move*>(move_.Get());
}
// The faction is fetched on demand, unlike the other cached references, so IsAllySide can answer
// before Init has run. The const_cast only fills this cache.
FactionComponent* Mining::Faction() const {
    if (!faction_) const_cast<Mining*>(this)->faction_ = GetComponent<FactionComponent>();
    return static_cast<FactionComponent*>(faction_.Get());
}
SpineAnimation* Mining::Animation() const {
    return static_cast<SpineAnimation*>(animation_.Get());
}
Shootable* Mining::GetShootable() const {
    return static_cast<Shootable*>(shootable_.Get());
}
DamageDealer* Mining::Dealer() const {
    return static_cast<DamageDealer*>(dealer_.Get());
}
Entities::Entity* Mining::Enemy() const {
    return static_cast<Entities::Entity*>(enemy_.Get());
}
Entities::Mine* Mining::MyMine() const {
    return static_cast<Entities::Mine*>(myMine_.Get());
}

// A miner without a faction counts as the other side, which also decides the control manager, the
// walking direction and the list of targets it gets.
bool Mining::IsAllySide() const {
    auto* faction = Faction();
    return faction && faction->Faction() == FactionType::Ally;
}

Manager::IControlManager* Mining::SideControl() const {
    auto* hub = EntityManager();
    if (!hub) return nullptr;
    return IsAllySide() ? hub->ControlManager() : hub->EnemyControlManager();
}

// Offline the lookup is skipped and null returned, so callers need a single null test for both
// "not online" and "no relay component".
Manager::IEntityPvp* Mining::Pvp() const {
    if (!isPvp_) return nullptr;
    return GetComponent<Manager::IEntityPvp>();
}

// The bag must not be negative, because CompleteDig uses it as the upper bound of std::clamp with
// 0 as the lower one, and clamp requires the bounds in order. A bag of 0 is accepted and counts as
// full after the first dig.
void Mining::SetBagGolds(int32_t value) {
    if (value < 0) {
        Host::Log::Warningf("[Mining] {}: a bag of {} gold is read as 0", name(), value);
        value = 0;
    }
    bagGolds_ = value;
}

void Mining::SetGoldsEachDig(int32_t value) {
    if (value < 0) {
        Host::Log::Warningf("[Mining] {}: {} gold per dig is read as 0", name(), value);
        value = 0;
    }
    goldsEachDig_ = value;
}

// Zero is accepted: a dig then completes on the first update that adds positive progress. Infinity
// is replaced like a non-number, since progress could not pass it either.
void Mining::SetTimeForEachDig(float value) {
    if (!std::isfinite(value) || value < 0) {
        // Not a number would never complete a dig, and the miner would stand at its mine for good.
        Host::Log::Warningf("[Mining] {}: a dig time of {} s is read as 1 s", name(), value);
        value = 1;
    }
    timeForEachDig_ = value;
}

// ---- mines ----

void Mining::SetMyMine(Entities::Mine* mine) {
    // Setting the same mine again returns early, so the miner is not taken off and added a second
    // time. For a different mine the old one is released before the new one is joined; null only
    // releases.
    if (mine == MyMine()) return;
    ReleaseMyMine();
    if (!mine) return;
    if (auto* miner = Miner()) mine->AddMiner(miner);
    myMine_ = mine;
    minePosition_ = mine->transform()->position();
}

// Can be called with no mine held. myMine_ is emptied before RemoveMiner runs, so whatever asks
// this miner for its mine during that call already gets none.
void Mining::ReleaseMyMine() {
    walkingToMine_ = false;
    auto* mine = MyMine();
    myMine_.Reset();
    if (!mine) return;
    // miner_ is empty until Init has run, so the component is then looked up directly; otherwise
    // the mine would keep this miner on its list.
    if (auto* miner = static_cast<Entities::Miner*>(miner_.Get()))
        mine->RemoveMiner(miner);
    else if (auto* own = GetComponent<Entities::Miner>())
        mine->RemoveMiner(own);
}

// ---- clips ----

void Mining::PlayLoop(ActionAnimation action) {
    auto* animation = Animation();
    if (!animation) return;
    // The working mark is dropped only when SetAnimation reports true. Just the idle and walking
    // loops are relayed from here; StartWorkingAnimation relays the digging clips itself.
    if (animation->SetAnimation(action, true, 1)) isAnimateWorking_ = false;
    if (action == ActionAnimation::Idle || action == ActionAnimation::GoBack ||
        action == ActionAnimation::GoOut)
        SendAnimation(action);
}

// Only the ally side of an online battle sends, and only when the clip differs from the last one
// sent. LookingForMine calls PlayLoop on each tick, so without that test it would send the same
// message over and over. The clip is remembered only once a relay was found, so a send that found
// none can be tried again.
void Mining::SendAnimation(ActionAnimation action) {
    if (!isPvp_ || !IsAllySide() || action == lastAnimationSent_) return;
    auto* pvp = Pvp();
    if (!pvp) return;
    lastAnimationSent_ = action;
    pvp->SendAnimation(action);
}

void Mining::StartWorkingAnimation() {
    auto* animation = Animation();
    if (!animation) return;
    ActionAnimation action =
        Host::Random::Default().Range(0, 2) == 0 ? ActionAnimation::Working : ActionAnimation::Working1;
    Host::Ref<Mining> self(this);
    // A restart at a new speed replaces the clip that plays.
    animation->StopAnimation();
    // The clip speed is the same product that Digging uses for progress, so picture and work keep
    // pace: skill 1 with a booster of 2 doubles both. The clip's event plays the digging sound at
    // the miner.
    animation->SetAnimation(
        action, true, skillDig_ * booseterDig_,
        [self] {
            if (auto* m = self.Get())
                IBattleServices::Current().PlaySound(Manager::Audio::Digging, m->transform());
        },
        SpineAnimation::Callback());
    isAnimateWorking_ = true;
    SendAnimation(action);
}

// ---- the gold cycle ----

bool Mining::HoldsForFight() {
    // The gold tasks call this first and stay Running while it holds, so the tree does not move
    // on. Setting state_ to Idle stops Digging from counting, and it makes StartMining and
    // BringGoldBackToStore set themselves up again when the hold ends.
    if (!isRage_ && !isChangedToSoldier_) return false;
    state_ = MiningState::Idle;
    return true;
}

// Returns Running or Failure but not Success; FoundMine completes the task through the handle,
// which is stored afresh on each tick.
Status Mining::LookingForMine(TaskContext& task) {
    lookForTask_ = task.Handle();
    if (HoldsForFight()) return Status::Running;
    if (state_ == MiningState::Beaten) return Status::Failure;
    PlayLoop(ActionAnimation::GoOut);
    // Already on the way, so Move gets no new order. The mine is tested too, because the reference
    // can become empty during the walk, and then another mine has to be asked for.
    if (walkingToMine_ && MyMine()) return Status::Running;
    if (auto* faction = Faction()) faction->SetInRearArea(false);
    Entities::Mine* mine = MyMine();
    if (!mine) {
        auto* hub = EntityManager();
        Manager::IMineManager* mines = hub ? hub->MineManager() : nullptr;
        mine = mines ? mines->GetAvailableMine(Entity()) : nullptr;
        if (!mine) {
            // With no mine to be had, the miner turns soldier if the switch allows it. Otherwise
            // the task stays Running and asks again on the next tick.
            if (minerChangeToSoldier_) SetIsChangedToSoldier(true);
            state_ = MiningState::LookForMine;
            if (IsAllySide() && !GetComponentInParent<Manager::IArmyCoordinator>()) Host::Log::Debug("ERROR");
            return Status::Running;
        }
        SetMyMine(mine);
    }
    WalkToMine();
    state_ = MiningState::LookForMine;
    return Status::Running;
}

void Mining::WalkToMine() {
    auto* mine = MyMine();
    auto* move = GetMove();
    if (!mine || !move) return;
    Host::Transform* parent = transform()->parent();
    // The mine's world position is brought into the parent's space, because it is compared with
    // localPosition below and its y is handed to Move.
    Host::Vector3 there =
        parent ? parent->InverseTransformPoint(mine->transform()->position()) : mine->transform()->position();
    Host::Vector3 here = transform()->localPosition();
    // Toward the enemy is +x for the player's side and -x for the other.
    bool towardEnemy = IsAllySide() ? there.x > here.x : there.x < here.x;
    // An ally at x = 3 heads toward the enemy for a mine at x = 10 and back home for one at x = 1.
    // Only the mine's y is passed on, so Move is not told where to stop; FoundMine marks the
    // arrival.
    if (towardEnemy)
        move->MoveToEnemy(there.y);
    else
        move->MoveBackHome(there.y);
    walkingToMine_ = true;
}

// An arrival while still behind the base does not complete the task. Since walkingToMine_ has been
// cleared, the next LookingForMine tick starts the walk again.
void Mining::FoundMine() {
    walkingToMine_ = false;
    auto* entity = Entity();
    if (entity && entity->isBehindBase()) return;
    lookForTask_.Succeed();
}

// Needs a mine, a miner that is not beaten and a place outside the base, and checks them on each
// tick, so losing the mine midway fails the task. Success comes from CompleteDig through the
// handle.
Status Mining::StartMining(TaskContext& task) {
    diggingTask_ = task.Handle();
    if (HoldsForFight()) return Status::Running;
    auto* entity = Entity();
    if (state_ == MiningState::Beaten || !MyMine() || (entity && entity->isBehindBase()))
        return Status::Failure;
    // The set-up runs on the first tick and again whenever something, such as a hold for a fight,
    // has moved state_ away from Digging. Repeating it on each tick would restart the clip.
    if (task.IsFirstTick() || state_ != MiningState::Digging) {
        state_ = MiningState::Digging;
        walkingToMine_ = false;
        if (auto* move = GetMove()) {
            move->Stop();
            Host::Transform* parent = transform()->parent();
            Host::Vector3 at = MyMine()->transform()->position();
            move->FaceToPoint(parent ? parent->InverseTransformPoint(at) : at);
        }
        StartWorkingAnimation();
    }
    return Status::Running;
}

// Called by the Updater rather than by the tree. The booster is followed even while the miner does
// something else, so its speed is already right when digging starts.
void Mining::Digging(float delta) {
    if (auto* control = controlManager_ ? controlManager_ : SideControl()) {
        auto* entity = Entity();
        auto type = entity ? entity->Type() : Entities::EntityType::Miner;
        bool enabled = control->IsBoosterEnable(type, Manager::IDBooster::SpeedDig);
        // Only a change of the booster acts. The amount is read once when it turns on and goes
        // back to 1 when it turns off, and a clip being played for digging is restarted at the new
        // speed.
        if (enabled && !boosterEnable_) {
            boosterEnable_ = true;
            booseterDig_ = static_cast<float>(control->GetBoosterAmount(type, Manager::IDBooster::SpeedDig));
            if (state_ == MiningState::Digging) StartWorkingAnimation();
            if (auto* effect = speedEffect_.Get()) effect->Play();
        } else if (!enabled && boosterEnable_) {
            boosterEnable_ = false;
            booseterDig_ = 1;
            if (state_ == MiningState::Digging) StartWorkingAnimation();
            if (auto* effect = speedEffect_.Get()) effect->Stop();
        }
    }
    if (state_ != MiningState::Digging) return;
    // With skill 1, a booster of 2 and updates of 0.5 s, progress grows by 1 per update. A dig
    // time of 2 is passed at the third update, since 2 < 2 is false and 2 < 3 is true. The surplus
    // is dropped, and one update completes at most one dig.
    digProgress_ += skillDig_ * delta * booseterDig_;
    if (timeForEachDig_ < digProgress_) {
        digProgress_ = 0;
        CompleteDig();
    }
}

void Mining::CompleteDig() {
    // If the mine is gone, the task succeeds with whatever is already in the bag, so the miner is
    // not left waiting for a dig that cannot happen.
    Entities::Mine* mine = MyMine();
    if (!mine) {
        diggingTask_.Succeed();
        return;
    }
    // The last dig takes only what remains: 30 gold left at 50 per dig gives 30.
    int32_t take = std::min(mine->GetCurrentGold(), goldsEachDig_);
    if (take > 0) {
        mine->TakeGold(take);
        currentGolds_ = AddClamped(currentGolds_, take);
    }
    // Digging goes on while the bag has room and the mine has gold. With a bag of 100 and 40 per
    // dig the miner holds 40, 80, then 120, which is cut to 100 and ends the task.
    if (currentGolds_ < bagGolds_ && !mine->IsEmptyOfGold()) return;
    currentGolds_ = std::clamp(currentGolds_, 0, bagGolds_);
    // An empty mine is released before the task succeeds, so the next search asks for another. A
    // mine with gold left is kept, and the miner walks back to it after delivering.
    if (mine->IsEmptyOfGold()) ReleaseMyMine();
    diggingTask_.Succeed();
}

// The walk is ordered only when state_ changes to BringGoldBack; later ticks just renew the
// handle. FoundBase completes the task, at once if the miner is already behind the base.
Status Mining::BringGoldBackToStore(TaskContext& task) {
    moveBackTask_ = task.Handle();
    if (HoldsForFight()) return Status::Running;
    if (state_ == MiningState::Beaten) return Status::Failure;
    if (state_ != MiningState::BringGoldBack) {
        state_ = MiningState::BringGoldBack;
        PlayLoop(ActionAnimation::GoBack);
        auto* miner = Miner();
        if (miner && miner->IsBehindBase())
            FoundBase();
        else
            WalkHome();
    }
    return Status::Running;
}

void Mining::WalkHome() {
    if (auto* move = GetMove()) move->MoveBackHome();
}

// Carried gold is delivered however the miner came home, for instance on a retreat, but the task
// is completed only if bringing gold back was what it was doing.
void Mining::FoundBase() {
    Deliver();
    if (state_ == MiningState::BringGoldBack) moveBackTask_.Succeed();
}

void Mining::Deliver() {
    IBattleServices::Current().PlaySound(Manager::Audio::DropGold, transform());
    // The amount is copied and the bag emptied before any gold is spawned, so a further arrival
    // cannot deliver the same gold twice. An empty bag spawns nothing.
    int32_t golds = currentGolds_;
    currentGolds_ = 0;
    if (golds > 0) {
        auto* hub = EntityManager();
        if (auto* gold = hub ? hub->GoldManager() : nullptr) {
            auto* faction = Faction();
            gold->Spawn(faction ? faction->Faction() : FactionType::Unknown, golds);
        }
    }
    if (auto* miner = Miner()) miner->ShowGoldSpawn(golds);
}

// Ends the gold tasks but keeps the mine and state_; StopAllTask is the one that also gives up the
// mine. A miner changed to a soldier is left alone.
bool Mining::StopCurrentAction() {
    if (isChangedToSoldier_) return true;
    // For a beaten miner this call only clears the beaten mark; its handles and movement stay
    // untouched until the next call.
    if (fightState_ == FightingState::Beaten) {
        fightState_ = FightingState::Idle;
        return true;
    }
    // The handles are emptied after being completed, so a late FoundMine, dig or FoundBase has no
    // old task left to finish.
    lookForTask_.Succeed();
    diggingTask_.Succeed();
    moveBackTask_.Succeed();
    lookForTask_ = {};
    diggingTask_ = {};
    moveBackTask_ = {};
    walkingToMine_ = false;
    if (auto* move = GetMove()) move->Stop();
    return true;
}

// ---- commands ----

Status Mining::Retreat() {
    // Returns Success at once while the walk home goes on by itself. Leaving the Digging state
    // also stops the dig progress, and rage is dropped unless the miner has become a soldier.
    state_ = MiningState::Retreat;
    if (isRage_ && !isChangedToSoldier_) isRage_ = false;
    auto* faction = Faction();
    if (!faction || !faction->InRearArea()) {
        PlayLoop(ActionAnimation::GoBack);
        WalkHome();
    }
    return Status::Success;
}

bool Mining::IsRetreat() {
    // Asking for this command also forgets the attack lane, so the next Attack draws a new one.
    // IsDefense and a successful FindNearestEnemy do the same.
    hadY_ = false;
    return state_ == MiningState::Retreat;
}

Status Mining::MoveToDefensePosition(TaskContext& task) {
    moveToDefenseTask_ = task.Handle();
    if (task.IsInspected()) task.SetDebugText(fmt::format("FightState = {}", FightName(fightState_)));
    // The walk is ordered on the first tick only; later ticks just renew the handle that
    // OnArrivedAtDefense completes.
    if (!task.IsFirstTick()) return Status::Running;
    fightState_ = FightingState::Defense;
    if (auto* faction = Faction()) faction->SetInRearArea(false);
    PlayLoop(ActionAnimation::GoOut);
    auto* miner = Miner();
    auto* move = GetMove();
    if (!miner || !move) return Status::Running;
    Host::Ref<Mining> self(this);
    move->MoveToDestination(
        miner->DefensePosition,
        [self] {
            if (auto* m = self.Get()) m->OnArrivedAtDefense();
        },
        1, false);
    return Status::Running;
}

void Mining::OnArrivedAtDefense() {
    auto* move = GetMove();
    auto* miner = Miner();
    if (move) {
        move->Stop();
        move->FaceToEnemy();
    }
    PlayIdle();
    // If the miner is still off its slot by the threshold or more, it walks again with this same
    // handler on arrival, and so follows a slot that keeps moving. A special miner stays where it
    // stopped.
    if (move && miner && !miner->IsSpecial &&
        DistanceXY::DistancePower2(transform()->localPosition(), miner->DefensePosition) >= 0.04f) {
        // The formation moved the slot meanwhile.
        PlayLoop(ActionAnimation::GoOut);
        Host::Ref<Mining> self(this);
        move->MoveToDestination(
            miner->DefensePosition,
            [self] {
                if (auto* m = self.Get()) m->OnArrivedAtDefense();
            },
            1, false);
    }
    // The task succeeds on the first arrival, even when a correcting walk has just been started.
    moveToDefenseTask_.Succeed();
}

Status Mining::StopMovingToDefense() {
    if (auto* move = GetMove()) move->Stop();
    PlayIdle();
    moveToDefenseTask_.Succeed();
    moveToDefenseTask_ = {};
    return Status::Success;
}

bool Mining::IsDefense(TaskContext& task) {
    if (task.IsInspected()) task.SetDebugText(fmt::format("FightState = {}", FightName(fightState_)));
    hadY_ = false;
    return fightState_ == FightingState::Defense;
}

Status Mining::Attack(TaskContext& task) {
    auto* entity = Entity();
    // A special miner does not march; staying Running keeps the tree at this task, and fightState_
    // is left as it was.
    if (entity && entity->IsSpecial) return Status::Running;
    fightState_ = FightingState::Attack;
    if (task.IsInspected()) task.SetDebugText(fmt::format("FightingStage = {}", FightName(fightState_)));
    if (auto* faction = Faction()) faction->SetInEnemyArea(false);
    // Once ReachEnemyBase has set the flag, the task still succeeds but gives no further marching
    // order.
    if (isReachEnemyBase_) return Status::Success;
    PlayLoop(ActionAnimation::GoOut);
    auto* move = GetMove();
    if (!move) return Status::Success;
    // The lane is drawn once and kept while hadY_ is set. Drawing it on each call would send the
    // miner up and down as the tree repeats the task.
    if (!isPvp_ && IsAttackRandomY) {
        if (!hadY_) {
            attackY_ = Host::Random::Default().Range(0.0f, 4.0f);
            hadY_ = true;
        }
        move->MoveToEnemy(attackY_);
    } else {
        move->MoveToEnemy();
    }
    return Status::Success;
}

// ---- fighting ----

DamageReceiver* Mining::ReceiverOf(Entities::Entity* target) const {
    return target ? target->GetComponent<DamageReceiver>() : nullptr;
}

// A target behind the base cannot be fought, even if alive. Null is accepted and gives false.
bool Mining::TargetUsable(Entities::Entity* target) const {
    return target && target->IsAlive() && !target->isBehindBase();
}

bool Mining::FindNearestEnemy() {
    auto* hub = EntityManager();
    Manager::IFactionManager* others = nullptr;
    // Each side searches the other side's manager: an ally looks among the enemies, and the other
    // side among the allies.
    if (hub) others = IsAllySide() ? hub->EnemyManager() : hub->AllyManager();
    auto* dealer = Dealer();
    Entities::Entity* target =
        others && dealer ? others->GetNearestEnemyInRange(transform()->localPosition(), dealer->Range())
                         : nullptr;
    if (!target) {
        // With nobody in range, rage ends and HoldsForFight lets the gold cycle resume; a soldier
        // stays ready to fight. enemy_ keeps its old value on this path.
        if (!isChangedToSoldier_ && minerAttack_) isRage_ = false;
        return false;
    }
    enemy_ = target;
    hadY_ = false;
    return true;
}

// Walks to the chosen enemy. The task ends through StartToFight, reached by arrival or by
// collision, or fails when the target or the dealer is no longer usable, which is checked again on
// each tick.
Status Mining::PrepareToFight(TaskContext& task) {
    prepareFightTask_ = task.Handle();
    fightState_ = FightingState::Prepair;
    // A raging miner does not chase into the enemy area: its rage ends there. One that has changed
    // to a soldier carries on.
    if (isRage_ && !isChangedToSoldier_ && IsInEnemyArea()) {
        isRage_ = false;
        return Status::Running;
    }
    Entities::Entity* enemy = Enemy();
    auto* dealer = Dealer();
    if (!TargetUsable(enemy) || !dealer || !dealer->IsAlive()) {
        fightState_ = FightingState::Idle;
        return Status::Failure;
    }
    if (!task.IsFirstTick()) return Status::Running;
    PlayLoop(ActionAnimation::GoOut);
    Host::Vector3 there = enemy->transform()->localPosition();
    // Close enough already, so the fight starts without a walk and without registering a match
    // first.
    if (DistanceXY::DistancePower2(transform()->localPosition(), there) <= 2) {
        StartToFight();
        return Status::Success;
    }
    if (auto* move = GetMove()) {
        Host::Ref<Mining> self(this);
        // The destination is where the enemy stood on the first tick. A collision may start the
        // fight before the arrival, so the callback acts only while the state is still Prepair;
        // otherwise the fight would be started twice.
        move->MoveToDestination(
            there,
            [self] {
                auto* m = self.Get();
                if (m && m->fightState_ == FightingState::Prepair) m->StartToFight();
            },
            1, false);
    }
    if (auto* hub = EntityManager())
        if (auto* prepair = hub->PrepairManager()) prepair->AddNewMatch(ReceiverOf(enemy), dealer);
    return Status::Running;
}

void Mining::StartToFight() {
    Entities::Entity* enemy = Enemy();
    auto* dealer = Dealer();
    auto* move = GetMove();
    if (TargetUsable(enemy)) {
        Host::Vector3 there = enemy->transform()->localPosition();
        // The dealer's distance is at least 2: a measured value of 0.5 is raised to 2, while 3
        // stays 3.
        if (dealer)
            dealer->SetDistanceFromDealer(
                std::max(2.0f, DistanceXY::DistancePower2(transform()->localPosition(), there)));
        if (auto* hub = EntityManager())
            if (auto* prepair = hub->PrepairManager()) prepair->RemoveMatch(ReceiverOf(enemy), dealer);
        fightState_ = FightingState::Fight;
        if (move) move->FaceToPoint(there);
    } else {
        // The target was lost on the way. The preparation still succeeds below, and Fight then
        // finds no usable target and fails.
        fightState_ = FightingState::Idle;
        if (move) move->FaceToEnemy();
    }
    prepareFightTask_.Succeed();
    prepareFightTask_ = {};
    if (move) move->Stop();
    PlayIdle();
}

void Mining::StartToFightByCollision(Entities::Entity* enemy) {
    // A contact counts only while the miner is walking to a fight; during mining, marching or an
    // ongoing fight it is ignored.
    if (fightState_ != FightingState::Prepair) return;
    // The match with the old target has to be removed before enemy_ is replaced, because
    // StartToFight removes only the match of the new one.
    if (auto* hub = EntityManager())
        if (auto* prepair = hub->PrepairManager()) prepair->RemoveMatch(ReceiverOf(Enemy()), Dealer());
    enemy_ = enemy;
    StartToFight();
}

Status Mining::Fight() {
    Entities::Entity* enemy = Enemy();
    auto* dealer = Dealer();
    auto* shootable = GetShootable();
    if (!TargetUsable(enemy) || !dealer || !dealer->IsAlive()) {
        fightState_ = FightingState::Idle;
        return Status::Failure;
    }
    // Returns Success as soon as the weapon is told to begin; the blows themselves come through
    // OnShoot. Failure leaves the fight state at Idle, so IsFight turns false.
    fightState_ = FightingState::Fight;
    if (auto* hub = EntityManager())
        if (auto* fights = hub->FightManager()) fights->AddNewMatch(ReceiverOf(enemy), dealer);
    if (shootable && shootable->Weapon()) shootable->Weapon()->BeginShoot(enemy);
    return Status::Success;
}

bool Mining::IsFight(TaskContext& task) {
    if (task.IsInspected()) task.SetDebugText(fmt::format("FightState = {}", FightName(fightState_)));
    return fightState_ == FightingState::Fight;
}

void Mining::OnShoot() {
    Entities::Entity* enemy = Enemy();
    auto* shootable = GetShootable();
    // The target died between blows, so the weapon is stopped and the fight closed instead of
    // playing a clip at nobody.
    if (!enemy || !enemy->IsAlive()) {
        if (shootable && shootable->Weapon()) shootable->Weapon()->EndShoot();
        StopFightingImmediately();
        return;
    }
    ActionAnimation clip = ActionAnimation::Attack;
    if (!isPvp_ && IsCombo) {
        clip = ActionAnimation::SlashCombo;
        // The count restarts with each combo clip, so a third hit within the same clip brings it
        // to 3, the value at which OnHit throws the target.
        combo_ = 0;
    }
    Host::Vector3 there = enemy->transform()->localPosition();
    auto* move = GetMove();
    if (move) {
        move->Stop();
        move->FaceToPoint(there);
        // The first blow of a life leaps in; the hit event stops it.
        if (clip == ActionAnimation::Attack && firstAttack_) move->JumpToSlash();
    }
    Host::Ref<Mining> self(this);
    // The clip carries two callbacks: OnHit at its hit event, where damage is dealt, and
    // OnAfterShoot, where a pending stop is carried out.
    if (auto* animation = Animation()) {
        animation->SetAnimation(
            clip, false, 1,
            [self] {
                if (auto* m = self.Get()) m->OnHit();
            },
            [self] {
                if (auto* m = self.Get()) m->OnAfterShoot();
            });
    }
    // The ally side relays the blow with the target's EntityId instead of a pointer, which would
    // mean nothing on another machine.
    if (isPvp_ && IsAllySide())
        if (auto* pvp = Pvp())
            if (auto* theirs = enemy->GetComponent<Manager::IEntityPvp>())
                pvp->SendFightInformation(theirs->EntityId(), clip);
}

void Mining::OnHit() {
    Entities::Entity* enemy = Enemy();
    auto* dealer = Dealer();
    auto* shootable = GetShootable();
    // Time has passed since OnShoot began the clip, so both fighters are checked again; if either
    // has died, the blow does no damage.
    if (!dealer || !dealer->IsAlive() || !IsAlive() || !enemy || !enemy->IsAlive()) return;
    if (firstAttack_)
        if (auto* move = GetMove()) move->Stop();
    dealer->AddReceiver(ReceiverOf(enemy), shootable ? shootable->GetDamage() : 0.0f);
    firstAttack_ = false;
    ++combo_;
    // A count of 3 throws for certain, other hits by a random draw. Throwing happens only offline
    // and only with IsBeatenThrown set.
    bool throwIt = combo_ == 3 || Host::Random::Default().Range(0, 4) == 1;
    if (!throwIt || isPvp_ || !IsBeatenThrown) return;
    // The blow may have ended the target's life (and its object may be going): look again.
    enemy = Enemy();
    if (!enemy || !enemy->IsAlive()) return;
    if (auto* miner = dynamic_cast<Entities::Miner*>(enemy))
        miner->ThrowMe();
    else if (auto* soldier = dynamic_cast<Entities::Soldier*>(enemy); soldier && !soldier->IsRome)
        soldier->ThrowMe(transform()->localPosition());
}

// Ends the fight only when willStopFighting_ is set, so a stop asked for in mid-swing can wait for
// the clip to finish. The flag is cleared first, and a second call then does nothing more.
void Mining::OnAfterShoot() {
    if (!isPvp_ && isChangeTarget) StopFighting();
    if (!willStopFighting_) return;
    willStopFighting_ = false;
    prepareFightTask_.Fail();
    prepareFightTask_ = {};
    if (auto* shootable = GetShootable(); shootable && shootable->Weapon()) shootable->Weapon()->EndShoot();
    Entities::Entity* enemy = Enemy();
    if (enemy && enemy->IsAlive())
        if (auto* hub = EntityManager())
            if (auto* prepair = hub->PrepairManager()) prepair->RemoveMatch(ReceiverOf(enemy), Dealer());
    enemy_.Reset();
    // The beaten mark is kept, because StopCurrentAction and StopBattleAction look for it and
    // clear it themselves.
    if (fightState_ != FightingState::Beaten) fightState_ = FightingState::Idle;
}

// Runs the end-of-blow clean-up now instead of waiting for the clip. Online, the ally side also
// tells the other player.
void Mining::StopFightingImmediately() {
    StopFighting();
    OnAfterShoot();
    if (isPvp_ && IsAllySide())
        if (auto* pvp = Pvp()) pvp->SendStopFighting();
}

bool Mining::StopBattleAction() {
    // As in StopCurrentAction, a beaten miner only loses its mark on this call and nothing else is
    // stopped.
    if (fightState_ == FightingState::Beaten) {
        fightState_ = FightingState::Idle;
        return true;
    }
    StopFightingImmediately();
    // An unfinished preparation fails while the walk to the defense slot succeeds; both handles
    // are then emptied so that late arrivals cannot complete them.
    prepareFightTask_.Fail();
    prepareFightTask_ = {};
    moveToDefenseTask_.Succeed();
    moveToDefenseTask_ = {};
    return true;
}

bool Mining::IsInEnemyArea() {
    auto* faction = Faction();
    auto* hub = EntityManager();
    Host::Transform* centre = hub ? hub->CenterPoint() : nullptr;
    if (!faction) return false;
    if (centre) {
        float c = centre->localPosition().x;
        float x = transform()->localPosition().x;
        bool ally = faction->Faction() == FactionType::Ally;
        bool seat2 = isPvp_ && playerId_ == Manager::PlayerID::PLAYER2;
        // With the centre at 0, an ally is in the enemy area at x = 5 and out of it at x = -5; for
        // an ally in seat 2 the two are swapped. Between -4 and 4 the last answer stands, so it
        // does not flicker at the border. Without a centre point the stored answer is returned.
        if (x >= c + 4)
            faction->SetInEnemyArea(ally && !seat2);
        else if (x <= c - 4)
            faction->SetInEnemyArea(!ally || seat2);
    }
    return faction->InEnemyArea();
}

// ---- base and rear-area events ----

void Mining::StopAllTask() {
    ReleaseMyMine();
    StopCurrentAction();
    StopFightingImmediately();
    prepareFightTask_.Fail();
    prepareFightTask_ = {};
    hadY_ = false;
    auto* faction = Faction();
    // StopCurrentAction may have halted the walk home, so a retreat that has not reached the rear
    // area is set going again.
    if (state_ == MiningState::Retreat && !(faction && faction->InRearArea())) {
        PlayLoop(ActionAnimation::GoBack);
        WalkHome();
    }
}

void Mining::ReachEnemyBase() {
    // Set before the fight is stopped, and read by Attack, which from then on gives no marching
    // orders.
    isReachEnemyBase_ = true;
    StopFightingImmediately();
    prepareFightTask_.Fail();
    prepareFightTask_ = {};
    PlayIdle();
    if (auto* move = GetMove()) {
        move->Stop();
        move->FaceToHome();
    }
}

void Mining::ReachRearArea() {
    StopAllTask();
    // Comes last, because StopAllTask may itself start an idle or walking clip.
    if (auto* animation = Animation()) animation->StopAnimation();
}

void Mining::RetreatByPassTheBase() {
    auto* faction = Faction();
    // The rear-area flag is set even when there is no hub to report to; the callback runs after it
    // and so sees the new value.
    if (faction) faction->SetInRearArea(true);
    auto* hub = EntityManager();
    if (!hub) return;
    const auto& callback = hub->LevelCallback().ByPassTheBaseWhenRetreat;
    if (callback) callback(Entity(), faction ? faction->Faction() : FactionType::Unknown);
}

void Mining::LeavingRearArea() {
    if (auto* faction = Faction()) faction->SetInRearArea(false);
}

void Mining::SetBehindTheBase() {
    auto* faction = Faction();
    auto* miner = Miner();
    if (!miner) miner = GetComponent<Entities::Miner>();
    if (faction && miner) faction->SetIsBehindTheBase(miner->IsBehindBase());
}

// ---- switches and the online relay ----

void Mining::SetRage(bool flag) {
    // With the switch off the call changes nothing, whichever way the flag goes.
    if (minerAttack_) isRage_ = flag;
}

void Mining::SetIsChangedToSoldier(bool flag) {
    // Becoming a soldier also sets rage, without asking for the miner_attack switch. Clearing the
    // flag leaves rage as it is.
    if (!minerChangeToSoldier_) return;
    isChangedToSoldier_ = flag;
    if (flag) isRage_ = true;
}

void Mining::UpdateAnimation(ActionAnimation actionAnimation) {
    // Plays a relayed clip on a miner of the other side; an ally's clips come from its own tasks,
    // so the call is ignored there. Values outside the known range are dropped.
    if (IsAllySide()) return;
    auto value = static_cast<int32_t>(actionAnimation);
    if (value < 0 || value > kLastActionAnimation) return;
    auto* animation = Animation();
    if (!animation) return;
    // Idle and walking loops are forced, while digging and attack clips restart at this miner's
    // own dig speed. Other clips, such as SlashCombo, are ignored.
    switch (actionAnimation) {
        case ActionAnimation::Idle:
        case ActionAnimation::GoBack:
        case ActionAnimation::GoOut:
            animation->SetAnimationForce(actionAnimation, true);
            break;
        case ActionAnimation::Working:
        case ActionAnimation::Working1:
        case ActionAnimation::Attack:
            animation->StopAnimation();
            animation->SetAnimation(actionAnimation, true, skillDig_ * booseterDig_);
            break;
        default:
            break;
    }
}

HOST_REGISTER_COMPONENT(Mining, "Mining");
HOST_REGISTER_TASKS(Mining, "Mining");

}  // namespace Engine::Components
