#pragma once

#include <cstdint>
#include <string>

#include "game/Analytics/AnalyticParameter.h"
#include "host/core/SourceLocation.h"

namespace Ironvale::Manager {

/// The one place screens, dialogs and battle objects report what the player does. Each call builds
/// its event's parameters in a fixed order, adds the context values its event always carries (the
/// last level of the level store, the selected empire, an event id from the clock) and hands the
/// event to the analytics service registered as "AnalyticsManager", which sends it on.
///
/// Parameters, in the order sent ("level" = last level and "empire_name" = selected empire unless
/// said otherwise):
///   track_click          category, button_name
///   track_play           level, result, empire_name
///   track_class          level, result, class_name, empire_name, class_result, value
///   track_empire         category, level (the argument), empire_name (the argument), empire_result,
///                        value (always 1)
///   track_dialog         category, level, label
///   track_iap            id, category, result, sink_type, source_type, product_id, value, reason
///   track_soft_currency  category, level, id, sink_type, source_type, value, reason
///   track_booster        category, level, booster_name, result, value
///   track_upgrade        category, upgrade_result, upgrade_name, empire_name, level, sink_type,
///                        source_type, value
///   track_ad             category, ad_format, ad_result
///   track_latency        min_latency, max_latency, average_latency
///   pvp_result           result ("pvp_win" / "pvp_lose"), match
///   track_server         server_ip, latency
/// Before start-up has registered the analytics service an event is dropped (a debug line).
/// Main thread only.
class AnalyticsController {
public:
    /// The facade, made on first use; it holds no state.
    static AnalyticsController& GetInstance();

    // ---- one event each
    /// Also writes one function-log line (member "TrackEventClick", the caller's file and line).
    void TrackEventClick(const std::string& category, const std::string& buttonName,
                         Host::SourceLocation where = Host::SourceLocation::current());
    /// "play_start", "play_restart", "play_quit", "play_completed", "play_fail".
    void TrackEventPlay(const std::string& result);
    void TrackEventClass(const std::string& result, const std::string& className, const std::string& classResult,
                         int32_t value);
    /// "track_empire" with the given level; `value` is not sent (the event carries 1).
    void TrackEventEmpire(const std::string& category, int32_t level, const std::string& empire,
                          const std::string& result, int32_t value);
    /// As above with the last level.
    void TrackEventEmpire(const std::string& category, const std::string& empire, const std::string& result,
                          int32_t value);
    /// "track_dialog"; the two are the same event.
    void TrackEventNotEnoughGems(const std::string& category, const std::string& why);
    void TrackEventNotEnoughCoins(const std::string& category, const std::string& why);
    /// Gem movements.
    void TrackEventIAP(const std::string& category, const std::string& id, const std::string& result,
                       const std::string& sinktype, const std::string& sourcetype, const std::string& productId,
                       int32_t value, const std::string& reason);
    /// Coin movements.
    void TrackEventSoftCurrency(const std::string& category, const std::string& id, const std::string& sinktype,
                                const std::string& sourcetype, int32_t value, const std::string& reason);
    void TrackEventBooster(const std::string& category, const std::string& boosterName, const std::string& result,
                           int32_t value);
    void TrackEventUpgrade(const std::string& category, const std::string& result, const std::string& upgradeName,
                           const std::string& sinkType, const std::string& sourceType, int32_t value);
    /// `adFormat` "interstitial" / "rewarded"; `adResult` "ad_start", "ad_done", ... (the ads facade).
    void TrackAd(const std::string& category, const std::string& adFormat, const std::string& adResult);
    void TrackLatency(int32_t min, int32_t max, int32_t average);
    void TrackPvpResult(bool isWin, int32_t match);
    void TrackServerLogin(const std::string& serverip, int32_t latency);

    // ---- composites: one event id (the clock's milliseconds) shared by their events
    /// track_iap "iap_rewarded", "sink_rewarded_ad", "source_gem", reason "hard_currency_by_ads".
    void TrackEventGemsRewarded(const std::string& category, const std::string& iapName, int32_t value);
    /// track_iap "iap_buy_done" (source empty) then track_soft_currency ("source_coin"), both with the
    /// reason "buy_" + `iapName` with "coins" replaced by "soft_currency".
    void TrackEventGemsBuyCoins(const std::string& category, const std::string& iapName, int32_t gemsValue,
                                int32_t coinsValue);
    /// track_iap (source "source_booster") then track_booster "booster_buy_done".
    void TrackEventGemsBuyBooster(const std::string& category, const std::string& boosterName, int32_t gemsValue,
                                  int32_t boosterValue, const std::string& reason);
    /// track_iap with the caller's id, product "Reinforcements".
    void TrackEventGemsBuyReinforcements(const std::string& category, const std::string& id, int32_t gemsValue,
                                         const std::string& reason);
    /// track_soft_currency ("sink_coin", "source_upgrade") then track_upgrade "upgrade_buy_done".
    void TrackEventCoinBuyUpgrade(const std::string& category, const std::string& upgradeName, int32_t coinValue,
                                  int32_t upgradeValue);
    /// track_soft_currency "sink_rewarded_ad", "source_coin", reason "soft_currency_by_ads".
    void TrackEventCointRewarded(const std::string& category, int32_t value);
    /// track_booster "booster_rewarded".
    void TrackEventBoosterRewarded(const std::string& category, const std::string& boosterName, int32_t value);

    /// The "track_soft_currency" parameters with the last level read now.
    static Analytics::AnalyticParameters SoftCurrencyParameters(const std::string& category, const std::string& id,
                                                                const std::string& sinktype,
                                                                const std::string& sourcetype, int32_t value,
                                                                const std::string& reason);
    /// The clock's milliseconds as decimal text: the id of a composite's events.
    static std::string EventId();

private:
    AnalyticsController() = default;
    static void Send(const std::string& eventName, const Analytics::AnalyticParameters& parameters);
};

}  // namespace Ironvale::Manager
