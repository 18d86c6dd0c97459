/*
 * Runs the shop rows that offer coins and gems, either through callbacks to the dialog they stand
 * in or for watching a rewarded ad. The free rows rest on a FreeQuota, built once by Prepare or
 * Begin from the FreeDataManager; without that store the row hides itself. CoinShopFreeUpgrade and
 * GemShopFreeBooster carry the whole path alone: lock screen, ad, GetReward, wallet, then an offer
 * to watch another while quota is left. When paying, the amount must be read before the quota is
 * used.
 */
#include "game/ui/ShopRows.h"

#include <fmt/format.h>

#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/DialogWaiting.h"
#include "game/dialog/DialogWatchMore.h"
#include "game/dialog/RewardedAd.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/ConfigKey.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/FreeDataManager.h"
#include "game/manager/StoreManager.h"
#include "host/i18n/Catalogue.h"
#include "host/ui/Canvas.h"
#include "game/manager/PendingServices.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tween.h"
#include "host/tween/Tweens.h"
#include "host/ui/TweenShortcuts.h"

namespace Engine::UI {

using Ironvale::Manager::FreeDataManager;
using Ironvale::Manager::PendingServices;
using Ironvale::Shop::FreeKind;
using Ironvale::Shop::FreeQuota;
using Ironvale::Shop::FreeQuotaSettings;

HOST_REGISTER_COMPONENT(CoinShop, "CoinShop");
HOST_REGISTER_COMPONENT(CoinShopFree, "CoinShopFree");
HOST_REGISTER_COMPONENT(GemShop, "GemShop");
HOST_REGISTER_COMPONENT(CoinShopFreeUpgrade, "CoinShopFreeUpgrade");

namespace {

// With a ConfigManager only the value 1 means on, so 0 or 2 hides the row. Without one the switch
// counts as on.
bool Switch(std::string_view member) {
    auto config = PendingServices::TryResolve<Ironvale::Manager::ConfigManager>();
    return !config || config->GetIntFromKeyConfig(Ironvale::Manager::ConfigKey::OptionConfig, member) == 1;
}

// Adds in 64 bits and stops at INT32_MAX, so a full wallet cannot wrap to a negative sum:
// 2147483000 + 1000 gives 2147483647. A negative `more` counts as 0, so 50 and -5 give 50.
int32_t Add(int32_t have, int32_t more) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t(have) + std::max(more, 0), INT32_MAX));
}

// The stand-alone rows show their lock screen, offers and notices on the canvas they stand on.
Host::UI::Canvas* CanvasOf(Host::Component* row) { return row->GetComponentInParent<Host::UI::Canvas>(); }

}  // namespace

// Each button is optional. The handlers hold a ref and test it on the click instead of relying on
// the row still being there.
void CoinShop::Awake() {
    Host::Ref<CoinShop> self(this);
    if (auto* b = buyButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnBuyButtonClicked(); });
    if (auto* b = adsButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnAdsButtonClicked(); });
}

void CoinShop::OnBuyButtonClicked() {
    if (BuyClickedCallback) BuyClickedCallback(StoreItem());
}

void CoinShop::OnAdsButtonClicked() {
    if (AdsClickedCallback) AdsClickedCallback(StoreItem());
}

void CoinShop::UpdateAmount(int32_t amount) {
    if (auto* t = amountText.Get()) t->SetText(fmt::format("{}", amount));
}

// No price shows "-" and turns the buy button off. A price of 0 is still a price: it shows "0" and
// the button stays usable.
void CoinShop::UpdatePrice(std::optional<int32_t> gems) {
    if (auto* t = priceText.Get()) t->SetText(gems ? fmt::format("{}", *gems) : std::string("-"));
    if (auto* b = buyButton.Get()) b->SetInteractable(gems.has_value());
}

void CoinShopFree::Reflect(Host::Fields<CoinShopFree>& f) {
    ReflectRow(f);
    f.Field("remainText", &CoinShopFree::remainText);
}

