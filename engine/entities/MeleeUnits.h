#pragma once

#include <cstdint>

#include "engine/entities/Soldier.h"

namespace Engine::Entities {

// The close-combat unit types. Each builds a melee weapon (an automatic reloader of its attack
// speed) whose reload calls the type's OnShoot: the type chooses its attack clip and deals its
// blow at the clip's "hit" events, with one damage roll per blow; OnAfterShoot runs at the clip's
// end. Everything else is the Soldier's.

/// The swordsman: jump slash on the first attack, the combo clip, and throws on the third blow
/// counted or by a one-in-four draw.
class Sword : public Soldier {
    ENGINE_SOLDIER(Sword, Soldier)

public:
    void AnimationMove() override;
    void AnimationMoveDefense() override;
    void AnimationMoveSlowly() override;
    void FightFromInformation(Entity* enemy, ActionAnimation animation) override;
    void SetupWeapon() override;
    void CheckTemplate(UnitCheck& check) const override;
    void PrepareToFight() override;

    /// The weapon's shot: chooses and plays the attack clip.
    virtual void OnShoot();
    /// The clip the next attack plays (draws and, for a first jump slash, the jump included).
    ActionAnimation ChooseAttack();
    /// The blow at a hit event.
    void TakeDamageMelee();

    bool isFirstAttack = true;
    int32_t combo = 0;

protected:
    void PrepareToFirstFight();
};

/// The spearman: a shield that blocks with a flash and the Defend clip.
class Spear : public Soldier {
    ENGINE_SOLDIER(Spear, Soldier)

public:
    void Init() override;
    void UpdateAnimation(ActionAnimation animation) override;
    void AnimationMove() override;
    void AnimationMoveDefense() override;
    void AnimationMoveSlowly() override;
    void FightFromInformation(Entity* enemy, ActionAnimation animation) override;
    void SetupWeapon() override;
    void CheckTemplate(UnitCheck& check) const override;

    virtual void OnShoot();
    ActionAnimation ChooseAttack();
    void TakeDamageMelee();
    /// The receiver's defence roll blocked a hit.
    void DefenseDamage();
};

/// The clip and aim of a heavy unit's swing, kept on the unit so the clip's hit callback holds only
/// a handle and a slot number (small enough not to allocate). Two slots: the swing being set up
/// fills the one the playing clip's callback does not read, and becomes current once its clip starts.
class SwingSlots {
public:
    struct Swing {
        Components::ActionAnimation clip = Components::ActionAnimation::None;
        Host::Vector3 target{};
    };
    uint8_t Fill(const Swing& swing) {
        uint8_t k = static_cast<uint8_t>(1 - current_);
        slots_[k] = swing;
        return k;
    }
    void Started(uint8_t k) { current_ = k; }
    Swing operator[](uint8_t k) const { return slots_[k & 1]; }

private:
    Swing slots_[2];
    uint8_t current_ = 0;
};

/// The giant: area blows of radius 1 (close, throwing or knocking down) or 2.5 (at its attack
/// effect's offset, knocking down).
class Giant : public Soldier {
    ENGINE_CLASS(Giant, Soldier)

public:
    static void Reflect(Host::Fields<Giant>& fields);

    void AnimationMove() override;
    void AnimationMoveSlowly() override;
    void FightFromInformation(Entity* enemy, ActionAnimation animation) override;
    void SetupWeapon() override;
    void CheckTemplate(UnitCheck& check) const override;
    void PrepareToFight() override;

    virtual void OnShoot();
    /// The close blows when the target is near in x, else `defaultClip`.
    ActionAnimation ChooseActionAnimation(float x, float y, ActionAnimation defaultClip) const;
    /// Sets the blow's radius and plays the ground effect for the heavy blows.
    void ShowAttackEffect(ActionAnimation clip);
    /// The area blow: one damage roll for every target in the radius, then throws and falls.
    void TakeDamageMelee(ActionAnimation clip, Host::Vector3 target);
    /// A soldier the close blow throws: knocked down instead when throws are off or online.
    void ThrowEnemy(Soldier* soldier);
    /// The inspector's blows: 1 Attack1_1, 2 Attack1_2, 3 Attack1, 4 Attack2, 5 Attack3.
    void Attack(int index);

    float currentRange() const { return currentRange_; }
    Host::Transform* attackEffect() const { return attackEffect_.Get(); }
    /// Where the heavy blow lands for a unit at its current facing.
    Host::Vector3 HeavyBlowPoint() const;

private:
    Host::Ref<Host::Transform> attackEffect_;
    float currentRange_ = 1;
    SwingSlots swings_;
};

/// The boss: the giant's blows with radius 1 or 2, and a stomp of radius 4 every sixth blow; the
/// throws and falls come before the damage.
class Boss : public Soldier {
    ENGINE_CLASS(Boss, Soldier)

public:
    static void Reflect(Host::Fields<Boss>& fields);

    void AnimationMove() override;
    void AnimationMoveSlowly() override;
    void SetupWeapon() override;
    void CheckTemplate(UnitCheck& check) const override;
    void PrepareToFight() override;

    virtual void OnShoot();
    ActionAnimation ChooseActionAnimation(float x, float y, ActionAnimation defaultClip) const;
    void ShowAttackEffect(ActionAnimation clip);
    void TakeDamageMelee(ActionAnimation clip, Host::Vector3 target);
    /// The giant's rule.
    void ThrowEnemy(Soldier* soldier);
    void Attack(int index);

    int32_t numAttack = 0;
    float currentRange() const { return currentRange_; }
    Host::Transform* attackEffect() const { return attackEffect_.Get(); }
    Host::Transform* footEffect() const { return footEffect_.Get(); }
    Host::Vector3 HeavyBlowPoint() const;

private:
    Host::Ref<Host::Transform> attackEffect_, footEffect_;
    float currentRange_ = 2;
    SwingSlots swings_;
};

/// The minotaur (also the troll's and the werewolf's class): a leaping first attack, then two
/// swings; throws as the swordsman's, with a combo count that is never reset.
class Minotaur : public Soldier {
    ENGINE_SOLDIER(Minotaur, Soldier)

public:
    void AnimationMove() override;
    void AnimationMoveSlowly() override;
    void AnimationIdle() override;
    void FightFromInformation(Entity* enemy, ActionAnimation animation) override;
    void SetupWeapon() override;
    void CheckTemplate(UnitCheck& check) const override;
    void PrepareToFight() override;

    virtual void OnShoot();
    ActionAnimation ChooseAttack();
    void TakeDamageMelee();

    bool isFirstAttack = true;
    int32_t combo = 0;
};

}  // namespace Engine::Entities
