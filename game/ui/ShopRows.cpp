#include "game/ui/ShopRows.h"

#include <fmt/format.h>

#include "game/manager/FreeDataManager.h"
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

void CoinShop::UpdatePrice(std::optional<int32_t> gems) {
    if (auto* t = priceText.Get()) t->SetText(gems ? fmt::format("{}", *gems) : std::string("-"));
    if (auto* b = buyButton.Get()) b->SetInteractable(gems.has_value());
}

void CoinShopFree::Reflect(Host::Fields<CoinShopFree>& f) {
    ReflectRow(f);
    f.Field("remainText", &CoinShopFree::remainText);
}

void CoinShopFree::Begin() {
    if (quota) return;
    auto store = PendingServices::TryResolve<FreeDataManager>();
    if (!store) {
        Host::Log::Warning("[CoinShopFree] no free-reward store; the row stays hidden");
        gameObject()->SetActive(false);
        return;
    }
    quota = std::make_unique<FreeQuota>(*store, FreeKind::Coins, FreeQuotaSettings::Read(FreeKind::Coins));
    quota->RenewIfDue();
    UpdateRemainText();
    UpdateAmount(Amount());
}

void CoinShopFree::UpdateRemainText() {
    if (!quota) return;
    if (auto* t = remainText.Get()) t->SetText(quota->RemainText());
    gameObject()->SetActive(quota->IsAvailable());
}

void CoinShopFree::OnReceiveReward() {
    if (!quota) return;
    quota->OnReceiveReward();
    UpdateAmount(Amount());
    UpdateRemainText();
}

void CoinShopFree::OnAdsButtonClicked() {
    if (IsAvailable())
        CoinShop::OnAdsButtonClicked();
    else
        FlashRemainText(remainText.Get());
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

void FlashRemainText(Host::UI::Text* text) {
    if (!text) return;
    Host::Sequence flash = Host::Tweens::Sequence();
    for (int i = 0; i < 2; ++i)
        flash.Append(Host::UI::ColorTo(text, Host::Color(1, 0, 0, 1), 0.1f))
            .Append(Host::UI::ColorTo(text, Host::Color(1, 1, 1, 1), 0.1f));
    flash.SetTarget(Host::Ref<Host::Object>(text));
}

}  // namespace Engine::UI

HOST_REGISTER_COMPONENT(GemShopFree, "GemShopFree");

void GemShopFree::Reflect(Host::Fields<GemShopFree>& f) {
    ReflectRow(f);
    f.Field("remainText", &GemShopFree::remainText);
}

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