// Builds the quota on the first call; later calls do nothing, whatever `renew` says. On failure
// quota stays null, which the other methods test for.
void CoinShopFree::Prepare(bool renew) {
    if (quota) return;
    auto store = PendingServices::TryResolve<FreeDataManager>();
    if (!store) {
        Host::Log::Warning("[CoinShopFree] no free-reward store; the row stays hidden");
        gameObject()->SetActive(false);
        return;
    }
    quota = std::make_unique<FreeQuota>(*store, FreeKind::Coins, FreeQuotaSettings::Read(FreeKind::Coins));
    // Renewal comes before the text is updated, so a row whose quota has just come due is shown
    // and not hidden.
    if (renew) quota->RenewIfDue();
    UpdateRemainText();
    UpdateAmount(Amount());
}

// Also decides whether the row is seen: its object is active only while the quota is available, so
// a used-up row disappears here.
void CoinShopFree::UpdateRemainText() {
    if (!quota) return;
    if (auto* t = remainText.Get()) t->SetText(quota->RemainText());
    gameObject()->SetActive(quota->IsAvailable());
}

// Uses the quota first and then reads amount and text again, so the row shows what comes next.
// Code that pays must therefore take Amount() before calling this.
void CoinShopFree::OnReceiveReward() {
    if (!quota) return;
    quota->OnReceiveReward();
    UpdateAmount(Amount());
    UpdateRemainText();
}

// With nothing left the callback is not run; the remaining-count text flashes instead.
void CoinShopFree::OnAdsButtonClicked() {
    if (IsAvailable())
        CoinShop::OnAdsButtonClicked();
    else
        FlashRemainText(remainText.Get());
}

void CoinShopFreeUpgrade::Reflect(Host::Fields<CoinShopFreeUpgrade>& f) {
    ReflectRow(f);
    // The address of an inherited field has the base class's member type; the cast turns it into a
    // member of CoinShopFreeUpgrade, the type these fields are for.
    f.Field("remainText", static_cast<Host::Ref<Host::UI::Text> CoinShopFreeUpgrade::*>(&CoinShopFree::remainText));
}

void CoinShopFreeUpgrade::Start() {
    Prepare(false);
    // No quota means that Prepare found no store and has hidden the row, so there is nothing to
    // listen to.
    if (!quota) return;
    UpdateAmount(Amount());
    auto store = PendingServices::TryResolve<FreeDataManager>();
    Host::Ref<CoinShopFreeUpgrade> self(this);
    // Keeps the row in step when the free-coin count changes elsewhere. The token is kept for
    // OnDestroy, which takes the listener off again.
    callbackToken = store->SetOnFreeCoinsAdsChanged([self] { if (self) self->CheckToHideButton(); });
    CheckToHideButton();
}

void CoinShopFreeUpgrade::OnDestroy() {
    if (auto store = PendingServices::TryResolve<FreeDataManager>()) store->RemoveFreeCoinsAdsChanged(callbackToken);
    // The lock screen stands on the canvas, not in the row, so it is taken down here or it could
    // stay up after the row is gone.
    lockScreen.Hide();
}

// The row needs both the config switch and some quota left; either one missing hides it.
void CoinShopFreeUpgrade::CheckToHideButton() {
    gameObject()->SetActive(Switch("coins_ads_button_upgrade_dialog") && IsAvailable());
}

void CoinShopFreeUpgrade::ShowRewarded(const std::string& category) {
    // The lock goes up before the ad is asked for, so the row cannot be pressed again meanwhile.
    // GetReward and ShowNoVideoDialog take it down.
    lockScreen.Show(CanvasOf(this));
    Ironvale::Dialog::WatchRewardedAd<CoinShopFreeUpgrade>(this, CanvasOf(this), category,
                                                           [](CoinShopFreeUpgrade& row) { row.GetReward(); });
}

