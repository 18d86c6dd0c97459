/*
 * Answers who the player is from three sources: preferences for what must outlast a run, the
 * wallet for coins and gems, and one in-memory State for the trial and the enemy flags. The empire
 * checks all go through SelectedEmpire(), so a trial changes their answers together. What sits in
 * State is gone when the program ends.
 */
#include "game/Record.h"

#include "game/ModuleEmpire.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/StoreManager.h"
#include "host/prefs/Preferences.h"

namespace Ironvale {
namespace {

// Lost at exit, so a run begins outside a trial and with no enemy flag set.
struct State {
    Host::Event<> onTrialChanged;
    bool isTrial = false;
    std::string trialEmpire;
    std::string savedEmpire;
    bool isEnemyRoman = false;
    bool isEnemyViking = false;
    bool isEnemyJapan = false;
    bool isEnemyEgypt = false;
    bool isEnemyMongolia = false;
};

State& S() {
    // Built on first use, so callers need no set-up step and do not depend on the order in which
    // other statics are built.
    static State state;
    return state;
}

// Looked up on each call, and the result is used without a null check, so the wallet has to be
// registered first.
std::shared_ptr<Manager::StoreManager> Wallet() { return Manager::ServiceLocator::Resolve<Manager::StoreManager>(); }

std::string StoredEmpire() {
    return Host::Preferences::GetString(Record::k_SelectedEmpire, ModuleEmpire::Basic);
}

}  // namespace

Host::Event<>& Record::OnTrialChanged() { return S().onTrialChanged; }

int32_t Record::Coin() { return Wallet()->Coins(); }
void Record::SetCoin(int32_t value) { Wallet()->SetCoins(value); }
int32_t Record::Gem() { return Wallet()->Gems(); }
void Record::SetGem(int32_t value) { Wallet()->SetGems(value); }
Host::Event<int32_t>& Record::EventCoinChanged() { return Wallet()->EventCoinChanged(); }

// Spending the exact balance is allowed: with 5 gems, 5 succeeds and leaves 0, while 6 returns
// false and leaves 5.
bool Record::TrySpendGem(int32_t quantity) {
    const int32_t gems = Gem();
    if (gems < quantity) return false;
    SetGem(gems - quantity);
    return true;
}

// The trial empire only shadows the stored one, so the player's own choice is still there once the
// flag is cleared.
std::string Record::SelectedEmpire() { return S().isTrial ? S().trialEmpire : StoredEmpire(); }

void Record::SetSelectedEmpire(std::string_view empire) {
    // Keeps an empire on trial from overwriting the player's stored choice.
    if (S().isTrial) return;
    Host::Preferences::SetString(k_SelectedEmpire, empire);
}

bool Record::IsBaseEmpire() {
    const std::string empire = SelectedEmpire();
    // An empty name counts as the base empire too, which covers a trial flag set while no trial
    // empire has been given.
    return empire.empty() || empire == ModuleEmpire::Basic;
}
bool Record::IsRoman() { return SelectedEmpire() == ModuleEmpire::Roman; }
bool Record::IsViking() { return SelectedEmpire() == ModuleEmpire::Viking; }
bool Record::IsJapan() { return SelectedEmpire() == ModuleEmpire::Japan; }
bool Record::IsEgypt() { return SelectedEmpire() == ModuleEmpire::Egypt; }
bool Record::IsMongolia() { return SelectedEmpire() == ModuleEmpire::Mongolia; }

bool Record::IsTrial() { return S().isTrial; }
void Record::SetIsTrial(bool value) {
    // The flag changes before the event, so listeners already get the new SelectedEmpire().
    // SetTrialEmpire() raises nothing; call it before setting the flag, or listeners see the
    // earlier trial empire.
    S().isTrial = value;
    S().onTrialChanged.Invoke();
}
const std::string& Record::TrialEmpire() { return S().trialEmpire; }
void Record::SetTrialEmpire(std::string_view empire) { S().trialEmpire = std::string(empire); }
const std::string& Record::SavedEmpire() { return S().savedEmpire; }
// Remembers the empire in effect, so a call during a trial saves the trial empire; call it before
// the trial to keep the player's own.
void Record::SaveEmpire() { S().savedEmpire = SelectedEmpire(); }
void Record::ResetEmpire() { SetSelectedEmpire(StoredEmpire()); }

bool Record::IsEnemyRoman() { return S().isEnemyRoman; }
// The enemy flags are independent: setting one does not clear the others, so the caller must reset
// those left from the previous battle.
void Record::SetIsEnemyRoman(bool value) { S().isEnemyRoman = value; }
bool Record::IsEnemyViking() { return S().isEnemyViking; }
void Record::SetIsEnemyViking(bool value) { S().isEnemyViking = value; }
bool Record::IsEnemyJapan() { return S().isEnemyJapan; }
void Record::SetIsEnemyJapan(bool value) { S().isEnemyJapan = value; }
bool Record::IsEnemyEgypt() { return S().isEnemyEgypt; }
void Record::SetIsEnemyEgypt(bool value) { S().isEnemyEgypt = value; }
bool Record::IsEnemyMongolia() { return S().isEnemyMongolia; }
void Record::SetIsEnemyMongolia(bool value) { S().isEnemyMongolia = value; }

int32_t Record::Tutorial2BoosterAmbushRetrack() { return Host::Preferences::GetInt(k_Tutorial2BoosterAmbushRetrack, 0); }
void Record::SetTutorial2BoosterAmbushRetrack(int32_t value) {
    Host::Preferences::SetInt(k_Tutorial2BoosterAmbushRetrack, value);
}
int32_t Record::CompleteInterstitial() { return Host::Preferences::GetInt(k_CompleteInterstitial, 0); }
// Replaces the stored count and does not add to it; the caller passes the new total.
void Record::SetCompleteInterstitial(int32_t value) { Host::Preferences::SetInt(k_CompleteInterstitial, value); }
int32_t Record::CompleteRewarded() { return Host::Preferences::GetInt(k_CompleteRewarded, 0); }
void Record::SetCompleteRewarded(int32_t value) { Host::Preferences::SetInt(k_CompleteRewarded, value); }

}  // namespace Ironvale
