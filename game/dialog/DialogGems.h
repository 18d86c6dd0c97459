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

/// The gem shop: free gems for a rewarded ad within their quota. The packages sold for money are
/// listed but out of reach: this build takes no payments.
class DialogGems : public Dialog<DialogGems> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogGems";
    /// The free-gems package and row.
    static constexpr int32_t kFreeGemAds = 1;
    static void Reflect(Host::Fields<DialogGems>& f);
    std::string Category() const override { return "dialog_iap_shop_gems"; }

    void SetOnChangeToCoins(Action callback) { OnChangeToCoinsCallback = std::move(callback); }
    void OnAdsClicked(int32_t item);
    void OnAdsClicked(const std::string& category);
    void GetReward();
    void ShowWatchMoreGems();
    void ShowNoVideoDialog(const std::string& text);
    void OnCoinButtonClicked();
    void OnBackButtonClicked();

    Host::Ref<Host::UI::Text> gemsText;
    Host::Ref<Host::UI::Text> coinsText;
    Host::Ref<Host::UI::Button> coinsButton;
    Host::Ref<Host::UI::Button> backButton;
    /// The free-gems row stands at position 1.
    std::vector<Host::Ref<Engine::UI::GemShop>> Gems;
    Action OnChangeToCoinsCallback;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowAmounts();
    GemShopFree* FreeRow() const;

    bool IsClicked = false;
    LockScreenSlot lockScreen;
};

}  // namespace Ironvale::Dialog
