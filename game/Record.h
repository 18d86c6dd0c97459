#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/Event.h"

namespace Ironvale {

/// The player record: the always-available view of who the player is. Static; main thread only.
///
/// The selected empire is stored under "SelectedEmpire" (default "base"); during a trial battle
/// SelectedEmpire() is the trial empire and setting it stores nothing. Coins and gems go through
/// the wallet (Manager::StoreManager), which must be registered before they are used.
class Record {
public:
    static constexpr std::string_view k_Tutorial2BoosterAmbushRetrack = "Tutorial2BoosterAmbushRetrack";
    static constexpr std::string_view k_SelectedEmpire = "SelectedEmpire";
    static constexpr std::string_view k_CompleteInterstitial = "complete-interstitial";
    static constexpr std::string_view k_CompleteRewarded = "complete-rewarded";

    /// Raised on every set of the trial flag, also an unchanged one.
    static Host::Event<>& OnTrialChanged();

    static int32_t Coin();
    static void SetCoin(int32_t value);
    static int32_t Gem();
    static void SetGem(int32_t value);
    /// The wallet's coin event.
    static Host::Event<int32_t>& EventCoinChanged();
    /// Takes `quantity` gems when the wallet holds that many; false (and no change) otherwise.
    static bool TrySpendGem(int32_t quantity);

    static std::string SelectedEmpire();
    static void SetSelectedEmpire(std::string_view empire);
    /// SelectedEmpire() is "" or "base".
    static bool IsBaseEmpire();
    static bool IsRoman();
    static bool IsViking();
    static bool IsJapan();
    static bool IsEgypt();
    static bool IsMongolia();

    static bool IsTrial();
    static void SetIsTrial(bool value);
    /// The empire lent for a trial battle.
    static const std::string& TrialEmpire();
    static void SetTrialEmpire(std::string_view empire);
    /// The empire remembered by SaveEmpire().
    static const std::string& SavedEmpire();
    static void SaveEmpire();
    /// Sets SelectedEmpire() back to the stored choice; called after a trial ends.
    static void ResetEmpire();

    // The enemy army of the current battle, set when a battle starts.
    static bool IsEnemyRoman();
    static void SetIsEnemyRoman(bool value);
    static bool IsEnemyViking();
    static void SetIsEnemyViking(bool value);
    static bool IsEnemyJapan();
    static void SetIsEnemyJapan(bool value);
    static bool IsEnemyEgypt();
    static void SetIsEnemyEgypt(bool value);
    static bool IsEnemyMongolia();
    static void SetIsEnemyMongolia(bool value);

    /// Above 0 while the ambush booster lent by the level-2 tutorial is owed back.
    static int32_t Tutorial2BoosterAmbushRetrack();
    static void SetTutorial2BoosterAmbushRetrack(int32_t value);
    /// Completed interstitials and rewarded videos.
    static int32_t CompleteInterstitial();
    static void SetCompleteInterstitial(int32_t value);
    static int32_t CompleteRewarded();
    static void SetCompleteRewarded(int32_t value);
};

}  // namespace Ironvale
