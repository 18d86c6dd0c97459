#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/entities/BoosterType.h"
#include "engine/strategy/booster/BoosterConfig.h"
#include "game/dialog/Dialog.h"
#include "host/render/Sprite.h"
#include "host/scene/Fields.h"
#include "host/tween/Tween.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::UI {
class GemBar;
}
namespace Ironvale::Manager {
class BoosterStoreManager;
class IDialogCaching;
class LevelStoreManager;
class StoreManager;
}  // namespace Ironvale::Manager

namespace Engine::UI {

/// One booster of the hub: its icon, price in gems and owned count. The selected one bobs and
/// stands larger; the others' backdrops pulse. A press raises EventClicked with the type and icon.
class ShopBoosterButton : public Host::Component {
public:
    static void Reflect(Host::Fields<ShopBoosterButton>& f);

    Host::Event<Engine::Entities::BoosterType, Host::Render::SpriteRef> EventClicked;

    Engine::Entities::BoosterType Type() const { return m_BoosterType; }
    void SetPrice(int32_t price);
    void SetValue(int32_t value);
    void Highlight(bool value);
    bool IsHighlighted() const { return highlighted_; }
    void OnButtonClicked();

    // Set in the template.
    Host::Ref<Host::UI::Image> ball;
    Engine::Entities::BoosterType m_BoosterType = Engine::Entities::BoosterType::MinerHarder;
    Host::Ref<Host::UI::Text> m_Price;
    Host::Ref<Host::GameObject> highlight;
    Host::Ref<Host::UI::Image> icon;
    Host::Ref<Host::UI::Text> ValueText;
    Host::Ref<Host::UI::Button> button;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void StartFloating();
    void StopFloating();
    void StartFading();
    void StopFading();

    Host::Sequence fading, floating;
    Host::Vector3 position{};
    bool highlighted_ = false;
};

}  // namespace Engine::UI

/// A clock of the menu: counts up once a second from when it first shows, as "00:00:01s".
class TimeCounter : public Host::Component {
public:
    static void Reflect(Host::Fields<TimeCounter>& f);
    Host::Ref<Host::UI::Text> timeText;
    int64_t Seconds() const { return seconds_; }

protected:
    void Start() override;

private:
    int64_t seconds_ = 0;
};

namespace Ironvale::Dialog {

/// The booster hub, the screen the menu shows between battles: the next level and its cost with
/// Play, the currency bar, ten boosters bought for gems with the selected one described, and the
/// ways to the upgrade screen, the hourly gift, the gift track, the empires, the settings and the
/// shops. The battle opens it as its booster shop with IsGamePlay set, which swaps the home layout
/// for the in-battle one.
///
/// The hub takes no coins: Play checks the coins against the level cost and hands over to its
/// opener. A double press of Play, of Buy or of a shortcut acts once. Main thread only.
class DialogBooster : public Dialog<DialogBooster> {
public:
    using BoosterType = Engine::Entities::BoosterType;
    using Callback = std::function<void()>;
    using NotEnoughCallback = std::function<void(std::function<void()> followUp)>;

    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogBooster";
    static constexpr const char* kCategory = "dialog_shop_booster";
    /// Presses of Buy or Play closer together than this count as one.
    static constexpr float kBuyRearmSeconds = 0.3f;
    static constexpr int kBoosterCount = 10;

    static void Reflect(Host::Fields<DialogBooster>& f);
    std::string Category() const override { return kCategory; }

    bool IsGamePlay() const { return isGamePlay_; }
    void SetIsGamePlay(bool value);
    UI::GemBar* GemBar() const;
    BoosterType BoosterChoice() const { return boosterChoice; }

