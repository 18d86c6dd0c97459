#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Clock.h"

namespace Ironvale {

/// The player module that sends the one-off conversions (reached as Module::Tracking()): retention
/// on the days after the first launch, ten minutes of play, ad and level milestones. Each goes to
/// the analytics service's TrackConversion, which sends a name at most once per installation; a
/// conversion made before that service is registered is dropped. Main thread only.
class ModuleTracking {
public:
    /// The stored local calendar date of the first launch, "yyyy-MM-dd".
    static constexpr std::string_view kFirstDayOpenApp = "FirstDayOpenApp";
    /// Days after the first launch that send a retention conversion.
    static constexpr std::array<int, 4> kRetentionDays = {1, 2, 3, 5};

    /// Notes the start time from Host::WallClock.
    ModuleTracking();

    void TrackConversion(const std::string& action);
    void TrackConversionClickInterstitial() { TrackConversion("conversion_click_interstitial"); }
    void TrackConversionClickRewarded() { TrackConversion("conversion_click_reward"); }
    void TrackConversionCompleteInterstitial() { TrackConversion("conversion_complete_interstitial"); }
    void TrackConversionCompleteInterstitial1() { TrackConversion("conversion_complete_interstitial_times_1"); }
    void TrackConversionCompleteInterstitial2() { TrackConversion("conversion_complete_interstitial_times_2"); }
    void TrackConversionCompleteRewarded() { TrackConversion("conversion_complete_rewarded"); }
    void TrackConversionCompleteRewarded1() { TrackConversion("conversion_complete_rewarded_times_1"); }
    void TrackConversionCompleteRewarded2() { TrackConversion("conversion_complete_rewarded_times_2"); }
    /// The battle scene, on winning with last level 1 or 2.
    void TrackConversionCompleteLevel1() { TrackConversion("conversion_complete_level_1"); }
    void TrackConversionCompleteLevel2() { TrackConversion("conversion_complete_level_2"); }
    void TrackConversionWatchAdsRewardCoins() { TrackConversion("conversion_watch_ad_soft_currency"); }
    void TrackConversionReviveByAds() { TrackConversion("conversion_revive_by_ads"); }
    void TrackConversionReviveByGems() { TrackConversion("conversion_revive_by_coin"); }

    /// Once per launch (the launcher): stores the first launch's date when none is stored, then
    /// sends "conversion_retention_d<n>" when today is n local calendar days after it and n is a
    /// retention day. A stored date that does not read is logged, kept under a backup key and
    /// replaced by today's (today then counts as the first day).
    void TrackRetention();
    /// The menu, when it starts: "conversion_10_min_time_spend" once more than ten minutes have
    /// passed since the module was made.
    void TrackPlayTime();
    /// Every rewarded video watched: "conversion_watch_ad", and "conversion_watch_ad_<n>_times"
    /// for the first and second of this run.
    void TrackWatchAdsNumber();

    /// Today's number of days since the first launch plus 1 (1 on the first day); stores the
    /// first launch's date as TrackRetention does.
    int CurrentDay();

    /// "yyyy-MM-dd" read as a day count since 1970-01-01; nothing for any other text.
    static std::optional<int64_t> ParseDate(std::string_view text);
    static std::string FormatDate(int64_t daysSinceEpoch);

private:
    Host::WallClock::TimePoint _gameStartTime;
    int32_t _watchAdsTime = 0;
};

}  // namespace Ironvale
