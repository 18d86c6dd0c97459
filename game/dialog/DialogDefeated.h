#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/dialog/DefeatBonus.h"
#include "game/dialog/Dialog.h"
#include "host/scene/Fields.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {
class DialogDefeated;
}

/// One bonus button of the defeat dialog: its bonus (set in the template), its selection frame
/// and its reward pictures.
class DefeatedButton : public Host::Component {
public:
    static void Reflect(Host::Fields<DefeatedButton>& f);

    void SetHighlight(bool on);
    void OnButtonClicked();
    /// Shows one of the reward pictures: a random one while "random_rewards_in_defeated" is 1.
    void RandomMe();
    DefeatBonus GetTypeBonus() const { return _defeatBonus; }
    void SetOnButtonClicked(std::function<void(DefeatBonus)> callback) {
        onDefeatedButtonCallback = std::move(callback);
    }
    void ButtonEnable(bool enabled);
    /// Not interactable and greyed: the bonus was taken.
    void Grey();

    std::vector<Host::Ref<Host::GameObject>> DefeatedTypes;
    Host::Ref<Ironvale::Dialog::DialogDefeated> _dialogDefeated;
    DefeatBonus _defeatBonus = DefeatBonus::MinerArmy;
    Host::Ref<Host::GameObject> m_Highlight;
    DefeatedType type = DefeatedType::Damage;

protected:
    void Awake() override;

private:
    std::function<void(DefeatBonus)> onDefeatedButtonCallback;
};

namespace Ironvale::Dialog {

/// After a lost battle: one of four carry-over bonuses for the next battle, for 15 gems or a
/// rewarded ad, and Retry, which closes the dialog and runs the retry callback. The gift-track
/// score drops by 5 when it first shows. A touch outside does nothing.
class DialogDefeated : public Dialog<DialogDefeated> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogDefeated-New";
    static constexpr const char* kCategory = "dialog_defeat";
    static constexpr const char* kClickCategory = "dailog_level_fail";
    static constexpr int32_t kPriceGems = 15;
    static void Reflect(Host::Fields<DialogDefeated>& f);

    std::string Category() const override { return kCategory; }
    void OnClickOutSide() override {}

    void SetOnRetryCallback(Action callback) { retryCallback = std::move(callback); }
    void ShowCanvasDefeated(Host::UI::Canvas* canvas);
    void SetChosenBonus(DefeatBonus bonus, DefeatedButton* button = nullptr);
    DefeatBonus ChosenBonus() const { return _defeatBonus; }
    bool IsTaken(DefeatBonus bonus) const;
    void OnPayButtonClicked();
    void OnAdsButtonClicked();
    void OnRetryButtonClicked();
    /// Grants `bonus` (sets its carry-over count) and marks it taken; a bonus taken already, or a
    /// value outside the table, grants nothing.
    void GetReward(DefeatBonus bonus);
    DefeatedButton* GetChosenButton() const;
    void ShowBanner();
    void HideBanner();
    void UpdateSize();
    void ShowNoVideoDialog(const std::string& description);
    void SetEffectFactor(float value);

    /// The bonus's fixed name ("Miner Army"), empty outside the table.
    static std::string BonusName(DefeatBonus bonus);

    Host::Ref<Host::UI::RectTransform> m_Banner;
    Host::Ref<Host::UI::RectTransform> m_Dialog;
    std::vector<Host::Ref<Host::UI::Text>> m_Text;
    std::vector<Host::Ref<DefeatedButton>> defeatedButton;
    Host::Ref<Host::GameObject> m_LayoutButton;
    Host::Ref<Host::UI::RectTransform> m_AdEffect;
    Host::Ref<Host::UI::Button> payButton;
    Host::Ref<Host::UI::Button> adsButton;
    Host::Ref<Host::UI::Button> retryButton;

protected:
    void Awake() override;
    void Start() override;
    virtual void Init();

    DefeatBonus _defeatBonus = DefeatBonus::MinerArmy;
    std::array<bool, 4> checkValidBonus{};
    Action retryCallback;
    bool LockButton = false;
    int32_t minusStar = 5;

private:
    bool shopOpen = false;
    bool adRunning = false;
};

}  // namespace Ironvale::Dialog
