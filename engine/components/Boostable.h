#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/components/EntityComponent.h"
#include "engine/entities/BoosterType.h"
#include "engine/entities/EntityType.h"
#include "engine/manager/IControlManager.h"
#include "engine/strategy/booster/CountDownBooster.h"

namespace Engine::Components {

/// Keeps the running booster count-downs of a battle, one per (booster, effect kind), made on
/// first use and reused: buying again while one runs lengthens it, after it ended restarts it.
/// Steps every count-down each fixed step and passes their starts, ends and progress on through
/// its three callbacks (the BoosterControl on the same object sets them).
///
/// It registers its step with the Updater when it is created, so on an object built in code the
/// Updater comes first. The count-downs live and die with it.
class Boostable : public EntityComponent {
public:
    using Booster = Strategy::Booster::CountDownBooster;
    using BoosterMap =
        std::map<Entities::BoosterType, std::map<Manager::IDBooster, std::unique_ptr<Booster>>>;

    /// Starts the timed effect `idBooster` of `boosterType` for `timeEffect` seconds, or lengthens
    /// it by that much while it runs (keeping its first unit type and amount), or restarts it
    /// with that duration after it ended.
    void ApplyBooster(Entities::BoosterType boosterType, Manager::IDBooster idBooster,
                      Entities::EntityType entityType, int32_t amount, int32_t timeEffect);
    /// Stops that count-down now (no end callback).
    void StopBooster(Entities::BoosterType boosterType, Manager::IDBooster idBooster);
    /// One fixed step of every count-down.
    void UpdateBoosters(float delta);

    const BoosterMap& Boosters() const { return boosters_; }
    /// The count-down of (type, id), or null.
    const Booster* Find(Entities::BoosterType boosterType, Manager::IDBooster idBooster) const;

    /// An effect starts: (kind, unit type, amount).
    std::function<void(Manager::IDBooster, Entities::EntityType, int32_t)> BoostCallback;
    /// An effect ends: (kind, unit type).
    std::function<void(Manager::IDBooster, Entities::EntityType)> TimeEndCallback;
    /// A running booster's progress, elapsed over duration, every step.
    std::function<void(Entities::BoosterType, float)> ProcessCallback;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Boost(Manager::IDBooster id, Entities::EntityType entityType, int32_t amount);
    void EndBoost(Entities::BoosterType type, Manager::IDBooster id, Entities::EntityType entityType);
    void Process(Entities::BoosterType type, float progress);

    BoosterMap boosters_;
};

}  // namespace Engine::Components