// Pays for a watched ad. The quota is tested again here, as it may have run out since the ad
// began; then nothing is paid and only the lock is removed.
void CoinShopFreeUpgrade::GetReward() {
    auto wallet = PendingServices::TryResolve<Ironvale::Manager::StoreManager>();
    if (!wallet || !IsAvailable()) {
        Host::Log::Warning("[CoinShopFreeUpgrade] a free-coins reward with no quota left; nothing paid");
        lockScreen.Hide();
        return;
    }
    // Taken before OnReceiveReward, after which Amount() may already stand for the next reward.
    const int32_t amount = Amount();
    OnReceiveReward();
    wallet->SetCoins(Add(wallet->Coins(), amount));
    if (IsAvailable())
        ShowWatchMoreCoins();
    else
        lockScreen.Hide();
}

// The lock comes off first so that the offer can be pressed. The amount shown is that of the next
// reward, and accepting goes back to ShowRewarded, so the round repeats until the quota is used up
// or the player stops.
void CoinShopFreeUpgrade::ShowWatchMoreCoins() {
    lockScreen.Hide();
    auto* more = Ironvale::Dialog::DialogWatchMoreCoins::Create();
    if (!more) return;
    more->Initialize(Amount());
    Host::Ref<CoinShopFreeUpgrade> self(this);
    more->OnMoreWatchOK.push_back([self] { if (self) self->ShowRewarded("dialog_watch_more_coin"); });
    more->Show(CanvasOf(this), true);
}

void CoinShopFreeUpgrade::ShowNoVideoDialog(const std::string& text) {
    lockScreen.Hide();
    Ironvale::Dialog::DialogNotEnough::ShowNotice(CanvasOf(this), text);
}

void GemShop::Awake() {
    Host::Ref<GemShop> self(this);
    if (auto* b = adsButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnAdsButtonClicked(); });
}

void GemShop::OnAdsButtonClicked() {
    if (AdsClickedCallback) AdsClickedCallback(item);
}

void GemShop::UpdateAmount(int32_t amount) {
    if (auto* t = amountText.Get()) t->SetText(fmt::format("{}", amount));
}

// Two rounds of red and white at 0.1 s each way, 0.4 s in all. The last step is white whatever the
// colour was before, so a text of another colour would come out white.
void FlashRemainText(Host::UI::Text* text) {
    if (!text) return;
    Host::Sequence flash = Host::Tweens::Sequence();
    for (int i = 0; i < 2; ++i)
        flash.Append(Host::UI::ColorTo(text, Host::Color(1, 0, 0, 1), 0.1f))
            .Append(Host::UI::ColorTo(text, Host::Color(1, 1, 1, 1), 0.1f));
    flash.SetTarget(Host::Ref<Host::Object>(text));
}

}  // namespace Engine::UI

using Engine::UI::CanvasOf;

// These rows are in the global namespace. They reach Switch and Add by their Engine::UI names,
// which works only within this file because both are in an unnamed namespace.
HOST_REGISTER_COMPONENT(GemShopFree, "GemShopFree");
HOST_REGISTER_COMPONENT(GemShopFreeBooster, "GemShopFreeBooster");

void GemShopFree::Reflect(Host::Fields<GemShopFree>& f) {
    ReflectRow(f);
    f.Field("remainText", &GemShopFree::remainText);
}

// Unlike CoinShopFree::Prepare it always renews a due quota, and it leaves the amount text to
// others.
void GemShopFree::Begin() {
    if (quota) return;
    auto store = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::FreeDataManager>();
    if (!store) {
        Host::Log::Warning("[GemShopFree] no free-reward store; the row stays hidden");
        gameObject()->SetActive(false);
        return;
    }
    using namespace Ironvale::Shop;
    quota = std::make_unique<FreeQuota>(*store, FreeKind::Gems, FreeQuotaSettings::Read(FreeKind::Gems));
    quota->RenewIfDue();
    UpdateRemainText();
}

void GemShopFree::UpdateRemainText() {
    if (!quota) return;
    if (auto* t = remainText.Get()) t->SetText(quota->RemainText());
    gameObject()->SetActive(quota->IsAvailable());
}

void GemShopFree::OnReceiveReward() {
    if (!quota) return;
    quota->OnReceiveReward();
    UpdateRemainText();
}

