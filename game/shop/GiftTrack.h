#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <functional>

#include "engine/entities/BoosterType.h"
#include "engine/strategy/subscription/RewardType.h"
#include "game/manager/StoreManager.h"
#include "game/manager/VipDataManager.h"
#include "game/shop/GiftState.h"

namespace Ironvale::Shop {

/// One tab's entry of the claimed list.
struct RewardInfoSave {
    RewardInfoSave() = default;
    RewardInfoSave(bool isVip, int32_t index, bool claimed) : index(index), isVip(isVip), claimed(claimed) {}
    int32_t index = 0;
    bool isVip = false;
    bool claimed = false;
    bool operator==(const RewardInfoSave&) const = default;
};

/// The gift track's claims over its store: which tab of which row was received in the current
/// 12-hour window, and the checkpoints of the score bar. Main thread only.
class GiftTrack {
public:
    static constexpr float kTotalScore = 200;

    /// `positions` tabs in each row.
    GiftTrack(Manager::VipDataManager& store, int32_t positions);

    /// The store's 12-hour check, then the claimed list: an empty one is built fresh; one that
    /// misses tabs gets them (unclaimed); one that does not read counts every tab as claimed until
    /// the next reset (one log line), so a damaged list never pays twice. Saves what it changed.
    /// True when the window was reset.
    bool Load();

    const std::vector<RewardInfoSave>& Claims() const { return claims; }
    bool IsClaimed(int32_t index, bool isVip) const;
    /// Marks the tab claimed and saves, before anything is paid; false when it already was (or
    /// is no tab), so the caller pays nothing.
    bool Claim(int32_t index, bool isVip);

    using AddBooster = std::function<void(Engine::Entities::BoosterType, int32_t)>;
    /// Claims the tab, then pays `amount` (twice when `doubled`): coins or gems to the wallet, a
    /// booster through `addBooster`. Returns what was paid; 0 when the tab was already claimed or
    /// the reward kind is unknown (then nothing is marked either).
    int32_t Receive(Manager::StoreManager& wallet, const AddBooster& addBooster, int32_t index, bool isVip,
                    Engine::Strategy::Subscription::RewardType type, Engine::Entities::BoosterType booster,
                    int32_t amount, bool doubled);

    int32_t Score() const { return store.ScoreSave(); }
    /// The score of each checkpoint marker: total x marker x / full width.
    static std::vector<float> CheckpointScores(const std::vector<float>& markerX, float fullWidth);
    /// The fill's width for a score.
    static float FillWidth(int32_t score, float fullWidth);

    /// A fresh list: for each position the normal entry, then the second row's.
    static std::vector<RewardInfoSave> Fresh(int32_t positions);
    static std::string Write(const std::vector<RewardInfoSave>& list);
    /// Nothing when the text is no array of {"index": int, "isVip": bool, "claimed": bool}.
    static std::optional<std::vector<RewardInfoSave>> Read(std::string_view text);

private:
    void Save();

    Manager::VipDataManager& store;
    int32_t positions;
    std::vector<RewardInfoSave> claims;
};

}  // namespace Ironvale::Shop
