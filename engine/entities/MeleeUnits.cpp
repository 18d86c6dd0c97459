/*
 * Drives the close-combat units from weapon reload to landed blow. A reload calls the unit's
 * OnShoot, which takes a target, picks a clip and starts it; the clip's hit callback deals the
 * damage and its end callback runs OnAfterShoot. Giant and Boss strike an area, so they keep each
 * swing's clip and target in slots until the hit and set the blow's radius just before using it.
 * In PvP some units also send their choice to the peer, and FightFromInformation replays a
 * received blow. Callbacks hold units by handle, because a clip, timer or weapon may outlast its
 * unit.
 */
#include "engine/entities/MeleeUnits.h"

#include <cmath>
#include <memory>

#include "engine/components/DamageReceiver.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/components/SpineAnimation.h"
#include "engine/entities/UnitCheck.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IFactionManager.h"
#include "engine/strategy/reloader/AutoReloader.h"
#include "engine/strategy/weapon/Weapons.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"

namespace Engine::Entities {

using Components::ActionAnimation;
using Components::DamageReceiver;
using Manager::Audio;

namespace {

// The melee weapon every close-combat type builds: an automatic reloader of the attack speed
// whose reload calls `onShoot`.
template <typename T>
void SetupMelee(T& unit) {
    // A unit without a shootable gets no weapon here, so no reload ever calls its OnShoot through
    // this path.
    auto* s = unit.shootable();
    if (!s) return;
    auto weapon = std::make_shared<Strategy::Weapon::MeleeWeapon>(
        Strategy::Weapon::WeaponType::Melee, std::make_shared<Strategy::Reloader::AutoReloader>(s->Speed()), s);
    Host::Ref<T> self(&unit);
    // The function passed to the handler is left unused: these units end an attack through
    // OnAfterShoot, called from the clip.
    weapon->SetOnShoot([self](std::function<void()>) {
        if (auto* u = self.Get()) u->OnShoot();
    });
    s->SetWeapon(std::move(weapon));
}

// A member call bound to the unit by its handle alone, small enough to live inside the function.
template <auto Method, typename T>
std::function<void()> Call(T* unit) {
    // The method is a template argument, so the handle is the only thing captured. A call after
    // the unit is gone does nothing.
    Host::Ref<T> self(unit);
    return [self] {
        if (auto* u = self.Get()) (u->*Method)();
    };
}

void PlaySound(Audio audio, Entity* at) {
    if (at) Manager::IBattleServices::Current().PlaySound(audio, at->Type(), at->transform());
}

// The dust of a heavy blow: its marker object shows for a moment (the skeleton's clip draws the
// dust itself; the marker's offset is where the blow lands).
void PlayEffect(Soldier& unit, Host::Transform* effect) {
    // The marker is held by handle because it may be destroyed before the 0.4 seconds are over.
    if (!effect) return;
    Host::Ref<Host::GameObject> go(effect->gameObject());
    go->SetActive(true);
    Host::Tweens::DelayedCall(0.4f, [go] {
        if (auto* g = go.Get()) g->SetActive(false);
    }).SetTarget(Host::Ref<Host::Object>(&unit));
}

// The point of a heavy blow: the unit's position plus its effect's offset, mirrored when it faces
// back; the unit's own position without an effect.
Host::Vector3 EffectPoint(const Soldier& unit, Host::Transform* effect) {
    // With the unit at x = 10 and an offset of 1.5, the blow lands at 11.5 facing forward and at
    // 8.5 facing back. A unit without a Move counts as facing forward.
    Host::Vector3 p = unit.LocalPosition();
    if (!effect) return p;
    Host::Vector3 offset = effect->localPosition();
    auto* move = unit.Move();
    bool forward = !move || move->IsFaceToForward();
    return forward ? p + offset : p - offset;
}

// The list is emptied when there is no other side, so callers never loop over receivers left from
// an earlier query.
void TargetsAt(const Soldier& unit, Host::Vector3 point, float radius, std::vector<DamageReceiver*>& out) {
    if (auto* others = unit.OtherSide())
        others->GetEnemiesInRange(point, radius, out);
    else
        out.clear();
}

// Index 3 and every index outside 1 to 5 give Attack1, so a wrong index still plays a blow.
ActionAnimation ClipOfIndex(int index) {
    switch (index) {
        case 1: return ActionAnimation::Attack1_1;
        case 2: return ActionAnimation::Attack1_2;
        case 3: return ActionAnimation::Attack1;
        case 4: return ActionAnimation::Attack2;
        case 5: return ActionAnimation::Attack3;
        default: return ActionAnimation::Attack1;
    }
}

}  // namespace

// ================================================================ Sword

void Sword::CheckTemplate(UnitCheck& check) const {
    // The Strike list holds exactly the clips ChooseAttack can return; a new attack clip has to be
    // added in both places.
    CheckUnitParts(check);
    check.Clip(ActionAnimation::Run).Clip(ActionAnimation::Defense_run1).Clip(ActionAnimation::Defense_run2);
    for (auto clip : {ActionAnimation::SlashCombo, ActionAnimation::Jump_slash, ActionAnimation::Attack,
                      ActionAnimation::Slash, ActionAnimation::Stab})
        check.Strike(clip);
}

void Sword::SetupWeapon() { SetupMelee(*this); }

ActionAnimation Sword::ChooseAttack() {
    // The combo is tested before the opening attack, so a full combo wins over it. Resetting the
    // count here makes the next combo start from zero.
    if (!IsPvP() && IsCombo() && !IsJapan && !IsMongolia) {
        combo = 0;
        return ActionAnimation::SlashCombo;
    }
    int r = Host::Random::Default().Range(0, 3);
    // The flag is only read here, unlike in Minotaur::ChooseAttack; it is passed on to CountedBlow
    // when the blow lands.
    if (isFirstAttack) {
        if (IsJapan) return ActionAnimation::SlashCombo;
        if (IsMongolia) return ActionAnimation::Attack;
        return ActionAnimation::Jump_slash;
    }
    if (IsMongolia) return ActionAnimation::Attack;
    // Only 0 out of the values 0, 1 and 2 gives Stab, so Slash comes about twice as often.
    return r == 0 ? ActionAnimation::Stab : ActionAnimation::Slash;
}

void Sword::OnShoot() {
    Entity* enemy = TargetOrStop();
    if (!enemy) return;
    ActionAnimation clip = ChooseAttack();
    Swing(enemy, clip, clip == ActionAnimation::Jump_slash, Call<&Sword::TakeDamageMelee>(this),
          Call<&Sword::OnAfterShoot>(this));
}

void Sword::TakeDamageMelee() { CountedBlow(isFirstAttack, combo); }

// The opening attack needs a different approach, because it may be a leap that starts before the
// usual fighting distance.
void Sword::PrepareToFight() {
    if (isFirstAttack)
        PrepareToFirstFight();
    else
        Soldier::PrepareToFight();
}

void Sword::PrepareToFirstFight() {
    WalkUpToLeap();
}

void Sword::FightFromInformation(Entity* enemy, ActionAnimation animation) {
    BlowFromInformation(enemy, animation);
}

void Sword::AnimationMove() { PlayLooped(ActionAnimation::Run); }

void Sword::AnimationMoveSlowly() {
    if (CanUpdate()) PlayLooped(ActionAnimation::Run);
}

// The clip depends on whether the unit stands in the front row, so it must be chosen again when
// IsAtFront changes.
void Sword::AnimationMoveDefense() {
    PlayLooped(IsAtFront ? ActionAnimation::Defense_run1 : ActionAnimation::Defense_run2);
}

// ================================================================ Spear

void Spear::CheckTemplate(UnitCheck& check) const {
    CheckUnitParts(check);
    check.Clip(ActionAnimation::Run).Clip(ActionAnimation::Defense_run1).Clip(ActionAnimation::Defense_run2);
    // Defend is checked as a plain clip, not as a strike, because it deals no blow.
    check.Clip(ActionAnimation::Defend);
    for (auto clip : {ActionAnimation::Stab, ActionAnimation::Stab2, ActionAnimation::Attack, ActionAnimation::Charge_Attack})
        check.Strike(clip);
}

// The base Init runs first, then the receiver is told to call DefenseDamage on a blocked hit.
void Spear::Init() {
    Soldier::Init();
    if (auto* r = receiver()) r->SetOnDefense(Call<&Spear::DefenseDamage>(this));
}

void Spear::SetupWeapon() { SetupMelee(*this); }

// The sound is heard even when the unit cannot update. The peer is told of the block only if the
// clip really started, so it does not show one that was not seen here.
void Spear::DefenseDamage() {
    Manager::IBattleServices::Current().PlaySound(Audio::Defense, transform());
    if (!CanUpdate()) return;
    TryToShowBlockUI();
    if (PlayOnce(ActionAnimation::Defend, {}, {})) SendAnimation(ActionAnimation::Defend);
}

ActionAnimation Spear::ChooseAttack() {
    int r = Host::Random::Default().Range(0, 2);
    if (IsMongolia) return r == 1 ? ActionAnimation::Charge_Attack : ActionAnimation::Attack;
    return r == 1 ? ActionAnimation::Stab2 : ActionAnimation::Stab;
}

void Spear::OnShoot() {
    if (!CanUpdate()) return;
    Entity* enemy = TargetOrStop();
    if (!enemy) return;
    ActionAnimation clip = ChooseAttack();
    // Movement stops before the clip starts, so the spear does not slide forward while it thrusts.
    if (auto* m = Move()) m->StopMoving();
    PlayOnce(clip, Call<&Spear::TakeDamageMelee>(this), Call<&Spear::OnAfterShoot>(this));
    if (IsPvP()) SendFightInformation(EntityIdOf(enemy), clip);
}

// The enemy and the damage are read when the thrust lands, not when it starts, so a target changed
// during the clip takes the blow. The sound comes before the enemy check, so a thrust at a fallen
// enemy is still heard.
void Spear::TakeDamageMelee() {
    auto* d = dealer();
    if (!d || !IsAlive()) return;
    PlaySound(Audio::Attack, this);
    Entity* enemy = Enemy();
    if (!enemy || !enemy->IsAlive()) return;
    auto* s = shootable();
    d->AddReceiver(ReceiverOf(enemy), s ? s->GetDamage() : 0);
}

void Spear::UpdateAnimation(ActionAnimation animation) {
    if (animation == ActionAnimation::Defend) {
        // The block is forced over whatever is playing, while other clips go through the base
        // class's handling.
        if (auto* a = spineAnimation()) a->SetAnimationForce(animation, false);
        return;
    }
    Soldier::UpdateAnimation(animation);
}

// SetEnemy comes first because EnemyAlive is meant to test the received target. An Ally unit only
// ends its shot and stops fighting; for the other side the clip is played with an empty hit
// callback, so no damage is dealt from here.
void Spear::FightFromInformation(Entity* enemy, ActionAnimation animation) {
    SetEnemy(enemy);
    if (IsAlly()) {
        EndShoot();
        StopFightingImmediately();
        return;
    }
    if (!EnemyAlive()) return;
    PlayOnce(animation, {}, Call<&Spear::OnAfterShoot>(this));
}

void Spear::AnimationMove() {
    if (CanUpdate()) PlayLooped(ActionAnimation::Run);
}

void Spear::AnimationMoveSlowly() {
    if (CanUpdate()) PlayLooped(ActionAnimation::Run);
}

void Spear::AnimationMoveDefense() {
    PlayLooped(IsAtFront ? ActionAnimation::Defense_run1 : ActionAnimation::Defense_run2);
}

// ================================================================ Giant

void Giant::CheckTemplate(UnitCheck& check) const {
    CheckUnitParts(check);
    // The effect marker is required because HeavyBlowPoint takes the blow's centre from it;
    // without one the centre would be the giant's own position.
    check.Clip(ActionAnimation::Walk).Clip(ActionAnimation::Run).Field(attackEffect() != nullptr, "attackEffect");
    for (auto clip : {ActionAnimation::Attack1, ActionAnimation::Attack2, ActionAnimation::Attack1_1,
                      ActionAnimation::Attack1_2})
        check.Strike(clip);
}

void Giant::Reflect(Host::Fields<Giant>& f) {
    ReflectSoldier(f);
    f.Field("attackEffect", &Giant::attackEffect_);
}

void Giant::SetupWeapon() { SetupMelee(*this); }

// Picks by horizontal distance alone; the second coordinate is ignored. For a giant at x = 10, a
// target at 10.5 gives Attack1_1, one at 11.5 gives Attack1_2 (Attack1_1 for egypt), and one at 13
// keeps the default clip.
ActionAnimation Giant::ChooseActionAnimation(float x, float, ActionAnimation defaultClip) const {
    float dx = std::fabs(LocalPosition().x - x);
    if (dx < 1) return ActionAnimation::Attack1_1;
    if (dx < 2) return IsEgypt ? ActionAnimation::Attack1_1 : ActionAnimation::Attack1_2;
    return defaultClip;
}

void Giant::OnShoot() {
    // In PvP only the Ally side's giants choose their blows here; the others show what
    // FightFromInformation receives.
    if (IsPvP() && !IsAlly()) return;
    Entity* enemy = TargetOrStop();
    if (!enemy) return;
    int r = Host::Random::Default().Range(0, 2);
    // The position is taken at the start of the swing, so a close blow lands where the enemy stood
    // then, even if it has moved since.
    Host::Vector3 target = enemy->transform()->localPosition();
    ActionAnimation defaultClip = r == 1 ? ActionAnimation::Attack2 : ActionAnimation::Attack1;
    ActionAnimation clip = ChooseActionAnimation(target.x, target.y, defaultClip);
    Host::Ref<Giant> self(this);
    // The slot is filled before PlayOnce so that the hit callback finds its data whenever it runs.
    // Capturing only the handle and a one-byte index keeps that callback small.
    uint8_t slot = swings_.Fill({clip, target});
    bool started = PlayOnce(
        clip,
        [self, slot] {
            if (auto* g = self.Get()) {
                SwingSlots::Swing swing = g->swings_[slot];
                g->ShowAttackEffect(swing.clip);
                g->TakeDamageMelee(swing.clip, swing.target);
            }
        },
        Call<&Giant::OnAfterShoot>(this));
    // A clip that did not start dropped its callback: the playing clip's swing stays current.
    if (started) swings_.Started(slot);
    // The default clip is sent, not the chosen one, because the receiver runs
    // ChooseActionAnimation again with the distance it sees itself.
    if (IsPvP()) SendFightInformation(EntityIdOf(enemy), defaultClip);
}

// Has to run before TakeDamageMelee: the range set here is both the radius of the blow and the
// sign of its kind, since a value of 2 or more moves the centre to the effect's point.
void Giant::ShowAttackEffect(ActionAnimation clip) {
    if (clip == ActionAnimation::Attack1_1 || clip == ActionAnimation::Attack1_2) {
        currentRange_ = 1;
        return;
    }
    PlayEffect(*this, attackEffect());
    currentRange_ = 2.5f;
}

Host::Vector3 Giant::HeavyBlowPoint() const { return EffectPoint(*this, attackEffect()); }

void Giant::TakeDamageMelee(ActionAnimation clip, Host::Vector3 target) {
    // After a close clip the range is 1 and the centre is the stored target; after Attack1 or
    // Attack2 it is 2.5 and the centre is HeavyBlowPoint.
    Host::Vector3 point = currentRange_ >= 2 ? HeavyBlowPoint() : target;
    auto* d = dealer();
    if (!d || !IsAlive()) return;
    PlaySound(Audio::Attack, this);
    Manager::ReceiverList list;  // its own buffer: the kills below may run code that queries again
    std::vector<DamageReceiver*>& receivers = list.items();
    TargetsAt(*this, point, currentRange_, receivers);
    auto* s = shootable();
    // Damage is dealt before the reactions, so the loop can skip units this blow has killed.
    // Without a shootable the damage is 0 but the survivors still react.
    d->AddReceivers(receivers, s ? s->GetDamage() : 0);
    for (DamageReceiver* r : receivers) {
        Entity* e = r ? r->Entity() : nullptr;
        // A unit the blow killed lies where it fell.
        if (!e || !e->IsAlive()) continue;
        if (auto* soldier = dynamic_cast<Soldier*>(e)) {
            // Only the closest blow, Attack1_1, can throw a soldier; the other clips just knock it
            // down.
            if (clip == ActionAnimation::Attack1_1)
                ThrowEnemy(soldier);
            else
                soldier->AnimationFall();
        } else if (e->Type() == EntityType::Statue) {
            Manager::IBattleServices::Current().PlaySound(Audio::HitStatueByGiant, e->transform());
        }
    }
}

// The throw is decided by the giant's own IsBeatenThrown and never happens in PvP. ThrowMe is
// given the giant's position as the origin of the push.
void Giant::ThrowEnemy(Soldier* soldier) {
    if (!soldier) return;
    if (IsPvP() || !IsBeatenThrown())
        soldier->AnimationFall();
    else
        soldier->ThrowMe(LocalPosition());
}

// Both sides must still be alive, otherwise the task is failed so that the giant does not walk
// towards a dead target.
void Giant::PrepareToFight() {
    if (EnemyAlive() && IsAlive())
        MoveToEnemyForFight(9);
    else
        FailTask();
}

// Shows the blow only: the hit callback runs the effect without TakeDamageMelee, and the empty end
// callback means OnAfterShoot is not called.
void Giant::FightFromInformation(Entity* enemy, ActionAnimation animation) {
    SetEnemy(enemy);
    if (!EnemyAlive()) return;
    Host::Vector3 p = enemy->transform()->localPosition();
    ActionAnimation clip = ChooseActionAnimation(p.x, p.y, animation);
    Host::Ref<Giant> self(this);
    PlayOnce(
        clip,
        [self, clip] {
            if (auto* g = self.Get()) g->ShowAttackEffect(clip);
        },
        {});
}

// Plays a chosen blow without a target, so it shows the effect and ends through OnAfterShoot but
// deals no damage.
void Giant::Attack(int index) {
    ActionAnimation clip = ClipOfIndex(index);
    Host::Ref<Giant> self(this);
    PlayOnce(
        clip,
        [self, clip] {
            if (auto* g = self.Get()) g->ShowAttackEffect(clip);
        },
        Call<&Giant::OnAfterShoot>(this));
}

void Giant::AnimationMove() { PlayLooped(IsMongolia ? ActionAnimation::Run : ActionAnimation::Walk); }
void Giant::AnimationMoveSlowly() { PlayLooped(IsMongolia ? ActionAnimation::Run : ActionAnimation::Walk); }

// ================================================================ Boss

void Boss::CheckTemplate(UnitCheck& check) const {
    CheckUnitParts(check);
    // Both markers are required: footEffect is shown by Attack3, and attackEffect by the other
    // heavy clips and for the blow's centre.
    check.Clip(ActionAnimation::Walk)
        .Field(attackEffect() != nullptr, "attackEffect")
        .Field(footEffect() != nullptr, "footEffect");
    for (auto clip : {ActionAnimation::Attack1, ActionAnimation::Attack2, ActionAnimation::Attack3,
                      ActionAnimation::Attack1_1, ActionAnimation::Attack1_2})
        check.Strike(clip);
}

void Boss::Reflect(Host::Fields<Boss>& f) {
    ReflectSoldier(f);
    f.Field("attackEffect", &Boss::attackEffect_).Field("footEffect", &Boss::footEffect_);
}

void Boss::SetupWeapon() { SetupMelee(*this); }

// Uses the giant's distance steps of 1 and 2 units, but without the exception for egypt.
ActionAnimation Boss::ChooseActionAnimation(float x, float, ActionAnimation defaultClip) const {
    float dx = std::fabs(LocalPosition().x - x);
    if (dx < 1) return ActionAnimation::Attack1_1;
    if (dx < 2) return ActionAnimation::Attack1_2;
    return defaultClip;
}

void Boss::OnShoot() {
    Entity* enemy = TargetOrStop();
    if (!enemy) return;
    int r = Host::Random::Default().Range(0, 2);
    ActionAnimation defaultClip;
    // Shots one to five use Attack1 or Attack2 and the sixth uses Attack3. The counter restarts
    // even if the target is so near that ChooseActionAnimation replaces Attack3 with a close clip.
    // Shots without a target are not counted, as they return earlier.
    if (++numAttack >= 6) {
        numAttack = 0;
        defaultClip = ActionAnimation::Attack3;
    } else {
        defaultClip = r == 1 ? ActionAnimation::Attack2 : ActionAnimation::Attack1;
    }
    Host::Vector3 target = enemy->transform()->localPosition();
    ActionAnimation clip = ChooseActionAnimation(target.x, target.y, defaultClip);
    Host::Ref<Boss> self(this);
    // The swing is stored before the clip starts and marked as started only if it did, so a
    // refused clip does not displace the one still playing.
    uint8_t slot = swings_.Fill({clip, target});
    bool started = PlayOnce(
        clip,
        [self, slot] {
            if (auto* b = self.Get()) {
                SwingSlots::Swing swing = b->swings_[slot];
                b->ShowAttackEffect(swing.clip);
                b->TakeDamageMelee(swing.clip, swing.target);
            }
        },
        Call<&Boss::OnAfterShoot>(this));
    if (started) swings_.Started(slot);
}

// The radius is 1 for close clips, 4 for Attack3 and 2 for the rest. The value 2 still counts as
// heavy, because TakeDamageMelee tests for 2 or more.
void Boss::ShowAttackEffect(ActionAnimation clip) {
    if (clip == ActionAnimation::Attack1_1 || clip == ActionAnimation::Attack1_2) {
        currentRange_ = 1;
    } else if (clip == ActionAnimation::Attack3) {
        PlayEffect(*this, footEffect());
        currentRange_ = 4;
    } else {
        PlayEffect(*this, attackEffect());
        currentRange_ = 2;
    }
}

Host::Vector3 Boss::HeavyBlowPoint() const { return EffectPoint(*this, attackEffect()); }

void Boss::TakeDamageMelee(ActionAnimation clip, Host::Vector3 target) {
    Host::Vector3 point = currentRange_ >= 2 ? HeavyBlowPoint() : target;
    auto* d = dealer();
    if (!d || !IsAlive()) return;
    PlaySound(Audio::Attack, this);
    Manager::ReceiverList list;  // its own buffer: the blows below may run code that queries again
    std::vector<DamageReceiver*>& receivers = list.items();
    TargetsAt(*this, point, currentRange_, receivers);
    // Unlike the giant's, these reactions come before the damage, so a soldier that this very blow
    // kills is first thrown or knocked down.
    for (DamageReceiver* r : receivers) {
        Entity* e = r ? r->Entity() : nullptr;
        if (!e || !e->IsAlive()) continue;
        if (auto* soldier = dynamic_cast<Soldier*>(e)) {
            if (clip == ActionAnimation::Attack1_1)
                ThrowEnemy(soldier);
            else
                soldier->AnimationFall();
        } else if (e->Type() == EntityType::Statue) {
            Manager::IBattleServices::Current().PlaySound(Audio::HitStatueByGiant, e->transform());
        }
    }
    auto* s = shootable();
    d->AddReceivers(receivers, s ? s->GetDamage() : 0);
}

void Boss::ThrowEnemy(Soldier* soldier) {
    if (!soldier) return;
    if (IsPvP() || !IsBeatenThrown())
        soldier->AnimationFall();
    else
        soldier->ThrowMe(LocalPosition());
}

void Boss::PrepareToFight() {
    Entity* enemy = Enemy();
    // Besides being alive, the enemy must not be behind its base, so the boss gives up a target
    // that has withdrawn there.
    if (enemy && enemy->IsAlive() && !enemy->isBehindBase() && IsAlive())
        MoveToEnemyForFight(20);
    else
        FailTask();
}

// Like Giant::Attack, this shows a blow without dealing damage; index 5 gives Attack3 with the
// foot effect.
void Boss::Attack(int index) {
    ActionAnimation clip = ClipOfIndex(index);
    Host::Ref<Boss> self(this);
    PlayOnce(
        clip,
        [self, clip] {
            if (auto* b = self.Get()) b->ShowAttackEffect(clip);
        },
        Call<&Boss::OnAfterShoot>(this));
}

void Boss::AnimationMove() { PlayLooped(ActionAnimation::Walk, false); }
void Boss::AnimationMoveSlowly() { PlayLooped(ActionAnimation::Walk, false); }

// ================================================================ Minotaur

void Minotaur::CheckTemplate(UnitCheck& check) const {
    CheckUnitParts(check);
    check.Clip(ActionAnimation::Run);
    for (auto clip : {ActionAnimation::Attack1, ActionAnimation::Attack2, ActionAnimation::Attack4}) check.Strike(clip);
}

void Minotaur::SetupWeapon() { SetupMelee(*this); }

ActionAnimation Minotaur::ChooseAttack() {
    int r = Host::Random::Default().Range(0, 3);
    // The flag is cleared as soon as the clip is chosen, whether or not it then plays, so Attack4
    // is picked at most once for each time the flag is set.
    if (isFirstAttack) {
        isFirstAttack = false;
        return ActionAnimation::Attack4;
    }
    // Two of the three values give Attack2, so Attack1 is the rarer blow.
    return r != 0 ? ActionAnimation::Attack2 : ActionAnimation::Attack1;
}

void Minotaur::OnShoot() {
    Entity* enemy = TargetOrStop();
    if (!enemy) return;
    ActionAnimation clip = ChooseAttack();
    // The leap is recognised by its clip, because ChooseAttack has already cleared isFirstAttack
    // by this point.
    Swing(enemy, clip, clip == ActionAnimation::Attack4, Call<&Minotaur::TakeDamageMelee>(this),
          Call<&Minotaur::OnAfterShoot>(this));
}

void Minotaur::TakeDamageMelee() { CountedBlow(isFirstAttack, combo); }

// Until the first attack has been chosen, the minotaur approaches for its leap; afterwards it uses
// the ordinary approach.
void Minotaur::PrepareToFight() {
    if (!isFirstAttack) {
        Soldier::PrepareToFight();
        return;
    }
    WalkUpToLeap();
}

void Minotaur::FightFromInformation(Entity* enemy, ActionAnimation animation) {
    BlowFromInformation(enemy, animation);
}

void Minotaur::AnimationMove() { PlayLooped(ActionAnimation::Run); }

void Minotaur::AnimationMoveSlowly() {
    if (CanUpdate()) PlayLooped(ActionAnimation::Run);
}

void Minotaur::AnimationIdle() { PlayLooped(ActionAnimation::Idle); }

HOST_REGISTER_COMPONENT(Sword, "Sword");
HOST_REGISTER_COMPONENT(Spear, "Spear");
HOST_REGISTER_COMPONENT(Giant, "Giant");
HOST_REGISTER_COMPONENT(Boss, "Boss");
HOST_REGISTER_COMPONENT(Minotaur, "Minotaur");

}  // namespace Engine::Entities
