/*
 * Takes projectiles and effects from a battle's pool and sets their side. The provider holds only
 * the template; the pool comes with the manager of each call, so one provider can serve several
 * battles.
 */
#include "engine/strategy/provider/PoolableProvider.h"

#include <stdexcept>

#include "engine/components/DamageReceiver.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/Health.h"
#include "engine/entities/Entity.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IPoolManager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"

namespace Engine::Strategy::Provider {

// template_ is declared before path_, so the path is read before it is moved from.
PoolableProvider::PoolableProvider(std::string path)
    : template_(Host::Resources::LoadTemplate(path)), path_(std::move(path)) {}

Entities::Entity* PoolableProvider::CreateInstance() {
    throw std::logic_error("PoolableProvider::CreateInstance(): pooled objects come from a battle's pool");
}

Entities::Entity* PoolableProvider::CreateInstance(Manager::IEntityManager* manager,
                                                   Components::FactionType factionType, const IEntityCreator*) {
    // A null manager and a manager without a pool end in the same failure below.
    Manager::IPoolManager* pool = manager ? manager->PoolManager() : nullptr;
    if (!template_ || !pool) {
        if (!warned_)
            Host::Log::Errorf("[PoolableProvider] \"{}\": {}", path_,
                              template_ ? "no pool manager to take it from" : "no template: nothing is made");
        // One flag serves both causes, so after the first line the other cause stays silent too.
        warned_ = true;
        return nullptr;
    }
    Entities::Entity* entity = pool->Instantiate(template_);
    // Applied on every take, since a reused object could still carry the side of its previous use.
    if (entity) SetDefaultConfig(factionType, entity, nullptr);
    return entity;
}

void PoolableProvider::SetDefaultConfig(Components::FactionType factionType, Entities::Entity* entity,
                                        const IEntityCreator*) {
    if (!entity) return;
    auto* faction = entity->GetComponent<Components::FactionComponent>();
    // An object without a FactionComponent is left as it is, with no log line.
    if (!faction) return;
    faction->SetFaction(factionType);
    faction->SetReceiver(Components::ReceiverType::NotReceiver);
    faction->SetDamageReceiver(entity->GetComponent<Components::DamageReceiver>());
    faction->SetHealth(entity->GetComponent<Components::Health>());
}

}  // namespace Engine::Strategy::Provider
