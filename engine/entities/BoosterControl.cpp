/*
 * Turns booster requests into calls on the battle's managers. A timed booster goes to the
 * Boostable, whose callbacks come back through Boost, EndBoost and Process; the first two switch
 * the effect on the player's control manager. Extra units, statue health and ambushes go straight
 * to the level manager. Awake only queues Init on the Updater, so the Boostable is linked when the
 * begin list runs. Managers are looked up through the hub on each call, and a missing one turns
 * the call into a no-op.
 */
#include "engine/entities/BoosterControl.h"

#include <cmath>

#include "engine/components/Boostable.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/Updater.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/ILevelManager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

using Components::FactionType;
using Manager::IDBooster;

namespace {

// A function-local static is built on first use, so a factory can be installed even during another
// file's static initialisation.
BoosterControl::AmbienceFactory& Factory() {
    static BoosterControl::AmbienceFactory factory;
    return factory;
}

}  // namespace

void BoosterControl::Reflect(Host::Fields<BoosterControl>& f) {
    ReflectEntity(f);
    f.Field("m_AmbushSpot", &BoosterControl::m_AmbushSpot);
}

void BoosterControl::SetAmbienceFactory(AmbienceFactory factory) {
    Factory() = std::move(factory);
}

void BoosterControl::Awake() {
    if (auto* updater = GetComponent<Components::Updater>()) {
        Host::Ref<BoosterControl> self(this);
        updater->OnBegin([self] {
            if (auto* c = self.Get()) c->Init();
        });
    }
}

Components::Boostable* BoosterControl::boostable() const {
    // A failed lookup is not remembered: the next call searches again, so a Boostable added later
    // is still found.
    if (!boostable_) boostable_ = GetComponent<Components::Boostable>();
    return boostable_.Get();
}

void BoosterControl::Init() {
    auto* b = boostable();
    if (!b) {
        Host::Log::Error("[BoosterControl] no Boostable on the object; timed boosters do nothing");
        return;
    }
    Host::Ref<BoosterControl> self(this);
    b->BoostCallback = [self](IDBooster id, EntityType type, int32_t amount) {
        if (auto* c = self.Get()) c->Boost(id, type, amount);
    };
    b->TimeEndCallback = [self](IDBooster id, EntityType type) {
        if (auto* c = self.Get()) c->EndBoost(id, type);
    };
    b->ProcessCallback = [self](BoosterType type, float progress) {
        if (auto* c = self.Get()) c->Process(type, progress);
    };
}

Manager::IControlManager* BoosterControl::PlayerControl() const {
    auto* hub = EntityManager();
    return hub ? hub->ControlManager() : nullptr;
}

// The control manager takes the entity type before the booster id, the reverse of the callback's
// order.
void BoosterControl::Boost(IDBooster id, EntityType entityType, int32_t amount) {
    if (auto* control = PlayerControl()) control->EnableBooster(entityType, id, amount);
}

void BoosterControl::EndBoost(IDBooster id, EntityType entityType) {
    if (auto* control = PlayerControl()) control->DisableBooster(entityType, id);
}

void BoosterControl::Process(BoosterType type, float progress) {
    if (ProcessCallback) ProcessCallback(type, progress);
}

void BoosterControl::ApplyCountDownBooster(BoosterType boosterType, IDBooster idBooster,
                                           EntityType entityType, int32_t amount, int32_t timeEffect) {
    if (auto* b = boostable()) b->ApplyBooster(boosterType, idBooster, entityType, amount, timeEffect);
}

// The nullopt stands where ApplyAmbushBooster passes its drop point: no position is asked for
// here.
void BoosterControl::ApplyProvideBooster(BoosterType, EntityType entityType, int32_t, bool limited) {
    auto* hub = EntityManager();
    auto* level = hub ? hub->LevelManager() : nullptr;
    if (level)
        level->CreateInstantNewSoldier(entityType, FactionType::Ally, kClassResult, std::nullopt, limited);
}

void BoosterControl::ApplyHealthBooster(BoosterType, EntityType, int32_t amount) {
    auto* hub = EntityManager();
    auto* level = hub ? hub->LevelManager() : nullptr;
    if (level) level->GiveStatueHealth(FactionType::Ally, static_cast<float>(amount));
}

void BoosterControl::ApplyAmbushBooster(BoosterType, EntityType entityType, int32_t amount) {
    auto* hub = EntityManager();
    auto* level = hub ? hub->LevelManager() : nullptr;
    if (!level) return;
    Host::GameObject* spot = m_AmbushSpot.Get();
    // The flag limits the warning to one per control, however many ambushes follow.
    if (!spot && !warnedNoSpot_) {
        Host::Log::Warning("[BoosterControl] no ambush spot; the ambush drops at the control");
        warnedNoSpot_ = true;
    }
    Host::Transform* place = spot ? spot->transform() : transform();
    // The area is found by interface, not by class: the first component that implements
    // IAmbushArea wins. With none, the local scale of the place serves as the size.
    IAmbushArea* area = nullptr;
    if (spot)
        for (auto* c : spot->GetComponents<Host::Component>())
            if ((area = dynamic_cast<IAmbushArea*>(c))) break;
    // A zero or negative amount passes this cap unchanged, and the loop below then drops nothing.
    if (amount > kMaxAmbush) {
        Host::Log::Warningf("[BoosterControl] an ambush of {} units; dropping {}", amount, kMaxAmbush);
        amount = kMaxAmbush;
    }
    // One ambience is made per call and shared by all its soldiers; the pointer is not deleted
    // here.
    IAmbushAmbience* ambience = Factory() ? Factory()() : nullptr;
    auto& random = Host::Random::Default();
    for (int32_t i = 0; i < amount; ++i) {
        // Read afresh for every unit: a unit's arrival may move the spot.
        Host::Vector3 size = area ? area->ScaledSize() : place->localScale();
        Host::Vector3 at = place->position();
        // With the place at x = 4 and a width of 10, x falls between -1 and 9; z stays that of the
        // place. Braces evaluate left to right, so x is drawn before y and a seeded sequence
        // repeats.
        Host::Vector3 drop{at.x + random.Range(-size.x / 2, size.x / 2),
                           at.y + random.Range(-size.y / 2, size.y / 2), at.z};
        Entity* unit =
            level->CreateInstantNewSoldier(entityType, FactionType::Ally, kClassResult, drop, false);
        if (!unit) return;
        // A unit that is not a Soldier is still dropped but does not join the ambience.
        if (auto* soldier = dynamic_cast<Soldier*>(unit); soldier && ambience)
            ambience->AddSoldier(soldier, true);
    }
}

HOST_REGISTER_COMPONENT(BoosterControl, "BoosterControl");

}  // namespace Engine::Entities
