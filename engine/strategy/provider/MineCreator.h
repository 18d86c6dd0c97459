#pragma once

#include <cstdint>

#include "host/json/Record.h"

namespace Engine::Strategy::Provider {

/// The read side of the mine record.
class IMineCreator {
public:
    virtual ~IMineCreator() = default;

    /// Gold a mine holds at the start.
    virtual int32_t MaxGold() const = 0;
    /// Miners that may dig one mine at once.
    virtual int32_t MaxMiner() const = 0;
    /// Gold a miner carries back per trip.
    virtual int32_t BagGold() const = 0;
    /// Gold taken from the mine per dig.
    virtual int32_t GoldEachDig() const = 0;
    /// Seconds per dig.
    virtual float TimeForEachDig() const = 0;
};

/// The mine record (immutable): {"max_gold", "max_miner", "bag_gold", "gold_dig", "time_dig"}.
class MineCreator final : public IMineCreator {
public:
    MineCreator(int32_t maxGold, int32_t maxMiner, int32_t bagGold, int32_t goldEachDig, float timeForEachDig)
        : maxGold_(maxGold), maxMiner_(maxMiner), bagGold_(bagGold), goldEachDig_(goldEachDig),
          timeForEachDig_(timeForEachDig) {}

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("max_gold", &MineCreator::MaxGold), Field("max_miner", &MineCreator::MaxMiner),
                      Field("bag_gold", &MineCreator::BagGold), Field("gold_dig", &MineCreator::GoldEachDig),
                      Field("time_dig", &MineCreator::TimeForEachDig));
    }

    int32_t MaxGold() const override { return maxGold_; }
    int32_t MaxMiner() const override { return maxMiner_; }
    int32_t BagGold() const override { return bagGold_; }
    int32_t GoldEachDig() const override { return goldEachDig_; }
    float TimeForEachDig() const override { return timeForEachDig_; }

private:
    int32_t maxGold_;
    int32_t maxMiner_;
    int32_t bagGold_;
    int32_t goldEachDig_;
    float timeForEachDig_;
};

}  // namespace Engine::Strategy::Provider