    void Init();
    void OnBoosterClicked(BoosterType type, const Host::Render::SpriteRef& icon);
    void OnAddBooster(BoosterType type, int count);
    void HighlighButton(BoosterType type);
    /// The description of a booster record with the values its type shows; the empty text for a
    /// type that shows none of its own, and a value the record lacks reads as 0.
    static std::string GetDescription(const Engine::Strategy::Booster::EntityBooster& boosterInfo);
    /// The button index of a type; -1 outside the ten.
    static int ConvertToIndex(BoosterType boosterType);
    Engine::UI::ShopBoosterButton* Button(BoosterType type) const;

    // Button handlers.
    void OnPlayButtonClicked();
    void OnBuyBoosterClicked();
    void OnUpgradeButtonClicked();
    void OnHourlyGiftButtonClicked();
    void OnSubscriptionGiftButtonClicked();
    void OnButtonEmpireClicked();
    void OnButtonSettingsClicked();
    void OnButtonLikeClicked();
    void OnButtonBackClicked();
    void OnGemsButtonClicked();
    void OnCoinButtonClicked();

    void SetOnNotEnoughGems(NotEnoughCallback c) { OnNotEnoughGemsCallback = std::move(c); }
    void SetOnNotEnoughCoins(NotEnoughCallback c) { OnNotEnoughCoinsCallback = std::move(c); }
    void SetOnGoToPlay(Callback c) { OnGoToPlayCallback = std::move(c); }
    void SetOnGoToUpgrade(Callback c) { OnGoToUpgradeCallback = std::move(c); }
    void SetOnGoToHourlyGift(Callback c) { OnGoToHourlyGiftCallback = std::move(c); }
    void SetOnGoToSubScriptionGift(Callback c) { OnGoToSubscriptionGiftCallback = std::move(c); }

    // Set in the template.
    Host::Ref<UI::GemBar> gemBar;
    Host::Ref<Host::UI::Text> levelText, playCostText, hourlyGiftText;
    Host::Ref<Host::GameObject> hourlyGiftNotify;
    std::vector<Host::Ref<Engine::UI::ShopBoosterButton>> m_Boosters;
    Host::Ref<Host::UI::Text> boosterTitle;
    Host::Ref<Host::UI::Image> boosterIcon;
    Host::Ref<Host::UI::Text> boosterDescription, boosterPrice;
    std::vector<Host::Ref<Host::GameObject>> m_LayoutGameplay, m_LayoutHome;
    Host::Ref<Host::UI::Button> playButton, buyButton, upgradeButton, hourlyGiftButton, subscriptionGiftButton,
        empireButton, settingsButton, likeButton, backButton;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ApplyLayouts();
    void RefreshLevel();
    void OnLangueChanged();
    void RefreshButton(BoosterType type);
    const Engine::Strategy::Booster::EntityBooster* Record(BoosterType type) const;
    // True when the shortcut may open a dialog now: none it opened is still up.
    bool MayOpen(Host::Ref<Host::Component>& opened);

    bool isGamePlay_ = false;
    bool started_ = false;
    bool playHandedOver_ = false;
    bool buyLatched_ = false;
    bool gemsOpening_ = false;
    BoosterType boosterChoice = BoosterType::MinerHarder;
    NotEnoughCallback OnNotEnoughGemsCallback, OnNotEnoughCoinsCallback;
    Callback OnGoToPlayCallback, OnGoToUpgradeCallback, OnGoToHourlyGiftCallback, OnGoToSubscriptionGiftCallback;

    // The preloaded booster table, for the records shown.
    Engine::Strategy::Booster::BoosterConfig boosterConfig_;
    std::shared_ptr<Manager::StoreManager> storeManager;
    std::shared_ptr<Manager::BoosterStoreManager> boosterStoreManager;
    std::shared_ptr<Manager::LevelStoreManager> levelStoreManager;
    std::shared_ptr<Manager::IDialogCaching> _dialogCaching;
    Host::Ref<Host::Component> settingsOpen_, coinsOpen_, gemsOpen_, empireOpen_;
    int langueSubscription_ = -1, empireSubscription_ = -1;
};

}  // namespace Ironvale::Dialog
