#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/components/EntityComponent.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"

namespace Engine::Strategy::Weapon {
class IWeapon;
}

namespace Engine::Components {

/// A statue's periodic gold income: advances its spawner (a GoldSpawner) by the plain step every
/// fixed step; the statue's spawn handler adds GetGoldsSpawn() gold at each reload. Owns the
/// spawner. Needs an Updater on its object when it is created.
class GoldSpawnable : public EntityComponent {
public:
    static void Reflect(Host::Fields<GoldSpawnable>& fields);

    GoldSpawnable& SetSpawner(std::shared_ptr<Strategy::Weapon::IWeapon> weapon);
    GoldSpawnable& SetSpawnPosition(std::function<Host::Vector3()> callback);
    Strategy::Weapon::IWeapon* Spawner() const { return spawner_.get(); }
    /// Where the statue shows its gold text; the zero vector without a callback.
    Host::Vector3 SpawnPositions() const;

    /// The spawner's cooldown in seconds and the gold multiplier.
    float Speed() const { return speed_; }
    void SetSpeed(float value) { speed_ = value; }
    int32_t Amount() const { return amount_; }
    void SetAmount(int32_t value) { amount_ = value; }
    int32_t SkillAmount() const { return skillAmount_; }
    void SetSkillAmount(int32_t value) { skillAmount_ = value; }
    /// The gold of one income tick: whole seconds of Speed times (Amount + SkillAmount), kept within
    /// the 32-bit range; 0 for a Speed that is not a number (logged once).
    int32_t GetGoldsSpawn() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void StepSpawner(float delta);

    std::function<Host::Vector3()> spawnPositionCallback_;
    std::shared_ptr<Strategy::Weapon::IWeapon> spawner_;
    float speed_ = 20;
    int32_t amount_ = 0;
    int32_t skillAmount_ = 0;
    mutable bool badIncomeLogged_ = false;
};

}  // namespace Engine::Components
