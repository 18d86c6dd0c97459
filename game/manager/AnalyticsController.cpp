/*
 * Turns game events into named sets of parameters and hands them to the analytics service. A
 * tracking method builds its set, using the helpers at the top where several events share a shape,
 * and passes it to Send, the single way out. The level and the empire are mostly read from the
 * level store and the player record at the moment of the call, not passed in. Some purchases yield
 * two events, one for what was paid and one for what was gained.
 */
#include "game/manager/AnalyticsController.h"

#include <fmt/format.h>

#include "game/Record.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/PendingServices.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/FunctionLogger.h"
#include "game/utils/Time.h"
#include "host/core/Log.h"

namespace Ironvale::Manager {
namespace {

using Analytics::AnalyticParameters;

// Gives 0 when there is no level store, so an event is still sent, with level 0.
int32_t LastLevel() {
    auto levels = PendingServices::TryResolve<LevelStoreManager>();
    return levels ? levels->GetLastLevel() : 0;
}

// `from` must not be empty: an empty text is found at every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Takes the id before the category, while TrackEventIAP and SoftCurrencyParameters take the
// category first. Both are strings, so swapped arguments would compile and only show up in the
// data.
AnalyticParameters Iap(const std::string& id, const std::string& category, const std::string& result,
                       const std::string& sinktype, const std::string& sourcetype, const std::string& productId,
                       int32_t value, const std::string& reason) {
    AnalyticParameters p;
    p.Add("id", id)
        .Add("category", category)
        .Add("result", result)
        .Add("sink_type", sinktype)
        .Add("source_type", sourcetype)
        .Add("product_id", productId)
        .Add("value", value)
        .Add("reason", reason);
    return p;
}

// Shape of every "track_booster" event. The level is filled in here, so callers pass only what
// they know of the booster. There is no id field.
AnalyticParameters Booster(const std::string& category, const std::string& boosterName, const std::string& result,
                           int32_t value) {
    AnalyticParameters p;
    p.Add("category", category)
        .Add("level", LastLevel())
        .Add("booster_name", boosterName)
        .Add("result", result)
        .Add("value", value);
    return p;
}

// Shape of every "track_upgrade" event. The outcome goes under "upgrade_result", not "result" as
// in the booster and purchase events, and the empire is the one selected when the call is made.
AnalyticParameters Upgrade(const std::string& category, const std::string& result, const std::string& upgradeName,
                           const std::string& sinkType, const std::string& sourceType, int32_t value) {
    AnalyticParameters p;
    p.Add("category", category)
        .Add("upgrade_result", result)
        .Add("upgrade_name", upgradeName)
        .Add("empire_name", Record::SelectedEmpire())
        .Add("level", LastLevel())
        .Add("sink_type", sinkType)
        .Add("source_type", sourceType)
        .Add("value", value);
    return p;
}

// The reason `why` is sent under the name "label".
AnalyticParameters Dialog(const std::string& category, const std::string& why) {
    AnalyticParameters p;
    p.Add("category", category).Add("level", LastLevel()).Add("label", why);
    return p;
}

}  // namespace

AnalyticsController& AnalyticsController::GetInstance() {
    static AnalyticsController instance;
    return instance;
}

// The service is looked up on each call, so events start to flow as soon as it is registered.
// Those raised earlier are only logged: they are not queued or sent later.
void AnalyticsController::Send(const std::string& eventName, const AnalyticParameters& parameters) {
    auto service = PendingServices::TryResolve<Services::AnalyticsManager>();
    if (!service) {
        // Screens opened on their own (tests, before start-up) still show what they would send.
        std::string values;
        // Only the values go into the log line, each after a space and in the order they were
        // added; the names are left out. A value that is not a string is read as an integer.
        for (const auto& [name, value] : parameters)
            values += " " + (value.IsString() ? value.GetStringValue() : std::to_string(value.GetIntValue()));
        constexpr size_t kShown = 300;
        // Keeps the log line short: 350 characters of values become the first 300 plus "...". The
        // cut applies to the log only, not to what the service gets.
        if (values.size() > kShown) values = values.substr(0, kShown) + "...";
        Host::Log::Debug("[Analytics] not sent, no analytics service: " + eventName + values);
        return;
    }
    service->TrackEvent(eventName, parameters);
}

// The current time in milliseconds, as text. Where two events must carry the same id, the caller
// reads it once and reuses it, since a second call may give a later time.
std::string AnalyticsController::EventId() {
    return fmt::format("{0}", Utils::Time::Instance().Milliseconds());
}

// Shape of every "track_soft_currency" event, with the level filled in here. The id lets such an
// event be matched with the "track_iap" event of the same purchase.
AnalyticParameters AnalyticsController::SoftCurrencyParameters(const std::string& category, const std::string& id,
                                                               const std::string& sinktype,
                                                               const std::string& sourcetype, int32_t value,
                                                               const std::string& reason) {
    AnalyticParameters p;
    p.Add("category", category)
        .Add("level", LastLevel())
        .Add("id", id)
        .Add("sink_type", sinktype)
        .Add("source_type", sourcetype)
        .Add("value", value)
        .Add("reason", reason);
    return p;
}

void AnalyticsController::TrackEventClick(const std::string& category, const std::string& buttonName,
                                          Host::SourceLocation where) {
    // The click is also written to the function log when there is one, with the file and line held
    // in `where`. The analytics event does not carry that position.
    if (auto logger = PendingServices::TryResolve<Services::FunctionLogger>())
        logger->Log("", "TrackEventClick", where.file_name(), static_cast<int32_t>(where.line()));
    AnalyticParameters p;
    p.Add("category", category).Add("button_name", buttonName);
    Send("track_click", p);
}

void AnalyticsController::TrackEventPlay(const std::string& result) {
    AnalyticParameters p;
    // The level is the store's last level, not one named by the caller, so the store's state at
    // the time of the call decides what is reported.
    p.Add("level", LastLevel()).Add("result", result).Add("empire_name", Record::SelectedEmpire());
    Send("track_play", p);
}

void AnalyticsController::TrackEventClass(const std::string& result, const std::string& className,
                                          const std::string& classResult, int32_t value) {
    AnalyticParameters p;
    p.Add("level", LastLevel())
        .Add("result", result)
        .Add("class_name", className)
        .Add("empire_name", Record::SelectedEmpire())
        .Add("class_result", classResult)
        .Add("value", value);
    Send("track_class", p);
}

void AnalyticsController::TrackEventEmpire(const std::string& category, int32_t level, const std::string& empire,
                                           const std::string& result, int32_t) {
    AnalyticParameters p;
    p.Add("category", category)
        .Add("level", level)
        .Add("empire_name", empire)
        .Add("empire_result", result)
        .Add("value", 1);
    Send("track_empire", p);
}

void AnalyticsController::TrackEventEmpire(const std::string& category, const std::string& empire,
                                           const std::string& result, int32_t value) {
    // Fills in the last level for callers that have none at hand. The integer after the category
    // is what tells the two overloads apart.
    TrackEventEmpire(category, LastLevel(), empire, result, value);
}

void AnalyticsController::TrackEventNotEnoughGems(const std::string& category, const std::string& why) {
    // Shortage of gems and shortage of coins go out under the same event name and shape, so the
    // category and `why` must tell them apart.
    Send("track_dialog", Dialog(category, why));
}

void AnalyticsController::TrackEventNotEnoughCoins(const std::string& category, const std::string& why) {
    Send("track_dialog", Dialog(category, why));
}

void AnalyticsController::TrackEventIAP(const std::string& category, const std::string& id, const std::string& result,
                                        const std::string& sinktype, const std::string& sourcetype,
                                        const std::string& productId, int32_t value, const std::string& reason) {
    // The first two arguments change places here, because Iap expects the id first.
    Send("track_iap", Iap(id, category, result, sinktype, sourcetype, productId, value, reason));
}

void AnalyticsController::TrackEventSoftCurrency(const std::string& category, const std::string& id,
                                                 const std::string& sinktype, const std::string& sourcetype,
                                                 int32_t value, const std::string& reason) {
    Send("track_soft_currency", SoftCurrencyParameters(category, id, sinktype, sourcetype, value, reason));
}

void AnalyticsController::TrackEventBooster(const std::string& category, const std::string& boosterName,
                                            const std::string& result, int32_t value) {
    Send("track_booster", Booster(category, boosterName, result, value));
}

void AnalyticsController::TrackEventUpgrade(const std::string& category, const std::string& result,
                                            const std::string& upgradeName, const std::string& sinkType,
                                            const std::string& sourceType, int32_t value) {
    Send("track_upgrade", Upgrade(category, result, upgradeName, sinkType, sourceType, value));
}

// Used by the ads facade twice per ad: with "ad_start" when the request begins and with the
// outcome word when it ends. Both carry the same category and format, which ties them together.
void AnalyticsController::TrackAd(const std::string& category, const std::string& adFormat,
                                  const std::string& adResult) {
    AnalyticParameters p;
    p.Add("category", category).Add("ad_format", adFormat).Add("ad_result", adResult);
    Send("track_ad", p);
}

void AnalyticsController::TrackLatency(int32_t min, int32_t max, int32_t average) {
    AnalyticParameters p;
    // The three are plain integers, so arguments passed in another order than minimum, maximum,
    // average would compile unnoticed.
    p.Add("min_latency", min).Add("max_latency", max).Add("average_latency", average);
    Send("track_latency", p);
}

void AnalyticsController::TrackPvpResult(bool isWin, int32_t match) {
    AnalyticParameters p;
    p.Add("result", isWin ? "pvp_win" : "pvp_lose").Add("match", match);
    Send("pvp_result", p);
}

void AnalyticsController::TrackServerLogin(const std::string& serverip, int32_t latency) {
    AnalyticParameters p;
    p.Add("server_ip", serverip).Add("latency", latency);
    Send("track_server", p);
}

void AnalyticsController::TrackEventGemsRewarded(const std::string& category, const std::string& iapName,
                                                 int32_t value) {
    // A rewarded ad is booked as a purchase paid with an ad: the sink names what was given, the
    // source what was gained, and `value` is the number of gems.
    Send("track_iap", Iap(EventId(), category, "iap_rewarded", "sink_rewarded_ad", "source_gem", iapName, value,
                          "hard_currency_by_ads"));
}

void AnalyticsController::TrackEventGemsBuyCoins(const std::string& category, const std::string& iapName,
                                                 int32_t gemsValue, int32_t coinsValue) {
    // Read once for both events, so the gems spent and the coins gained can be joined by id.
    const std::string id = EventId();
    // The product name becomes part of the reason: "coins_1" gives "buy_soft_currency_1". A name
    // without "coins" is only prefixed with "buy_".
    const std::string reason = "buy_" + ReplaceAll(iapName, "coins", "soft_currency");
    // The paying side carries the price in gems and leaves the source empty; the event after it
    // carries the coins gained and names "source_coin".
    Send("track_iap", Iap(id, category, "iap_buy_done", "sink_gem", "", iapName, gemsValue, reason));
    Send("track_soft_currency", SoftCurrencyParameters(category, id, "sink_gem", "source_coin", coinsValue, reason));
}

void AnalyticsController::TrackEventGemsBuyBooster(const std::string& category, const std::string& boosterName,
                                                   int32_t gemsValue, int32_t boosterValue,
                                                   const std::string& reason) {
    // Two events for one purchase: this one holds the price in gems, the id and the reason, the
    // next one the number of boosters. The booster shape has no id, so only the first can carry
    // it.
    Send("track_iap",
         Iap(EventId(), category, "iap_buy_done", "sink_gem", "source_booster", boosterName, gemsValue, reason));
    Send("track_booster", Booster(category, boosterName, "booster_buy_done", boosterValue));
}

void AnalyticsController::TrackEventGemsBuyReinforcements(const std::string& category, const std::string& id,
                                                          int32_t gemsValue, const std::string& reason) {
    // The id comes from the caller, so the purchase can be tied to something the caller already
    // tracks. The product name is fixed and the source stays empty.
    Send("track_iap", Iap(id, category, "iap_buy_done", "sink_gem", "", "Reinforcements", gemsValue, reason));
}

void AnalyticsController::TrackEventCoinBuyUpgrade(const std::string& category, const std::string& upgradeName,
                                                   int32_t coinValue, int32_t upgradeValue) {
    const std::string id = EventId();
    // The coins spent go out first with the id, then the upgrade itself with its own value. Both
    // name the same sink and source, which is what links them, since the upgrade shape has no id.
    Send("track_soft_currency", SoftCurrencyParameters(category, id, "sink_coin", "source_upgrade", coinValue,
                                                       "upgrade_by_soft_currency"));
    Send("track_upgrade", Upgrade(category, "upgrade_buy_done", upgradeName, "sink_coin", "source_upgrade",
                                  upgradeValue));
}

void AnalyticsController::TrackEventCointRewarded(const std::string& category, int32_t value) {
    // The coin counterpart of the gem reward: the same sink, but sent as soft currency and with a
    // fresh id of its own.
    Send("track_soft_currency", SoftCurrencyParameters(category, EventId(), "sink_rewarded_ad", "source_coin", value,
                                                       "soft_currency_by_ads"));
}

void AnalyticsController::TrackEventBoosterRewarded(const std::string& category, const std::string& boosterName,
                                                    int32_t value) {
    // Nothing is paid here, so a single event is enough; "booster_rewarded" sets it apart from the
    // "booster_buy_done" of a purchase.
    Send("track_booster", Booster(category, boosterName, "booster_rewarded", value));
}

}  // namespace Ironvale::Manager
