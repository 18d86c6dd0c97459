/*
 * Steps the spawner it is given from the object's Updater and works out the gold of one income.
 * Awake registers the step and OnDestroy removes it; until SetSpawner hands over a spawner, the
 * step does nothing.
 */
#include "engine/components/GoldSpawnable.h"

#include <cmath>
#include <cstdint>

#include "host/core/Log.h"

#include "engine/components/Updater.h"
#include "engine/strategy/weapon/IWeapon.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

void GoldSpawnable::Reflect(Host::Fields<GoldSpawnable>& f) {
    f.Field("Speed", &GoldSpawnable::speed_).Field("Amount", &GoldSpawnable::amount_);
}

void GoldSpawnable::Awake() {
    auto* updater = GetComponent<Updater>();
    // There is no later retry: with an Updater added after this point the spawner would not be
    // stepped.
    if (!updater) return;
    updater->OnUpdate<&GoldSpawnable::StepSpawner>(this);
}

void GoldSpawnable::OnDestroy() {
    // The registration was made with this pointer, so it has to go before the component does.
    if (auto* updater = GetComponent<Updater>()) updater->RemoveUpdateCallBack(this);
    EntityComponent::OnDestroy();
}

void GoldSpawnable::StepSpawner(float delta) {
    if (spawner_) spawner_->Update(delta);
}

GoldSpawnable& GoldSpawnable::SetSpawner(std::shared_ptr<Strategy::Weapon::IWeapon> weapon) {
    spawner_ = std::move(weapon);
    return *this;
}

GoldSpawnable& GoldSpawnable::SetSpawnPosition(std::function<Host::Vector3()> callback) {
    spawnPositionCallback_ = std::move(callback);
    return *this;
}

Host::Vector3 GoldSpawnable::SpawnPositions() const {
    return spawnPositionCallback_ ? spawnPositionCallback_() : Host::Vector3::Zero();
}

int32_t GoldSpawnable::GetGoldsSpawn() const {
    // The multiplier counts whole seconds (20.9 s at 2 + 1 a second gives 60). Template or skill
    // numbers whose product leaves the 32-bit range stop at its ends instead of wrapping.
    if (!std::isfinite(speed_)) {
        if (!badIncomeLogged_)
            Host::Log::Warningf("[GoldSpawnable] {}: a speed of {} pays nothing", name(), speed_);
        // Both warnings share this flag, so a component logs one line in all, whichever case comes
        // first.
        badIncomeLogged_ = true;
        return 0;
    }
    // A double holds the sum of two 32-bit amounts exactly, so nothing overflows before the range
    // check. A speed below 1 truncates to 0 and pays nothing.
    double gold = std::trunc(static_cast<double>(speed_)) *
                  (static_cast<double>(amount_) + static_cast<double>(skillAmount_));
    if (gold > INT32_MAX || gold < INT32_MIN) {
        if (!badIncomeLogged_)
            Host::Log::Warningf("[GoldSpawnable] {}: an income of {} gold is cut to the 32-bit range", name(),
                                gold);
        badIncomeLogged_ = true;
        return gold > 0 ? INT32_MAX : INT32_MIN;
    }
    return static_cast<int32_t>(gold);
}

HOST_REGISTER_COMPONENT(GoldSpawnable, "GoldSpawnable");

}  // namespace Engine::Components
