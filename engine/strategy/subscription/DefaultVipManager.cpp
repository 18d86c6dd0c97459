/*
 * Parses the gift track's reward text into one reward list per subscription type and answers
 * lookups from it. Building the manager runs VipConfig::Read through LoadTable: the records are
 * bound first, which turns each type text into an enum, and the finished map is checked after
 * that. Reward names are kept as text and interpreted on each call.
 */
#include "engine/strategy/subscription/DefaultVipManager.h"

#include <fmt/format.h>

#include "engine/strategy/BalanceTable.h"
#include "engine/strategy/booster/BoosterConfig.h"

namespace Engine::Strategy::Subscription {

namespace {

SubscriptionType TypeOrThrow(const std::string& type) {
    if (type == "normal") return SubscriptionType::Normal;
    if (type == "vip") return SubscriptionType::Vip;
    throw RecordError("type", Clip(Host::Json::Dump(Host::Json::OrderedJson(type)), 100) +
                                  " is neither \"normal\" nor \"vip\"");
}

}  // namespace

RewardType ElementReward::GetRewardType() const {
    if (reward_ == "gold") return RewardType::Gold;
    if (reward_ == "gem") return RewardType::Gem;
    return RewardType::Booster;
}

Entities::BoosterType ElementReward::GetBoosterType() const {
    // Check GetRewardType() first, because the fallback booster looks the same as a real
    // MinerHarder reward.
    return Booster::ParseBoosterType(reward_).value_or(Entities::BoosterType::MinerHarder);
}

VipReward::VipReward(const std::string& type, std::vector<ElementReward> elements)
    : type_(TypeOrThrow(type)), elements_(std::move(elements)) {}

DefaultVipManager::VipConfig::VipConfig(std::vector<VipReward> subscriptions) {
    // insert_or_assign lets the last table win, where emplace would keep the first: two "normal"
    // tables of 3 and 5 elements leave the one with 5.
    for (auto& table : subscriptions) vipRewards_.insert_or_assign(table.Type(), std::move(table));
}

DefaultVipManager::VipConfig DefaultVipManager::VipConfig::Read(std::string_view text) {
    VipConfig config(BindArrayMember<VipReward>(ParseObject(text), "subscriptions"));
    // Zero is a valid amount. Indexes in the error path count from 0, so a negative amount in the
    // third vip reward is reported at "vip.elements[2].amount".
    for (auto [type, name] : {std::pair{SubscriptionType::Normal, "normal"}, std::pair{SubscriptionType::Vip, "vip"}}) {
        auto it = config.vipRewards_.find(type);
        Require(it != config.vipRewards_.end(), "subscriptions", fmt::format("no \"{}\" column", name));
        const auto& elements = it->second.Elements();
        for (size_t i = 0; i < elements.size(); ++i)
            Require(elements[i].Amount() >= 0, fmt::format("{}.elements[{}].amount", name, i),
                    fmt::format("{} is negative", elements[i].Amount()));
    }
    return config;
}

DefaultVipManager::DefaultVipManager(Manager::IConfigTexts& configManager)
    : vipConfig(LoadTable(configManager, "vip_config", "Configs/vip_config",
                          [](std::string_view text) { return VipConfig::Read(text); })) {}

const VipReward& DefaultVipManager::GetVipReward(SubscriptionType type) const {
    // Static, so the returned reference stays valid. It has no elements and reports Normal,
    // whatever type was asked for.
    static const VipReward none;
    auto it = vipConfig.vipRewards().find(type);
    return it == vipConfig.vipRewards().end() ? none : it->second;
}

}  // namespace Engine::Strategy::Subscription
