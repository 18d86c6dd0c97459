#pragma once

#include <cstdint>
#include <functional>

#include "engine/entities/BoosterType.h"
#include "engine/entities/Entity.h"
#include "engine/manager/IControlManager.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace Host {
class GameObject;
}
namespace Engine::Components {
class Boostable;
}

namespace Engine::Entities {

class Soldier;

/// The drop area of the ambush booster, as the scene's ambush spot gives it: its size scaled by
/// the spot's local scale, centred on the spot's world position.
class IAmbushArea {
public:
    virtual ~IAmbushArea() = default;
    virtual Host::Vector3 ScaledSize() const = 0;
};

/// The crowd sound of one ambush call: each dropped soldier joins it.
class IAmbushAmbience {
public:
    virtual ~IAmbushAmbience() = default;
    virtual void AddSoldier(Soldier* soldier, bool ally) = 0;
};

/// The battle entity (one on the level template, with a Boostable and an Updater) that turns
/// boosters into effects on the player's army: timed effects through its Boostable into the
/// player's control manager, extra units, statue health and the ambush through the level manager.
/// Acts on the player's side (Ally) only.
class BoosterControl : public Entity {
    ENGINE_CLASS(BoosterControl, Entity)

public:
    static void Reflect(Host::Fields<BoosterControl>& f);

    /// The class text the booster's units are counted under.
    static constexpr const char* kClassResult = "class_used_booster";
    /// Most units one ambush drops (the largest army there is).
    static constexpr int32_t kMaxAmbush = 200;

    /// Makes the ambience of one ambush call (the ambush speaker); without one, ambushes are
    /// silent. Process-wide; the caller keeps what the factory needs alive while installed.
    using AmbienceFactory = std::function<IAmbushAmbience*()>;
    static void SetAmbienceFactory(AmbienceFactory factory);

    /// A timed effect through the Boostable.
    void ApplyCountDownBooster(BoosterType boosterType, Manager::IDBooster idBooster, EntityType entityType,
                               int32_t amount, int32_t timeEffect);
    /// One unit of `entityType` at once, whatever the amount.
    void ApplyProvideBooster(BoosterType boosterType, EntityType entityType, int32_t amount, bool limited);
    /// The player's statue is given `amount`.
    void ApplyHealthBooster(BoosterType boosterType, EntityType entityType, int32_t amount);
    /// `amount` units of `entityType` dropped at random points of the ambush spot, until the level
    /// manager refuses one.
    void ApplyAmbushBooster(BoosterType boosterType, EntityType entityType, int32_t amount);
    void setProcessCallback(std::function<void(BoosterType, float)> callback) {
        ProcessCallback = std::move(callback);
    }

    /// A running booster's progress (type, elapsed over duration), every step.
    std::function<void(BoosterType, float)> ProcessCallback;

    Components::Boostable* boostable() const;
    Host::GameObject* AmbushSpot() const { return m_AmbushSpot.Get(); }
    void SetAmbushSpot(Host::GameObject* spot) { m_AmbushSpot = spot; }

protected:
    void Awake() override;

private:
    /// The begin callback: links the Boostable's callbacks to this control.
    void Init();
    void Boost(Manager::IDBooster id, EntityType entityType, int32_t amount);
    void EndBoost(Manager::IDBooster id, EntityType entityType);
    void Process(BoosterType type, float progress);
    /// The player's control manager, or null.
    Manager::IControlManager* PlayerControl() const;

    mutable Host::Ref<Components::Boostable> boostable_;
    Host::Ref<Host::GameObject> m_AmbushSpot;
    bool warnedNoSpot_ = false;
};

}  // namespace Engine::Entities
