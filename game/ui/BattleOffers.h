#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/components/Health.h"
#include "engine/entities/EntityType.h"
#include "game/dialog/DialogWaiting.h"
#include "game/ui/GemBar.h"
#include "game/ui/ShopRows.h"
#include "host/core/Component.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

/// One group of the level's reinforcements.
struct ReforcementInfo {
    ReforcementInfo() = default;
    ReforcementInfo(Engine::Entities::EntityType type, int32_t count) : type(type), count(count) {}
    static void Reflect(Host::Fields<ReforcementInfo>& f);

    Engine::Entities::EntityType type = Engine::Entities::EntityType::Sword;
    int32_t count = 0;
};

/// Why the reinforcement offer shows: the statue is weak, or the enemy pushes.
enum class WhomShowButton : int32_t { Status = 0, Enemy = 1 };

/// The two steps the battle hands the reinforcement offer.
struct ReinforcementCallback {
    std::function<void(const std::vector<ReforcementInfo>&)> CallReinforments;
    std::function<void()> HideAdsButton;
};

/// Once the player's statue is below half its health, a pulsing button offers the level's
/// reinforcements for gems or a rewarded ad; used once per battle and reason.
class ReforcementButton : public Host::Component {
public:
    static constexpr const char* kCategory = "scene_playing";
    static void Reflect(Host::Fields<ReforcementButton>& f);

    void InitReforcement(Engine::Components::Health* health, ReinforcementCallback callback);
    void CheckHealth();
    void ShowButton(WhomShowButton whom);
    void HideButton();
    bool IsShowing() const;
    bool IsActivated(WhomShowButton whom) const { return activated[static_cast<size_t>(whom)]; }
    void OnReforcementsClicked();
    void OnDialogBuyClicked(bool isGems);
    void CallReinforcementsBuyGems();
    void WatchAdsToCallReinforcement();
    void CallReinforcementsAd();
    void CallReinforcement();
    void ShowNoVideoDialog(const std::string& description);

    std::vector<ReforcementInfo> reforcementInfos;
    Host::Ref<Host::UI::Canvas> canvasDialog;
    Host::Ref<Host::UI::Button> button;
    Host::Ref<Host::UI::Text> reinforcementsText;
    Host::Ref<Ironvale::UI::GemBar> gemBar;
    /// The battle's bottom-banner holder: off while a dialog of the offer covers the screen.
    Host::Ref<Host::GameObject> gameplayBanner;

protected:
    void Awake() override;
    void Start() override;

private:
    void SetBanner(bool enabled);

    std::array<bool, 2> activated{};
    WhomShowButton whomCall = WhomShowButton::Status;
    Host::Ref<Engine::Components::Health> allyHeath;
    ReinforcementCallback reinForcementCallback;
    bool requesting = false;  // a buy dialog or an ad is under way
    Host::Sequence pulse;
};

/// A batch of soldiers of a random type for a rewarded ad; the battle gives the enemy half as many.
class AdSoldiers : public Host::Component {
public:
    using Callback = std::function<void(Engine::Entities::EntityType, int32_t)>;
    static constexpr const char* kCategory = "scene_playing";
    static void Reflect(Host::Fields<AdSoldiers>& f);

    void Show(Callback callback);
    void Show();
    void Hide();
    bool IsShown() const;
    void RandomSoldier();
    /// "x{value}" as inline glyph sprites: '0'-'4' are glyphs 0-4, 'x' is 5, '5'-'9' are 6-10.
    static std::string Convert(int32_t value);
    void WatchAdsForSoldiers();
    void CreateNewSoldiers();
    void ShowNoVideoDialog(const std::string& description);
    int32_t SoldierIndex() const { return soldierIndex; }

    Host::Ref<Host::UI::Image> icon;
    Host::Ref<Host::UI::Text> m_Quantity;
    std::vector<std::string> icons;
    Host::Ref<Host::UI::Canvas> canvasDialog;
    Host::Ref<Host::UI::Button> button;
    bool activated = false;
    std::vector<int32_t> soldierReward = {15, 15, 5, 2};
    std::vector<Engine::Entities::EntityType> soldierList = {
        Engine::Entities::EntityType::Sword, Engine::Entities::EntityType::Archer,
        Engine::Entities::EntityType::Spear, Engine::Entities::EntityType::Wizard};

protected:
    void Awake() override;

private:
    int32_t soldierIndex = 0;
    bool requesting = false;
    Callback adSoldierCallback;
};

/// The free-gems row on the battle's HUD: gems for a rewarded ad within the quota, with the gem
/// bar sliding in to show them and an offer to watch once more.
class GemShopFreeGamePlay : public GemShopFree {
public:
    static constexpr const char* kCategory = "reward_gem_gameplay_scene";
    static void Reflect(Host::Fields<GemShopFreeGamePlay>& f);

    void Begin() override;
    void OnAdsButtonClicked() override;
    void GetReward();
    void ShowGemBar();
    void ShowWatchMoreGems();
    void ShowNoVideoDialog(const std::string& description);

    Host::Ref<Host::UI::Canvas> canvasDialog;
    Host::Ref<Host::UI::RectTransform> gemBar;

protected:
    void OnDestroy() override;

private:
    Host::Vector2 gemBarPosition;
    Ironvale::Dialog::LockScreenSlot lockScreen;
    bool requesting = false;
};
