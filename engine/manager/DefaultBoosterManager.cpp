/*
 * Reads boosters from a table and turns their elements into calls on the level's BoosterControl.
 * ApplyBooster goes from table to control; progress comes back from the control through Process to
 * ProcessCallback. The link to the control is made in the battle constructor and cut in the
 * destructor, since the control holds a callback with a plain pointer to the manager.
 */
#include "engine/manager/DefaultBoosterManager.h"

#include "engine/entities/BoosterControl.h"
#include "engine/manager/IEntityManager.h"
#include "host/core/Log.h"

namespace Engine::Manager {

using Entities::BoosterType;
using Entities::EntityType;
using Strategy::Booster::ConvertToEntityType;
using Strategy::Booster::ConvertToIDBooster;

// Leaves the control empty: GetBooster works, while ApplyBooster returns without effect.
DefaultBoosterManager::DefaultBoosterManager(Strategy::Booster::BoosterConfig boosterConfig)
    : boosterConfig_(std::move(boosterConfig)) {}

DefaultBoosterManager::DefaultBoosterManager(IEntityManager* entityManager,
                                             Strategy::Booster::BoosterConfig boosterConfig,
                                             Callback callback)
    : ProcessCallback(std::move(callback)), boosterConfig_(std::move(boosterConfig)) {
    // Controls are looked for once, here. One registered with the hub later is not picked up, so
    // the level's control has to be registered before the manager is made.
    if (entityManager) {
        auto controls = entityManager->FindEntities<Entities::BoosterControl>();
        if (!controls.empty()) boosterControl_ = controls[0];
    }
    if (auto* control = boosterControl_.Get())
        control->setProcessCallback([this](BoosterType type, float progress) { Process(type, progress); });
    else
        Host::Log::Warning("[DefaultBoosterManager] the level has no BoosterControl; boosters do nothing");
}

DefaultBoosterManager::~DefaultBoosterManager() {
    // The control may outlive the manager; it must not call back into it.
    if (auto* control = boosterControl_.Get()) control->setProcessCallback(nullptr);
}

Entities::BoosterControl* DefaultBoosterManager::BoosterControl() const {
    return boosterControl_.Get();
}

// Null when the table has no entry for the type; callers must test it, as ApplyBooster's own
// lookup does.
const Strategy::Booster::EntityBooster* DefaultBoosterManager::GetBooster(BoosterType boosterType) const {
    return boosterConfig_.Find(boosterType);
}

// A booster can hold several elements, and each is dispatched on its own by its id. One with a
// Damage and a Health element starts a countdown and applies health in the same call.
void DefaultBoosterManager::ApplyBooster(BoosterType boosterType) {
    const auto* booster = boosterConfig_.Find(boosterType);
    auto* control = boosterControl_.Get();
    if (!booster || !control) return;
    for (const auto& element : booster->Elements()) {
        IDBooster id = ConvertToIDBooster(element.id);
        EntityType target = ConvertToEntityType(element.target);
        switch (id) {
            // The timed effects share one path and are told apart by id; time_effect is passed on
            // for these alone.
            case IDBooster::SpeedDig:
            case IDBooster::SpeedAttack:
            case IDBooster::Defense:
            case IDBooster::Damage:
            case IDBooster::LaserAttack:
            case IDBooster::SpeedTraining:
                control->ApplyCountDownBooster(boosterType, id, target, element.amount, element.time_effect);
                break;
            case IDBooster::Provider:
                control->ApplyProvideBooster(boosterType, target, element.amount, false);
                break;
            case IDBooster::Health:
                control->ApplyHealthBooster(boosterType, target, element.amount);
                break;
            case IDBooster::Ambush:
                control->ApplyAmbushBooster(boosterType, target, element.amount);
                break;
            // An element whose id is not recognised is skipped, and the booster's remaining
            // elements still apply.
            case IDBooster::Unknown:
                break;
        }
    }
}

// The callback is a public field that can be replaced or emptied after construction, so it is
// tested at each report.
void DefaultBoosterManager::Process(BoosterType type, float progress) {
    if (ProcessCallback) ProcessCallback(type, progress);
}

}  // namespace Engine::Manager
