#pragma once

#include "game/dialog/Dialog.h"
#include "game/ui/GameSetting.h"
#include "host/scene/Fields.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {

/// The debug screen: six switches mirrored into GameSetting's flags.
class DialogCheat : public Dialog<DialogCheat> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogCheat";
    static void Reflect(Host::Fields<DialogCheat>& f);

    /// Also the ads facade's own switch, which skips every ad.
    void OnSkipAdsBtnClicked(bool value);
    void OnZeroDelayBuyBtnClicked(bool value) { ::Ironvale::GameSetting::UseCheatZeroDelayBuyTroop = value; }
    void OnAlwaysReEnforcementBtnClicked(bool value) { ::Ironvale::GameSetting::UseCheatAlwaysReEnforcement = value; }
    void OnUnlimitedGoldBtnClicked(bool value) { ::Ironvale::GameSetting::UseCheatUnlimitedGold = value; }
    void OnUnlimitedArmyBtnClicked(bool value) { ::Ironvale::GameSetting::UseCheatUnlimitedArmy = value; }
    void OnInstantMercenaryBtnClicked(bool value) { ::Ironvale::GameSetting::UseCheatInstantMercenary = value; }

    Host::Ref<Host::UI::Toggle> skipAdsToggle, zeroDelayBuyToggle, alwaysReEnforcementToggle, unlimitedGoldToggle,
        unlimitedArmyToggle, instantMercenaryToggle;

protected:
    void Awake() override;
};

}  // namespace Ironvale::Dialog

class CheatLevelNameDisplay;

/// The hub's button to the debug screen, shown only while UseCheat is set.
class CheatOpenDialogCheatBtn : public Host::Component {
public:
    static void Reflect(Host::Fields<CheatOpenDialogCheatBtn>& f);
    void OnBtnClicked();

    Host::Ref<Ironvale::Dialog::DialogBase> dialogBooster;
    Host::Ref<Host::UI::Button> button;

protected:
    void Awake() override;

private:
    Host::Ref<Ironvale::Dialog::DialogCheat> open_;
};

/// Steps the saved level up and down (clamped by the level store), shown only while UseCheat is set.
class CheatChangeLevelButton : public Host::Component {
public:
    static void Reflect(Host::Fields<CheatChangeLevelButton>& f);
    void OnLevelUp();
    void OnLevelDown();

    Host::Ref<CheatLevelNameDisplay> lvDisplay;
    Host::Ref<Host::UI::Button> upButton, downButton;

protected:
    void Awake() override;

private:
    void Step(int by);
};

/// The saved level, shown only while UseCheat is set.
class CheatLevelNameDisplay : public Host::Component {
public:
    static void Reflect(Host::Fields<CheatLevelNameDisplay>& f);
    void SetLevel(int level);
    Host::Ref<Host::UI::Text> text;

protected:
    void Awake() override;
    void Start() override;
};
