#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/dialog/Dialog.h"
#include "game/dialog/DialogWaiting.h"
#include "game/ui/ShopRows.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {

/// The coin shop: coin packs for gems, and free coins for a rewarded ad within their quota.
class DialogCoins : public Dialog<DialogCoins> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogCoins";
    static void Reflect(Host::Fields<DialogCoins>& f);
    std::string Category() const override { return "dialog_shop_coins"; }

    static DialogCoins* Create() { return CreateFrom(TemplatePath); }
    void SetOnChangeToGems(Action callback) { OnChangeToGemsCallback = std::move(callback); }

    void OnBuyClicked(Manager::StoreItem storeItem);
    void OnAdsClicked(Manager::StoreItem storeItem);
    void OnAdsClicked(const std::string& category);
    void GetReward();
    void ShowWatchMoreGems(int32_t amount);
    void ShowNoVideoDialog(const std::string& text);
    void OnGemsButtonClicked();
    void OnBackButtonClicked();
    static int32_t ConvertToIndex(Manager::StoreItem storeItem) { return static_cast<int32_t>(storeItem); }

    /// The currency bar: the wallet's gems and coins, and its button to the gem shop.
    Host::Ref<Host::UI::Text> gemsText;
    Host::Ref<Host::UI::Text> coinsText;
    Host::Ref<Host::UI::Button> gemsButton;
    Host::Ref<Host::UI::Button> backButton;
    std::vector<Host::Ref<Engine::UI::CoinShop>> Coins;
    Action OnChangeToGemsCallback;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowAmounts();

    bool IsClicked = false;
    bool IsClick = false;
    LockScreenSlot lockScreen;
};

}  // namespace Ironvale::Dialog