void GemShopFree::OnAdsButtonClicked() {
    if (IsAvailable())
        GemShop::OnAdsButtonClicked();
    else
        Engine::UI::FlashRemainText(remainText.Get());
}

void GemShopFreeBooster::Reflect(Host::Fields<GemShopFreeBooster>& f) {
    ReflectRow(f);
    f.Field("remainText", static_cast<Host::Ref<Host::UI::Text> GemShopFreeBooster::*>(&GemShopFree::remainText));
}

void GemShopFreeBooster::Begin() {
    // Tested before the base Begin, which sets the quota. Without this a second call would
    // subscribe again and overwrite the first token, leaving a listener that could not be removed.
    if (quota) return;
    GemShopFree::Begin();
    if (!quota) return;
    auto wallet = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::StoreManager>();
    // Without a wallet the label reads "+0"; the row is still shown if its quota allows.
    const int32_t amount = wallet ? Ironvale::Shop::FreeGemsAmount(*wallet, "GemShopFreeBooster") : 0;
    if (auto* t = amountText.Get()) t->SetText(fmt::format("+{}", amount));
    auto store = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::FreeDataManager>();
    Host::Ref<GemShopFreeBooster> self(this);
    callbackToken = store->SetOnFreeGemsAdsChanged([self] { if (self) self->CheckToHideButton(); });
    CheckToHideButton();
}

void GemShopFreeBooster::OnDestroy() {
    if (auto store = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::FreeDataManager>())
        store->RemoveFreeGemsAdsChanged(callbackToken);
    lockScreen.Hide();
}

void GemShopFreeBooster::CheckToHideButton() {
    gameObject()->SetActive(Engine::UI::Switch("gems_ads_button_booster_dialog") && IsAvailable());
}

// Does nothing without quota. If no lock screen can be shown, no ad is started either.
void GemShopFreeBooster::ShowAd(const std::string& category) {
    if (!IsAvailable()) return;
    Ironvale::Dialog::DialogLockScreen* lock = lockScreen.Show(CanvasOf(this));
    if (!lock) return;
    Host::Ref<GemShopFreeBooster> self(this);
    // The ad waits until the lock is fully up, and the row is tested again since it may have gone
    // during the opening.
    lock->OnDidShow([self, category] {
        if (!self) return;
        Ironvale::Dialog::WatchRewardedAd<GemShopFreeBooster>(self.Get(), CanvasOf(self.Get()), category,
                                                              [](GemShopFreeBooster& row) { row.GetReward(); });
    });
}

void GemShopFreeBooster::GetReward() {
    auto wallet = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::StoreManager>();
    if (!wallet || !IsAvailable()) {
        Host::Log::Warning("[GemShopFreeBooster] a free-gems reward with no quota left; nothing paid");
        lockScreen.Hide();
        return;
    }
    // Worked out before the quota is used and before the wallet changes, because the wallet is an
    // input to FreeGemsAmount.
    const int32_t amount = Ironvale::Shop::FreeGemsAmount(*wallet, "GemShopFreeBooster");
    OnReceiveReward();
    wallet->SetGems(Engine::UI::Add(wallet->Gems(), amount));
    if (IsAvailable())
        ShowWatchMoreGems();
    else
        lockScreen.Hide();
}

// Removes the lock so the offer can be pressed; accepting leads to another ad through
// ShowAdWatchMore.
void GemShopFreeBooster::ShowWatchMoreGems() {
    lockScreen.Hide();
    auto* more = Ironvale::Dialog::DialogWatchMore::Create();
    if (!more) return;
    Host::Ref<GemShopFreeBooster> self(this);
    more->OnMoreWatchOK.push_back([self] { if (self) self->ShowAdWatchMore(); });
    more->Show(CanvasOf(this), true);
}

void GemShopFreeBooster::ShowNoVideoDialog(const std::string& text) {
    lockScreen.Hide();
    Ironvale::Dialog::DialogNotEnough::ShowNotice(CanvasOf(this), text);
}
