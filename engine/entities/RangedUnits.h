#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/entities/Soldier.h"

namespace Engine::Entities {

// The unit types that fight from a distance or by magic. Each builds its weapon on the projectile
// factories the preload service keeps; the archer, mage, healer and catapult fight from where they
// stand, the minion walks up like a soldier. In an online battle the weapons of the other client's
// copies are fake (their projectiles hit for show, their summons make nothing).

/// The archer (an axe thrower for the viking empire).
class Archer : public Soldier {
    ENGINE_SOLDIER(Archer, Soldier)

public:
    void AnimationMove() override;
    void AnimationMoveSlowly() override;
    void FightFromInformation(Entity* enemy, ActionAnimation animation) override;
    void SetupWeapon() override;
    void CheckTemplate(UnitCheck& check) const override;
    void PrepareToFight() override;

    virtual void OnShoot();
    /// Where its projectiles leave: 0.5 ahead (behind for the other side) and 1 up.
    Host::Vector3 ShootPosition() const;
};

/// The mage: summons up to MaxMinion minions, one every DelayForMininon seconds, and casts at
/// enemies; never both at once. A dart thrower for the japan empire.
class Wizard : public Soldier {
    ENGINE_CLASS(Wizard, Soldier)

public:
    static void Reflect(Host::Fields<Wizard>& fields);

    void Init() override;
    void OnUpdate(float delta) override;
    bool UsesUpdate() const override { return true; }
    void AnimationMove() override;
    void FightFromInformation(Entity* enemy, ActionAnimation animation) override;
    void SetupWeapon() override;
    void CheckTemplate(UnitCheck& check) const override;
    void StopFighting() override { Soldier::StopFighting(); }
    void PrepareToFight() override;

    /// Starts the summon timer when it is not running (leaving a base).
    virtual void StartToSpawn();
    bool IsFullOfMinion() const { return currentMinion_ >= maxMinion_; }
    /// Replays a summon of the other client's mage.
    void OnSpawnFromServer();
    void SendSpawnInformation();
    /// The summon reloader came round; `summon` makes the minion.
    void OnSpawn(std::function<Entity*()> summon);
    /// The cast reloader came round; `cast` fires the spell.
    void OnShoot(std::function<void()> cast);
    /// Whether it counts as japanese: the player's mage of a japanese player, or an enemy mage of a
    /// japanese enemy.
    bool IsJapaneseMage() const;
    Host::Vector3 ShootPosition() const;

    int32_t MaxMinion() const { return maxMinion_; }
    void SetMaxMinion(int32_t value) { maxMinion_ = value; }
    int32_t CurrentMinion() const { return currentMinion_; }
    void SetCurrentMinion(int32_t value) { currentMinion_ = value; }
    int32_t DelayForMininon() const { return delayForMininon_; }
    void SetDelayForMininon(int32_t value) { delayForMininon_ = value; }
    bool IsSpawning() const { return isSpawning_; }
    bool IsShooting() const { return isShooting_; }
    bool SpawHadBegan() const { return spawHadBegan_; }
    size_t MinionCount() const { return minionList_.size(); }

private:
    int32_t maxMinion_ = 0;
    int32_t currentMinion_ = 0;
    int32_t delayForMininon_ = 0;
    bool isSpawning_ = false;
    bool isShooting_ = false;
    std::vector<Host::Ref<Entity>> minionList_;
    bool spawHadBegan_ = false;
};

/// The healer: heals the nearest wounded unit of its side, one shot per choice.
class Healer : public Soldier {
    ENGINE_SOLDIER(Healer, Soldier)

public:
    static void BindTasks(Host::Behavior::Tasks<Healer>& tasks);

    void AnimationMove() override;
    void AnimationMoveSlowly() override;
    void SetupWeapon() override;
    void CheckTemplate(UnitCheck& check) const override;
    void PrepareToFight() override;

    /// A wounded unit of its side within reach (stored as its enemy: the one it heals).
    bool FindNearestAlly();
    void OnShoot(std::function<void()> heal);
    Host::Vector3 ShootPosition() const;
};

/// The mage's summoned fighter (a hidden ninja for the japan empire, shown when it strikes).
class Minion : public Soldier {
    ENGINE_SOLDIER(Minion, Soldier)

public:
    void AnimationMove() override;
    void AnimationMoveSlowly() override;
    void AnimationIdle() override;
    void FightFromInformation(Entity* enemy, ActionAnimation animation) override;
    void SetupWeapon() override;
    void CheckTemplate(UnitCheck& check) const override;

    virtual void OnShoot();
    void TakeDamageMelee();

private:
    /// Starts a looping clip 0.2 s later (sent online for the player's side).
    void PlayLater(ActionAnimation clip);
};

/// The catapult: a short roll forward, then stones from its shot spot.
class Catapult : public Soldier {
    ENGINE_CLASS(Catapult, Soldier)

public:
    static void Reflect(Host::Fields<Catapult>& fields);

    void AnimationMove() override;
    void AnimationMoveSlowly() override;
    void FightFromInformation(Entity* enemy, ActionAnimation animation) override;
    void SetupWeapon() override;
    void CheckTemplate(UnitCheck& check) const override;
    void PrepareToFight() override;

    virtual void OnShoot();
    /// The shot spot in the battle view's space.
    Host::Vector3 ShootPosition() const;
    Host::Transform* ShotSpot() const { return m_ShotSpot.Get(); }

private:
    bool IsEnemyCopy() const;

    Host::Ref<Host::Transform> m_ShotSpot;
};

}  // namespace Engine::Entities
