#include "engine/components/DamageDealer.h"

#include "engine/components/DamageReceiver.h"
#include "engine/entities/Entity.h"
#include "game/utils/DistanceXY.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

void DamageDealer::Reflect(Host::Fields<DamageDealer>& f) {
    f.Field("Range", &DamageDealer::range_);
    f.Field("isFake", &DamageDealer::isFake_);
}

void DamageDealer::AddReceiver(DamageReceiver*, float) {}

void DamageDealer::RemoveReceiver(DamageReceiver*) {
    if (stopFightCallback_) stopFightCallback_();
}

float DamageDealer::GetRangeByState(SoldierState) const { return Range() * Range(); }

bool DamageDealer::IsStillInRange(DamageReceiver* receiver, float range) const {
    if (!receiver || !receiver->IsAlive()) return false;
    return range >= DistanceXY::DistancePower2(receiver->transform()->localPosition(),
                                                      transform()->localPosition());
}

HOST_REGISTER_COMPONENT(DamageDealer, "DamageDealer");
HOST_REGISTER_COMPONENT(InstantDamageDealer, "InstantDamageDealer");
HOST_REGISTER_COMPONENT(CastDamageDealer, "CastDamageDealer");

}  // namespace Engine::Components
