#include "engine/entities/Miner.h"

#include <algorithm>

#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

void Mine::Reflect(Host::Fields<Mine>& f) {
    ReflectEntity(f);
    f.Field("IsFromAlly", &Mine::IsFromAlly);
    f.Property<int32_t>("maxMiner", [](const Mine& m) { return m.maxMiner_; }, [](Mine& m, int32_t v) { m.maxMiner_ = v; });
    f.Property<int32_t>("maxGold", [](const Mine& m) { return m.maxGold_; }, [](Mine& m, int32_t v) { m.SetMaxGold(v); });
}

void Mine::Awake() { SetType(EntityType::Mine); }

void Mine::TakeGold(int32_t value) { currentGold_ = std::max(0, currentGold_ - value); }

void Mine::Prune() const {
    std::erase_if(miners_, [](const Host::Ref<Miner>& m) { return !m; });
}

void Mine::RemoveMiner(Miner* miner) {
    Prune();
    auto it = std::find(miners_.begin(), miners_.end(), Host::Ref<Miner>(miner));
    if (it != miners_.end()) miners_.erase(it);
}

int32_t Mine::MinerCount() const {
    Prune();
    return static_cast<int32_t>(miners_.size());
}

bool Mine::IsTheFirstMiner(const Entity* miner) const {
    Prune();
    return !miners_.empty() && miners_.front().Get() == miner;
}

bool Mine::IsHadChoiceBy(const Entity* miner) const {
    Prune();
    return std::any_of(miners_.begin(), miners_.end(), [&](const Host::Ref<Miner>& m) { return m.Get() == miner; });
}

HOST_REGISTER_COMPONENT(Miner, "Miner");
HOST_REGISTER_COMPONENT(Mine, "Mine");

}  // namespace Engine::Entities
