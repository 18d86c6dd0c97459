#pragma once

#include <functional>

#include "engine/entities/BoosterType.h"
#include "engine/manager/IBoosterManager.h"
#include "engine/strategy/booster/BoosterConfig.h"
#include "host/core/Object.h"

namespace Engine::Entities {
class BoosterControl;
}

namespace Engine::Manager {

class IEntityManager;

/// The booster service. The menu form only reads the table; the battle form also applies
/// boosters through the battle's BoosterControl (the first one registered with the hub when the
/// manager is made) and forwards their progress to its callback. Keeps its own copy of the table.
/// Main thread only.
class DefaultBoosterManager : public IBoosterManager {
public:
    using Callback = std::function<void(Entities::BoosterType, float)>;

    explicit DefaultBoosterManager(Strategy::Booster::BoosterConfig boosterConfig);
    /// `entityManager` is only read here.
    DefaultBoosterManager(IEntityManager* entityManager, Strategy::Booster::BoosterConfig boosterConfig,
                          Callback callback);
    ~DefaultBoosterManager() override;
    DefaultBoosterManager(const DefaultBoosterManager&) = delete;
    DefaultBoosterManager& operator=(const DefaultBoosterManager&) = delete;

    const Strategy::Booster::EntityBooster* GetBooster(Entities::BoosterType boosterType) const override;
    void ApplyBooster(Entities::BoosterType boosterType) override;

    /// The progress display (booster bar).
    Callback ProcessCallback;

    Entities::BoosterControl* BoosterControl() const;

private:
    void Process(Entities::BoosterType type, float progress);

    Host::Ref<Entities::BoosterControl> boosterControl_;
    Strategy::Booster::BoosterConfig boosterConfig_;
};

}  // namespace Engine::Manager
