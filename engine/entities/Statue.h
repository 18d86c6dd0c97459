#pragma once

#include "engine/entities/Entity.h"
#include "host/core/Object.h"
#include "host/scene/Template.h"

namespace Host {
class GameObject;
}
namespace Host::Render {
class ParticleSystem;
}
namespace Engine::Manager {
class IEntityPvp;
class ILevelManager;
class IPreloadManager;
}  // namespace Engine::Manager

namespace Engine::Entities {

/// The entity at each end of the field: pays its side's gold income through its GoldSpawnable,
/// fires the laser ray while its side's laser booster is on (its Shootable's weapon), calls the
/// carry-over bonus troops when the player's statue is worn down, and ends the battle when it falls
/// (its death trigger drops the falling ghost). Set up when it is registered; the income and laser
/// weapons are owned by its components, the floating income texts destroy themselves.
class Statue : public Entity {
    ENGINE_CLASS(Statue, Entity)

public:
    static void Reflect(Host::Fields<Statue>& fields);

    /// Ends the life; unless the statue carries a boss-statue trigger, tells the battle scene.
    bool KillMe() override;
    /// After each hit: the bonus troops of the player's worn-down statue, once per kind.
    void CheckBonus();
    /// Plays the sun-beam effect.
    void ShowSunBeam();
    /// Where the income text shows and where the ray starts, under the statue.
    static Host::Vector3 GetSpawnPosition() { return {0, 4, 0}; }
    static Host::Vector3 GetShootPosition() { return {-0.2f, 3.7f, -10}; }
    bool IsAlly() const;
    /// Outside online battles, or the player's own statue.
    bool CanUpdate() const { return !isPvp_ || IsAlly(); }
    /// The online component, looked up on first use (null offline).
    Manager::IEntityPvp* EntityPvp() const;
    /// Hides and destroys a floating text.
    static void RemoveAddScoreText(Host::GameObject* text);
    /// The income text shown last (tests).
    Host::GameObject* LastIncomeText() const { return lastIncomeText_.Get(); }
    bool ForceDie() { return KillMe(); }

protected:
    void Awake() override;

private:
    void Init();
    void SetupWeapon();
    void OnSpawn();
    void ApplyDamage(float amount);
    void CallBonus(EntityType type, int32_t count);

    Host::Ref<Host::Render::ParticleSystem> sunBeam_;
    Host::TemplateRef addGoldText_;
    Host::Ref<Host::Object> health_, spawnable_, shootable_, faction_;
    Manager::ILevelManager* levelManager_ = nullptr;
    const Manager::IPreloadManager* preloadManager_ = nullptr;
    mutable Host::Ref<Host::Object> entityPvp_;
    bool isPvp_ = false;
    Host::Ref<Host::GameObject> lastIncomeText_;
};

}  // namespace Engine::Entities
