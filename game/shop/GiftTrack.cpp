/*
 * Remembers which gifts of a two-row track were received, as a JSON list in the store, and pays
 * them out. Load builds the claims in memory from the saved text and has to run before Claim or
 * Receive, because until then the list is empty and no gift is found. Receive goes through Claim,
 * which marks and saves, and pays only when that succeeds. The static score functions are
 * independent of the claims and just place things on the score bar.
 */
#include "game/shop/GiftTrack.h"

#include <algorithm>

#include "host/core/Log.h"
#include "host/json/Json.h"

namespace Ironvale::Shop {

GiftTrack::GiftTrack(Manager::VipDataManager& store, int32_t positions)
    : store(store), positions(std::max(positions, 0)) {}

std::vector<RewardInfoSave> GiftTrack::Fresh(int32_t positions) {
    std::vector<RewardInfoSave> list;
    for (int32_t i = 0; i < positions; ++i) {
        // Load compares the written text with the saved one, so changing this order would make it
        // save existing lists again.
        list.emplace_back(false, i, false);
        list.emplace_back(true, i, false);
    }
    return list;
}

std::string GiftTrack::Write(const std::vector<RewardInfoSave>& list) {
    Host::Json::OrderedJson array = Host::Json::OrderedJson::array();
    for (const auto& e : list) {
        // The ordered object keeps the keys as inserted, so equal claims give equal text, which
        // Load relies on to see whether anything changed.
        Host::Json::OrderedJson entry = Host::Json::OrderedJson::object();
        entry["index"] = e.index;
        entry["isVip"] = e.isVip;
        entry["claimed"] = e.claimed;
        array.push_back(std::move(entry));
    }
    return array.dump();
}

std::optional<std::vector<RewardInfoSave>> GiftTrack::Read(std::string_view text) {
    std::optional<Host::Json::OrderedJson> json = Host::Json::TryParse(text);
    if (!json || !json->is_array()) return std::nullopt;
    std::vector<RewardInfoSave> list;
    for (const auto& e : *json) {
        // One malformed entry rejects the whole list, which Load then treats as damaged; an
        // integer index out of range merely drops its own entry.
        if (!e.is_object()) return std::nullopt;
        auto index = e.find("index");
        auto isVip = e.find("isVip");
        auto claimed = e.find("claimed");
        if (index == e.end() || isVip == e.end() || claimed == e.end() || !index->is_number_integer() ||
            !isVip->is_boolean() || !claimed->is_boolean())
            return std::nullopt;
        const int64_t i = index->get<int64_t>();
        if (i < 0 || i > INT32_MAX) continue;  // names no tab
        list.emplace_back(isVip->get<bool>(), static_cast<int32_t>(i), claimed->get<bool>());
    }
    return list;
}

bool GiftTrack::Load() {
    // The reset check comes before the text is read, so that the claims are built from what the
    // store holds after a reset.
    const bool reset = store.CheckToResetData();
    const std::string& text = store.GiftDataSave();
    std::vector<RewardInfoSave> stored;
    bool damaged = false;
    if (!text.empty()) {
        if (auto read = Read(text))
            stored = std::move(*read);
        else
            damaged = true;
    }
    // Starting from a full unclaimed list fills in tabs the saved text lacks and drops entries
    // beyond the track: with 3 positions, a saved index of 5 matches nothing.
    claims = Fresh(positions);
    if (damaged) {
        Host::Log::Warningf("[Gift Track] the claimed list \"{}\" does not read; every gift counts as received "
                            "until the next reset",
                            text.substr(0, 200));
        for (auto& c : claims) c.claimed = true;
    } else {
        // A tab claimed by any entry stays claimed, whatever other entries say.
        for (const auto& s : stored)
            for (auto& c : claims)
                if (c.index == s.index && c.isVip == s.isVip) c.claimed = c.claimed || s.claimed;
    }
    // Comparing the text also catches added, dropped or reordered entries, while an unchanged list
    // causes no write.
    if (text.empty() || damaged || Write(claims) != text) Save();
    return reset;
}

bool GiftTrack::IsClaimed(int32_t index, bool isVip) const {
    for (const auto& c : claims)
        if (c.index == index && c.isVip == isVip) return c.claimed;
    // A tab that does not exist reads as unclaimed here, yet Claim refuses it.
    return false;
}

bool GiftTrack::Claim(int32_t index, bool isVip) {
    for (auto& c : claims) {
        if (c.index != index || c.isVip != isVip) continue;
        if (c.claimed) {
            Host::Log::Warningf("[Gift Track] gift {} of the {} row was already received; nothing paid", index,
                                isVip ? "second" : "normal");
            return false;
        }
        c.claimed = true;
        Save();
        return true;
    }
    Host::Log::Warningf("[Gift Track] there is no gift {}; nothing paid", index);
    return false;
}

int32_t GiftTrack::Receive(Manager::StoreManager& wallet, const AddBooster& addBooster, int32_t index, bool isVip,
                           Engine::Strategy::Subscription::RewardType type, Engine::Entities::BoosterType booster,
                           int32_t amount, bool doubled) {
    using Engine::Strategy::Subscription::RewardType;
    if (type != RewardType::Gold && type != RewardType::Gem && type != RewardType::Booster) {
        Host::Log::Errorf("[Gift Track] unknown reward type {}; nothing paid", static_cast<int32_t>(type));
        return 0;
    }
    if (amount < 0) amount = 0;
    // The product is formed in 64 bits and then capped: 1,500,000,000 doubled would be
    // 3,000,000,000 and becomes 2,147,483,647.
    const int64_t paid = std::min<int64_t>(int64_t(amount) * (doubled ? 2 : 1), INT32_MAX);
    if (!Claim(index, isVip)) return 0;
    // Adds to a balance without wrapping to a negative number; the sum stops at INT32_MAX.
    const auto add = [](int32_t have, int64_t more) {
        return static_cast<int32_t>(std::min<int64_t>(int64_t(have) + more, INT32_MAX));
    };
    switch (type) {
        case RewardType::Gold: wallet.SetCoins(add(wallet.Coins(), paid)); break;
        case RewardType::Gem: wallet.SetGems(add(wallet.Gems(), paid)); break;
        case RewardType::Booster:
            if (addBooster) addBooster(booster, static_cast<int32_t>(paid));
            break;
    }
    return static_cast<int32_t>(paid);
}

std::vector<float> GiftTrack::CheckpointScores(const std::vector<float>& markerX, float fullWidth) {
    std::vector<float> scores;
    // A marker at 150 on a bar 600 wide stands for 200 * 150 / 600 = 50 points. Without a positive
    // width there is nothing to divide by, and each marker gets the full 200.
    for (float x : markerX) scores.push_back(fullWidth > 0 ? kTotalScore * x / fullWidth : kTotalScore);
    return scores;
}

float GiftTrack::FillWidth(int32_t score, float fullWidth) {
    // On a bar 600 wide, 50 points fill 150, scores above 200 fill all of it and negative ones
    // nothing. The upper bound is kept at 0 or more because std::clamp requires it not to lie
    // below the lower one.
    return std::clamp(fullWidth * std::min(float(score) / kTotalScore, 1.0f), 0.0f, std::max(fullWidth, 0.0f));
}

void GiftTrack::Save() { store.SetGiftDataSave(Write(claims)); }

}  // namespace Ironvale::Shop
