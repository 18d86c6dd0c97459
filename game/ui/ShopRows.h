#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/dialog/DialogWaiting.h"
#include "game/shop/FreeQuota.h"
#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Manager {
/// The coin shop's rows, by the index of their package in the coin shop.
enum class StoreItem : int32_t { FreeCoinsAds = 0, CoinsPack1 = 1, CoinsPack2 = 2, CoinsPack3 = 3, CoinsPack4 = 4, CoinsPack5 = 5 };
}  // namespace Ironvale::Manager

namespace Engine::UI {

/// A row of the coin shop: amount, price in gems, buy and ad buttons reporting the row's item.
class CoinShop : public Host::Component {
public:
    using ItemCallback = std::function<void(Ironvale::Manager::StoreItem)>;
    static void Reflect(Host::Fields<CoinShop>& f) { ReflectRow(f); }
    template <typename T>
    static void ReflectRow(Host::Fields<T>& f) {
        using UI = Host::Ref<Host::UI::Text> T::*;
        using B = Host::Ref<Host::UI::Button> T::*;
        f.Field("storeItem", static_cast<int32_t T::*>(&CoinShop::storeItem))
            .Field("amountText", static_cast<UI>(&CoinShop::amountText))
            .Field("priceText", static_cast<UI>(&CoinShop::priceText))
            .Field("buyButton", static_cast<B>(&CoinShop::buyButton))
            .Field("adsButton", static_cast<B>(&CoinShop::adsButton));
    }

    void SetOnBuyClicked(ItemCallback callback) { BuyClickedCallback = std::move(callback); }
    void SetOnAdsClicked(ItemCallback callback) { AdsClickedCallback = std::move(callback); }
    void OnBuyButtonClicked();
    virtual void OnAdsButtonClicked();
    void UpdateAmount(int32_t amount);
    /// The price as charged, in whole gems; a pack not for sale shows "-" and cannot be bought.
    void UpdatePrice(std::optional<int32_t> gems);
    Ironvale::Manager::StoreItem StoreItem() const { return static_cast<Ironvale::Manager::StoreItem>(storeItem); }

    int32_t storeItem = 0;
    Host::Ref<Host::UI::Text> amountText;
    Host::Ref<Host::UI::Text> priceText;
    Host::Ref<Host::UI::Button> buyButton;
    Host::Ref<Host::UI::Button> adsButton;
    ItemCallback BuyClickedCallback;
    ItemCallback AdsClickedCallback;

protected:
    void Awake() override;
};

/// The free-coins row: an escalating amount within its quota window.
class CoinShopFree : public CoinShop {
public:
    static void Reflect(Host::Fields<CoinShopFree>& f);

    /// The window step, once: reads the quota, renews a window that is over, shows count and amount.
    void Begin() { Prepare(true); }
    int32_t Amount() const { return quota ? quota->Amount() : 0; }
    bool IsAvailable() const { return quota && quota->IsAvailable(); }
    void UpdateRemainText();
    void OnReceiveReward();
    void OnAdsButtonClicked() override;

    Host::Ref<Host::UI::Text> remainText;

protected:
    void Start() override { Begin(); }
    /// Reads the quota once; `renew`: also renews a window that is over.
    void Prepare(bool renew);

    std::unique_ptr<Ironvale::Shop::FreeQuota> quota;
};

/// The free-coins row of the upgrade screen: it does not renew the window (the coin shop's row
/// does), and hides with the quota or the "coins_ads_button_upgrade_dialog" switch.
class CoinShopFreeUpgrade : public CoinShopFree {
public:
    static void Reflect(Host::Fields<CoinShopFreeUpgrade>& f);

    void CheckToHideButton();
    void ShowRewarded(const std::string& category);
    void GetReward();
    void ShowWatchMoreCoins();
    void ShowNoVideoDialog(const std::string& text);
    void OnAdsButtonClicked() override { ShowRewarded("dialog_shop_upgrade"); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    int callbackToken = 0;
    Ironvale::Dialog::LockScreenSlot lockScreen;
};

/// A row of the gem shop. Packages bought with money have no buy button in this build.
class GemShop : public Host::Component {
public:
    using ItemCallback = std::function<void(int32_t)>;
    static void Reflect(Host::Fields<GemShop>& f) { ReflectRow(f); }
    template <typename T>
    static void ReflectRow(Host::Fields<T>& f) {
        f.Field("item", static_cast<int32_t T::*>(&GemShop::item))
            .Field("amountText", static_cast<Host::Ref<Host::UI::Text> T::*>(&GemShop::amountText))
            .Field("adsButton", static_cast<Host::Ref<Host::UI::Button> T::*>(&GemShop::adsButton));
    }

    void SetOnAdsClicked(ItemCallback callback) { AdsClickedCallback = std::move(callback); }
    virtual void OnAdsButtonClicked();
    void UpdateAmount(int32_t amount);

    int32_t item = 0;
    Host::Ref<Host::UI::Text> amountText;
    Host::Ref<Host::UI::Button> adsButton;
    ItemCallback AdsClickedCallback;

protected:
    void Awake() override;
};

/// Turns a counter red and back twice: the quota is used.
void FlashRemainText(Host::UI::Text* text);

}  // namespace Engine::UI

/// The free-gems row of the gem shop, within its quota window.
class GemShopFree : public Engine::UI::GemShop {
public:
    static void Reflect(Host::Fields<GemShopFree>& f);

    virtual void Begin();
    bool IsAvailable() const { return quota && quota->IsAvailable(); }
    void UpdateRemainText();
    void OnReceiveReward();
    void OnAdsButtonClicked() override;

    Host::Ref<Host::UI::Text> remainText;

protected:
    void Start() override { Begin(); }

    std::unique_ptr<Ironvale::Shop::FreeQuota> quota;
};

/// The free-gems row of the booster hub: hides with the quota or the
/// "gems_ads_button_booster_dialog" switch, and runs its own ad cycle.
class GemShopFreeBooster : public GemShopFree {
public:
    static void Reflect(Host::Fields<GemShopFreeBooster>& f);

    void Begin() override;
    void CheckToHideButton();
    void ShowAd(const std::string& category);
    void ShowAdWatchMore() { ShowAd("dialog_watch_more_gem"); }
    void GetReward();
    void ShowWatchMoreGems();
    void ShowNoVideoDialog(const std::string& text);
    void OnAdsButtonClicked() override { ShowAd("dialog_shop_booster"); }

protected:
    void OnDestroy() override;

private:
    int callbackToken = 0;
    Ironvale::Dialog::LockScreenSlot lockScreen;
};
