/*
 * Shows the gem and coin balances, fills the shop rows with package amounts and pays free gems for
 * a watched rewarded ad. A row click leads to OnAdsClicked, which raises the lock screen and
 * starts the ad; GetReward then checks the quota, pays, and either offers another ad or lifts the
 * lock. Callbacks registered on the wallet in Start keep the balance texts current until OnDestroy
 * removes them. The coins and back buttons share one latch, so only the first press of either
 * counts.
 */
#include "game/dialog/DialogGems.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/DialogWaiting.h"
#include "game/dialog/DialogWatchMore.h"
#include "game/dialog/RewardedAd.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/shop/FreeQuota.h"
#include "host/core/Log.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogGems, "DialogGems");

using Manager::PendingServices;
using Manager::StoreDialog;
using Manager::StoreManager;

void DialogGems::Reflect(Host::Fields<DialogGems>& f) {
    ReflectDialog(f);
    f.Field("gemsText", &DialogGems::gemsText)
        .Field("coinsText", &DialogGems::coinsText)
        .Field("coinsButton", &DialogGems::coinsButton)
        .Field("backButton", &DialogGems::backButton)
        .Field("Gems", &DialogGems::Gems);
}

void DialogGems::Awake() {
    DialogBase::Awake();
    Host::Ref<DialogGems> self(this);
    if (auto* b = coinsButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnCoinButtonClicked(); });
    if (auto* b = backButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnBackButtonClicked(); });
}

// Without a wallet this returns before the rows get their ad callback, so a click on a row starts
// no ad.
void DialogGems::Start() {
    auto wallet = PendingServices::TryResolve<StoreManager>();
    if (!wallet) {
        Host::Log::Error("[DialogGems] no wallet; the shop gives nothing");
        return;
    }
    Host::Ref<DialogGems> self(this);
    wallet->SetOnGemChanged(StoreDialog::DialogGems, [self](int32_t) { if (self) self->ShowAmounts(); });
    wallet->SetOnCoinsChanged(StoreDialog::DialogGems, [self](int32_t) { if (self) self->ShowAmounts(); });
    ShowAmounts();
    for (auto& ref : Gems) {
        Engine::UI::GemShop* row = ref.Get();
        if (!row) continue;
        // The catch is per row: a package that cannot be read leaves that row's amount as it was,
        // and the row still gets its ad callback.
        try {
            row->UpdateAmount(wallet->GetGemsPackage(row->item).Amount);
        } catch (const std::exception& e) {
            Host::Log::Warningf("[DialogGems] {}", e.what());
        }
        row->SetOnAdsClicked([self](int32_t item) { if (self) self->OnAdsClicked(item); });
    }
    if (GemShopFree* free = FreeRow()) free->Begin();
}

void DialogGems::OnDestroy() {
    if (auto wallet = PendingServices::TryResolve<StoreManager>()) {
        wallet->RemoveOnGemsChanged(StoreDialog::DialogGems);
        wallet->RemoveOnCoinsChanged(StoreDialog::DialogGems);
    }
    DialogBase::OnDestroy();
}

// Null unless position 1 exists and holds a GemShopFree; with a single row, 1 <= 1 already gives
// null. Callers must test the result.
GemShopFree* DialogGems::FreeRow() const {
    if (Gems.size() <= static_cast<size_t>(kFreeGemAds)) return nullptr;
    return dynamic_cast<GemShopFree*>(Gems[kFreeGemAds].Get());
}

void DialogGems::ShowAmounts() {
    auto wallet = PendingServices::TryResolve<StoreManager>();
    if (!wallet) return;
    if (auto* t = gemsText.Get()) t->SetText(fmt::format("{}", wallet->Gems()));
    if (auto* t = coinsText.Get()) t->SetText(fmt::format("{}", wallet->Coins()));
}

// The item number is dropped: whichever row was clicked, the reward is the free row's.
void DialogGems::OnAdsClicked(int32_t) { OnAdsClicked(std::string("dialog_iap_shop_gems")); }

void DialogGems::OnAdsClicked(const std::string& category) {
    // Raised before the ad starts; GetReward, ShowWatchMoreGems and ShowNoVideoDialog each take it
    // down again.
    lockScreen.Show(Canvas());
    WatchRewardedAd<DialogGems>(this, Canvas(), category, [](DialogGems& dialog) { dialog.GetReward(); });
}

void DialogGems::GetReward() {
    GemShopFree* row = FreeRow();
    auto wallet = PendingServices::TryResolve<StoreManager>();
    if (!row || !wallet || !row->IsAvailable()) {
        Host::Log::Warning("[DialogGems] a free-gems reward with no quota left; nothing paid");
        lockScreen.Hide();
        return;
    }
    // Read before OnReceiveReward records the claim, so nothing that call changes can alter this
    // payment.
    const int32_t amount = Shop::FreeGemsAmount(*wallet, "DialogGems");
    row->OnReceiveReward();
    // Added in 64 bits and capped: 2147483640 gems plus 20 gives 2147483647 instead of
    // overflowing.
    wallet->SetGems(static_cast<int32_t>(std::min<int64_t>(int64_t(wallet->Gems()) + amount, INT32_MAX)));
    // Asked again after the claim, so the last ad of the quota brings no further offer.
    if (row->IsAvailable())
        ShowWatchMoreGems();
    else
        lockScreen.Hide();
}

// Accepting the offer re-enters OnAdsClicked, so ad, reward and offer repeat until the quota runs
// out. The lock is lifted first and so stays off even when the offer cannot be created.
void DialogGems::ShowWatchMoreGems() {
    lockScreen.Hide();
    DialogWatchMore* more = DialogWatchMore::Create();
    if (!more) return;
    Host::Ref<DialogGems> self(this);
    more->OnMoreWatchOK.push_back([self] { if (self) self->OnAdsClicked(std::string("dialog_watch_more_gem")); });
    more->Show(Canvas(), true);
}

void DialogGems::ShowNoVideoDialog(const std::string& text) {
    lockScreen.Hide();
    DialogNotEnough::ShowNotice(Canvas(), text);
}

void DialogGems::OnCoinButtonClicked() {
    if (IsClicked) return;
    IsClicked = true;
    TrackClick("dialog_shop_upgrade", "Coins Button");
    PlayTap();
    // Runs before Hide, while this dialog is still up.
    if (OnChangeToCoinsCallback) OnChangeToCoinsCallback();
    Hide(true);
}

void DialogGems::OnBackButtonClicked() {
    if (IsClicked) return;
    IsClicked = true;
    TrackClick("dialog_iap_shop_gems", "btn_back");
    PlayTap();
    Hide(true);
}

}  // namespace Ironvale::Dialog
