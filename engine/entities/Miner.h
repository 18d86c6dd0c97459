#pragma once

#include <vector>

#include "host/core/Object.h"
#include "engine/entities/Entity.h"

namespace Engine::Entities {

/// A gold miner. Its working cycle is the Mining behaviour.
class Miner : public Entity {
    ENGINE_ENTITY(Miner, Entity)
};

/// A gold mine: the gold it holds and the miners that chose it, in order of arrival.
class Mine : public Entity {
    ENGINE_CLASS(Mine, Entity)

public:
    static void Reflect(Host::Fields<Mine>& fields);

    bool IsFromAlly = false;

    void SetMaxGold(int32_t gold) {
        maxGold_ = gold;
        currentGold_ = gold;
    }
    void SetMaxMiner(int32_t count) { maxMiner_ = count; }
    int32_t MaxMiner() const { return maxMiner_; }
    int32_t GetCurrentGold() const { return currentGold_; }
    /// Takes gold (never below 0).
    void TakeGold(int32_t value);
    bool IsEmptyOfGold() const { return currentGold_ <= 0; }
    bool IsFullOfMiner() const { return MinerCount() >= maxMiner_; }
    void AddMiner(Miner* miner) { miners_.emplace_back(miner); }
    void RemoveMiner(Miner* miner);
    /// Miners still alive as objects (a destroyed miner no longer counts).
    int32_t MinerCount() const;
    bool IsTheFirstMiner(const Entity* miner) const;
    bool IsHadChoiceBy(const Entity* miner) const;
    bool IsMineFromAlly() const { return IsFromAlly; }

protected:
    void Awake() override;

private:
    void Prune() const;

    int32_t maxGold_ = 0;
    int32_t maxMiner_ = 0;
    int32_t currentGold_ = 0;
    // Weak: a miner's object may go away without leaving the mine.
    mutable std::vector<Host::Ref<Miner>> miners_;
};

}  // namespace Engine::Entities
