/*
 * Holds count-downs in a map by booster type, then by effect kind, and steps them from the
 * Updater. ApplyBooster creates, lengthens or restarts an entry; the count-down reports back
 * through Boost, EndBoost and Process, which forward to the owner's callbacks where set. Ended
 * entries stay in the map for reuse.
 */
#include "engine/components/Boostable.h"

#include "engine/components/Updater.h"
#include "engine/strategy/countdown/AutoCountDown.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

using Entities::BoosterType;
using Entities::EntityType;
using Manager::IDBooster;

void Boostable::Awake() {
    auto* updater = GetComponent<Updater>();
    // Without an Updater the count-downs can still be started, but nothing here steps them.
    if (!updater) return;
    updater->OnUpdate<&Boostable::UpdateBoosters>(this);
}

void Boostable::OnDestroy() {
    if (auto* updater = GetComponent<Updater>()) updater->RemoveUpdateCallBack(this);
    EntityComponent::OnDestroy();
}

void Boostable::ApplyBooster(BoosterType boosterType, IDBooster idBooster, EntityType entityType,
                             int32_t amount, int32_t timeEffect) {
    auto& byId = boosters_[boosterType];
    auto found = byId.find(idBooster);
    // An existing entry keeps the unit type and amount it was built with, on a restart as well;
    // only the time passed in is used.
    if (found != byId.end()) {
        Booster& booster = *found->second;
        if (booster.IsCounting()) {
            booster.ExpanseTime(static_cast<float>(timeEffect));
        } else {
            booster.ResetTime(static_cast<float>(timeEffect));
            booster.BeginBoost();
        }
        return;
    }
    auto booster = std::make_unique<Booster>(
        boosterType, idBooster,
        std::make_unique<Strategy::CountDown::AutoCountDown>(static_cast<float>(timeEffect)), entityType,
        amount);
    // The callbacks capture a bare this, which holds because the map owns the count-downs and they
    // go with this component.
    booster->BoostCallback = [this](BoosterType, IDBooster id, EntityType type, int32_t value) {
        Boost(id, type, value);
    };
    booster->TimeEndCallback = [this](BoosterType type, IDBooster id, EntityType unit) {
        EndBoost(type, id, unit);
    };
    booster->ProcessCallback = [this](BoosterType type, float progress) { Process(type, progress); };
    Booster& started = *booster;
    // Stored before it starts, so a BoostCallback that looks the booster up finds it. The
    // reference is taken earlier because the pointer is empty after the move.
    byId.emplace(idBooster, std::move(booster));
    started.BeginBoost();
}

void Boostable::StopBooster(BoosterType boosterType, IDBooster idBooster) {
    auto type = boosters_.find(boosterType);
    if (type == boosters_.end()) return;
    auto found = type->second.find(idBooster);
    if (found != type->second.end()) found->second->EndBoost();
}

const Boostable::Booster* Boostable::Find(BoosterType boosterType, IDBooster idBooster) const {
    auto type = boosters_.find(boosterType);
    if (type == boosters_.end()) return nullptr;
    auto found = type->second.find(idBooster);
    return found == type->second.end() ? nullptr : found->second.get();
}

void Boostable::UpdateBoosters(float delta) {
    // Entries are only ever added (std::map keeps iterators valid through that).
    for (auto& [type, byId] : boosters_)
        for (auto& [id, booster] : byId) booster->Update(delta);
}

void Boostable::Boost(IDBooster id, EntityType entityType, int32_t amount) {
    if (BoostCallback) BoostCallback(id, entityType, amount);
}

void Boostable::EndBoost(BoosterType type, IDBooster id, EntityType entityType) {
    StopBooster(type, id);
    // The side keeps one switch per (unit type, kind): while another booster still times the same
    // pair, it stays on with that booster's amount instead of going off with the first to end.
    for (auto& [otherType, byId] : boosters_) {
        // Example: types A (amount 20) and B (amount 50) time the same kind for the same unit
        // type. When A ends, B's 50 is sent through BoostCallback and no end is reported; when B
        // ends with no other counting, TimeEndCallback runs. With several still counting, the
        // first in map order supplies the amount.
        if (otherType == type) continue;
        auto other = byId.find(id);
        if (other == byId.end() || !other->second->IsCounting() ||
            other->second->GetEntityType() != entityType)
            continue;
        Boost(id, entityType, other->second->Amount());
        return;
    }
    if (TimeEndCallback) TimeEndCallback(id, entityType);
}

void Boostable::Process(BoosterType type, float progress) {
    if (ProcessCallback) ProcessCallback(type, progress);
}

HOST_REGISTER_COMPONENT(Boostable, "Boostable");

}  // namespace Engine::Components
