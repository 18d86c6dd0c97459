#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entities/BoosterType.h"
#include "engine/strategy/subscription/RewardType.h"
#include "host/json/Record.h"

namespace Engine::Manager {
class IConfigTexts;
}

namespace Engine::Strategy::Subscription {

/// The two columns of the gift track.
enum class SubscriptionType : int32_t { Normal = 0, Vip = 1 };

/// One checkpoint's reward: {"reward", "amount"}; "reward" is "gold", "gem" or a booster name.
class ElementReward {
public:
    ElementReward(std::string reward, int32_t amount) : reward_(std::move(reward)), amount_(amount) {}

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("reward", &ElementReward::Reward), Field("amount", &ElementReward::Amount));
    }

    const std::string& Reward() const { return reward_; }
    int32_t Amount() const { return amount_; }

    /// Gold for "gold", Gem for "gem", Booster for any other text.
    RewardType GetRewardType() const;
    /// The booster whose exact name is the reward; MinerHarder for any other text (also "gold").
    Entities::BoosterType GetBoosterType() const;

private:
    std::string reward_;
    int32_t amount_;
};

/// The rewards of one column, checkpoint by checkpoint: {"type": "normal" / "vip", "elements"}.
/// Any other type text makes the record unbuildable (RecordError on "type").
class VipReward {
public:
    VipReward() = default;
    VipReward(const std::string& type, std::vector<ElementReward> elements);

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Arg<std::string>("type"), Arg<std::vector<ElementReward>>("elements"));
    }

    SubscriptionType Type() const { return type_; }
    const std::vector<ElementReward>& Elements() const { return elements_; }

private:
    SubscriptionType type_ = SubscriptionType::Normal;
    std::vector<ElementReward> elements_;
};

/// The gift track's reward tables, parsed from "vip_config" when it is made (the gift-track dialog
/// makes one when it fills its checkpoints).
class DefaultVipManager {
public:
    /// The tables of both columns, bound from {"subscriptions": [...]}; a later table of a column
    /// replaces an earlier one.
    class VipConfig {
    public:
        VipConfig() = default;
        explicit VipConfig(std::vector<VipReward> subscriptions);

        static auto JsonFields() {
            using namespace Host::Json;
            return Fields(Arg<std::vector<VipReward>>("subscriptions"));
        }

        const std::map<SubscriptionType, VipReward>& vipRewards() const { return vipRewards_; }

        /// A whole "vip_config" text, parsed, bound and checked (both columns present, no negative
        /// amount). Throws Host::Json::ParseError or BindError naming the field.
        static VipConfig Read(std::string_view text);

    private:
        std::map<SubscriptionType, VipReward> vipRewards_;
    };

    /// Reads "vip_config" at once; a remote table that does not read is logged and the shipped one
    /// is used.
    explicit DefaultVipManager(Manager::IConfigTexts& configManager);

    /// The table of a column.
    const VipReward& GetVipReward(SubscriptionType type) const;

private:
    VipConfig vipConfig;
};

}  // namespace Engine::Strategy::Subscription
