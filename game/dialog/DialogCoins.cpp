/*
 * Sells coin packs for gems and pays free coins for rewarded ads, with the StoreManager wallet
 * holding both balances. Start fills the rows from the wallet's packages and routes their clicks
 * back here, and wallet changes refresh the currency bar. A purchase that falls short of gems
 * leads through a notice to the gem shop. An ad reward ends in GetReward, which may offer another
 * ad and so start the same path again.
 */
#include "game/dialog/DialogCoins.h"

#include <fmt/format.h>

#include "game/dialog/DialogGems.h"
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

HOST_REGISTER_COMPONENT(DialogCoins, "DialogCoins");

using Manager::PendingServices;
using Manager::StoreDialog;
using Manager::StoreItem;
using Manager::StoreManager;

void DialogCoins::Reflect(Host::Fields<DialogCoins>& f) {
    ReflectDialog(f);
    f.Field("gemsText", &DialogCoins::gemsText)
        .Field("coinsText", &DialogCoins::coinsText)
        .Field("gemsButton", &DialogCoins::gemsButton)
        .Field("backButton", &DialogCoins::backButton)
        .Field("Coins", &DialogCoins::Coins);
}

void DialogCoins::Awake() {
    DialogBase::Awake();
    // The handlers hold a Ref and test it, so a click that arrives after the dialog is destroyed
    // does nothing.
    Host::Ref<DialogCoins> self(this);
    if (auto* b = gemsButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnGemsButtonClicked(); });
    if (auto* b = backButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnBackButtonClicked(); });
}

void DialogCoins::Start() {
    // Without a wallet the rows keep their template contents and get no handlers from here.
    auto wallet = PendingServices::TryResolve<StoreManager>();
    if (!wallet) {
        Host::Log::Error("[DialogCoins] no wallet; the shop sells nothing");
        return;
    }
    Host::Ref<DialogCoins> self(this);
    // Both listeners are filed under the StoreDialog::DialogCoins key, the same key OnDestroy uses
    // to remove them.
    wallet->SetOnGemChanged(StoreDialog::DialogCoins, [self](int32_t) { if (self) self->ShowAmounts(); });
    wallet->SetOnCoinsChanged(StoreDialog::DialogCoins, [self](int32_t) { if (self) self->ShowAmounts(); });
    ShowAmounts();
    for (auto& ref : Coins) {
        Engine::UI::CoinShop* row = ref.Get();
        if (!row) continue;
        // A package that cannot be looked up or priced costs only its own row the price; the loop
        // goes on. That row still gets its handlers, and OnBuyClicked repeats the lookup and
        // refuses the sale.
        try {
            const IAP::ElementShop& package = wallet->GetCoinsPackage(ConvertToIndex(row->StoreItem()));
            row->UpdateAmount(package.Amount);
            row->UpdatePrice(Shop::GemPrice(package.Package, package.Price));
        } catch (const std::exception& e) {
            Host::Log::Warningf("[DialogCoins] {}; the row sells nothing", e.what());
            row->UpdatePrice(std::nullopt);
        }
        row->SetOnBuyClicked([self](StoreItem item) { if (self) self->OnBuyClicked(item); });
        row->SetOnAdsClicked([self](StoreItem item) { if (self) self->OnAdsClicked(item); });
        // A free row begins last, once its amount, price and handlers are in place.
        if (auto* free = dynamic_cast<Engine::UI::CoinShopFree*>(row)) free->Begin();
    }
}

void DialogCoins::OnDestroy() {
    if (auto wallet = PendingServices::TryResolve<StoreManager>()) {
        wallet->RemoveOnGemsChanged(StoreDialog::DialogCoins);
        wallet->RemoveOnCoinsChanged(StoreDialog::DialogCoins);
    }
    DialogBase::OnDestroy();
}

void DialogCoins::ShowAmounts() {
    auto wallet = PendingServices::TryResolve<StoreManager>();
    if (!wallet) return;
    if (auto* t = gemsText.Get()) t->SetText(fmt::format("{}", wallet->Gems()));
    if (auto* t = coinsText.Get()) t->SetText(fmt::format("{}", wallet->Coins()));
}

void DialogCoins::OnBuyClicked(StoreItem storeItem) {
    // Blocks a second purchase while one is in progress. Each exit below releases the latch,
    // except the shortage notice, which holds it until the notice has hidden.
    if (IsClicked) return;
    IsClicked = true;
    auto wallet = PendingServices::TryResolve<StoreManager>();
    std::optional<int32_t> price;
    const IAP::ElementShop* package = nullptr;
    if (wallet) {
        try {
            package = &wallet->GetCoinsPackage(ConvertToIndex(storeItem));
            // The package pointer is already set if pricing throws, so the check below asks for
            // both package and price.
            price = Shop::GemPrice(package->Package, package->Price);
        } catch (const std::exception& e) {
            Host::Log::Warningf("[DialogCoins] {}", e.what());
        }
    }
    if (!package || !price) {
        IsClicked = false;
        return;
    }
    // A balance equal to the price is enough: 50 gems buy a pack of 50 and leave 0.
    if (*price <= wallet->Gems()) {
        // The sum is made in 64 bits and capped: 2147483000 coins plus 1000 would overflow
        // int32_t, so the wallet gets 2147483647. A negative pack amount counts as 0 and takes no
        // coins away.
        const int64_t coins = int64_t(wallet->Coins()) + std::max(package->Amount, 0);
        wallet->SetGems(wallet->Gems() - *price);
        wallet->SetCoins(static_cast<int32_t>(std::min<int64_t>(coins, INT32_MAX)));
        IsClicked = false;
        return;
    }
    DialogNotEnough* notice = DialogNotEnough::ShowNotice(Canvas(), Host::I18n::Catalogue::Get("not_enough_gems"));
    if (!notice) {
        IsClicked = false;
        return;
    }
    Host::Ref<DialogCoins> self(this);
    // Once the notice has gone, the player is taken on to the gem shop as if the gems button had
    // been pressed, click event and tap sound included.
    notice->OnDidHide([self] {
        if (!self) return;
        self->IsClicked = false;
        self->OnGemsButtonClicked();
    });
}

void DialogCoins::OnAdsClicked(StoreItem) { OnAdsClicked(std::string("dialog_shop_coins")); }

void DialogCoins::OnAdsClicked(const std::string& category) {
    // The lock goes up before the ad is requested; GetReward, ShowWatchMoreGems and
    // ShowNoVideoDialog take it down.
    lockScreen.Show(Canvas());
    WatchRewardedAd<DialogCoins>(this, Canvas(), category, [](DialogCoins& dialog) { dialog.GetReward(); });
}

void DialogCoins::GetReward() {
    Engine::UI::CoinShopFree* row = nullptr;
    // If the free-coins row is not a CoinShopFree, the cast gives null and the reward is refused
    // below.
    for (auto& ref : Coins)
        if (ref && ref->StoreItem() == StoreItem::FreeCoinsAds) row = dynamic_cast<Engine::UI::CoinShopFree*>(ref.Get());
    auto wallet = PendingServices::TryResolve<StoreManager>();
    // A reward beyond the quota (a late ad after the last one) pays nothing.
    if (!row || !wallet || !row->IsAvailable()) {
        Host::Log::Warning("[DialogCoins] a free-coins reward with no quota left; nothing paid");
        lockScreen.Hide();
        return;
    }
    // The amount is read before OnReceiveReward, so the payment rests on the row's state before
    // this reward is recorded.
    const int64_t coins = int64_t(wallet->Coins()) + row->Amount();
    row->OnReceiveReward();
    wallet->SetCoins(static_cast<int32_t>(std::min<int64_t>(coins, INT32_MAX)));
    if (row->IsAvailable())
        ShowWatchMoreGems(row->Amount());
    else
        lockScreen.Hide();
}

void DialogCoins::ShowWatchMoreGems(int32_t amount) {
    Host::Log::Debug("ShowWatchMoreGems");
    lockScreen.Hide();
    DialogWatchMoreCoins* more = DialogWatchMoreCoins::Create();
    if (!more) return;
    more->Initialize(amount);
    Host::Ref<DialogCoins> self(this);
    // Accepting the offer starts another ad under its own category, which tells repeat views from
    // the first.
    more->OnMoreWatchOK.push_back([self] { if (self) self->OnAdsClicked(std::string("dialog_watch_more_coin")); });
    more->Show(Canvas(), true);
}

void DialogCoins::ShowNoVideoDialog(const std::string& text) {
    lockScreen.Hide();
    DialogNotEnough::ShowNotice(Canvas(), text);
}

void DialogCoins::OnGemsButtonClicked() {
    // The gems and back buttons share this latch, so the first one pressed decides the exit. It is
    // not released, as the dialog is destroyed after its hide.
    if (IsClick) return;
    IsClick = true;
    TrackClick("dialog_shop_upgrade", "Gems Button");
    PlayTap();
    if (OnChangeToGemsCallback) OnChangeToGemsCallback();
    Hide(true);
}

void DialogCoins::OnBackButtonClicked() {
    if (IsClick) return;
    IsClick = true;
    TrackClick("dialog_shop_coins", "btn_back");
    PlayTap();
    Hide(true);
}

}  // namespace Ironvale::Dialog
