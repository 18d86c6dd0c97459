/*
 * Backs the debug controls: a dialog of switches, the button that opens it, and a stepper with a
 * label for the saved level. The switches write static flags that other code can read, so the
 * dialog holds no state of its own and shows the current flags each time one is created. The level
 * controls go through the level store, and the stepper pushes the stored result to the label.
 * UseCheat decides on Awake whether the button, the stepper and the label are active.
 */
#include "game/ui/DialogCheat.h"

#include <fmt/format.h>

#include "game/manager/AdsContoller.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/PendingServices.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

// The gate's start value is the build's: the option is seen by the game library only.
#ifdef IRONVALE_DEV_BUILD
bool Ironvale::GameSetting::UseCheat = true;
// Fixed at build time, unlike UseCheat, which is a plain variable and can change while the game
// runs.
bool Ironvale::GameSetting::IsDevelopmentBuild() { return true; }
#else
bool Ironvale::GameSetting::UseCheat = false;
bool Ironvale::GameSetting::IsDevelopmentBuild() { return false; }
#endif

using Ironvale::GameSetting;

HOST_REGISTER_COMPONENT(Ironvale::Dialog::DialogCheat, "DialogCheat");
HOST_REGISTER_COMPONENT(CheatOpenDialogCheatBtn, "CheatOpenDialogCheatBtn");
HOST_REGISTER_COMPONENT(CheatChangeLevelButton, "CheatChangeLevelButton");
HOST_REGISTER_COMPONENT(CheatLevelNameDisplay, "CheatLevelNameDisplay");

namespace {

// Resolved anew on each call and may be null, so callers test the result before using it.
std::shared_ptr<Ironvale::Manager::LevelStoreManager> Levels() {
    return Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::LevelStoreManager>();
}

}  // namespace

namespace Ironvale::Dialog {

void DialogCheat::Reflect(Host::Fields<DialogCheat>& f) {
    ReflectDialog(f);
    f.Field("skipAdsToggle", &DialogCheat::skipAdsToggle)
        .Field("zeroDelayBuyToggle", &DialogCheat::zeroDelayBuyToggle)
        .Field("alwaysReEnforcementToggle", &DialogCheat::alwaysReEnforcementToggle)
        .Field("unlimitedGoldToggle", &DialogCheat::unlimitedGoldToggle)
        .Field("unlimitedArmyToggle", &DialogCheat::unlimitedArmyToggle)
        .Field("instantMercenaryToggle", &DialogCheat::instantMercenaryToggle);
}

// The choice lives in two places, and both must be written together. The dialog reads only the
// GameSetting copy when it sets up the toggle, so a change made to the ads switch alone would not
// show here.
void DialogCheat::OnSkipAdsBtnClicked(bool value) {
    GameSetting::UseCheatSkipAds = value;
    Manager::AdsContoller::UseCheatSkipAds() = value;
}

void DialogCheat::Awake() {
    DialogBase::Awake();
    Host::Ref<DialogCheat> self(this);
    // Takes the handler as a member pointer so one lambda serves the six toggles. A toggle missing
    // from the template is skipped and the others still work.
    auto wire = [&](const Host::Ref<Host::UI::Toggle>& toggle, bool value, void (DialogCheat::*handler)(bool)) {
        Host::UI::Toggle* t = toggle.Get();
        if (!t) return;
        // Set before subscribing and without notifying, so that opening the dialog only displays
        // the flags and never runs a handler.
        t->SetIsOnWithoutNotify(value);
        t->onValueChanged.Subscribe(self, [self, handler](bool v) { if (self) (self.Get()->*handler)(v); });
    };
    wire(skipAdsToggle, GameSetting::UseCheatSkipAds, &DialogCheat::OnSkipAdsBtnClicked);
    wire(zeroDelayBuyToggle, GameSetting::UseCheatZeroDelayBuyTroop, &DialogCheat::OnZeroDelayBuyBtnClicked);
    wire(alwaysReEnforcementToggle, GameSetting::UseCheatAlwaysReEnforcement, &DialogCheat::OnAlwaysReEnforcementBtnClicked);
    wire(unlimitedGoldToggle, GameSetting::UseCheatUnlimitedGold, &DialogCheat::OnUnlimitedGoldBtnClicked);
    wire(unlimitedArmyToggle, GameSetting::UseCheatUnlimitedArmy, &DialogCheat::OnUnlimitedArmyBtnClicked);
    wire(instantMercenaryToggle, GameSetting::UseCheatInstantMercenary, &DialogCheat::OnInstantMercenaryBtnClicked);
}

}  // namespace Ironvale::Dialog

void CheatOpenDialogCheatBtn::Reflect(Host::Fields<CheatOpenDialogCheatBtn>& f) {
    f.Field("dialogBooster", &CheatOpenDialogCheatBtn::dialogBooster).Field("button", &CheatOpenDialogCheatBtn::button);
}

void CheatOpenDialogCheatBtn::Awake() {
    Host::Ref<CheatOpenDialogCheatBtn> self(this);
    if (auto* b = button.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnBtnClicked(); });
    // The flag is read once here; changing UseCheat later does not by itself show or hide the
    // button.
    gameObject()->SetActive(GameSetting::UseCheat);
}

void CheatOpenDialogCheatBtn::OnBtnClicked() {
    // Tested again on the press, since UseCheat may have been cleared after Awake left the button
    // visible.
    if (!GameSetting::UseCheat) return;
    // One debug dialog at a time: a second press is ignored while the first is up, but one already
    // being destroyed does not block a new one.
    if (auto* open = open_.Get(); open && !open->IsDestroying()) return;
    auto* dialog = Ironvale::Dialog::DialogCheat::Create();
    if (!dialog) return;
    open_ = Host::Ref<Ironvale::Dialog::DialogCheat>(dialog);
    Ironvale::Dialog::DialogBase* hub = dialogBooster.Get();
    // Shows on the hub's canvas when the hub is linked, otherwise passes null.
    dialog->Show(hub ? hub->Canvas() : nullptr, true);
}

void CheatChangeLevelButton::Reflect(Host::Fields<CheatChangeLevelButton>& f) {
    f.Field("lvDisplay", &CheatChangeLevelButton::lvDisplay)
        .Field("upButton", &CheatChangeLevelButton::upButton)
        .Field("downButton", &CheatChangeLevelButton::downButton);
}

void CheatChangeLevelButton::Awake() {
    Host::Ref<CheatChangeLevelButton> self(this);
    if (auto* b = upButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnLevelUp(); });
    if (auto* b = downButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnLevelDown(); });
    gameObject()->SetActive(GameSetting::UseCheat);
}

void CheatChangeLevelButton::Step(int by) {
    auto levels = Levels();
    if (!levels) return;
    levels->Setlevel(levels->GetLastLevel() + by);
    // Reads the level back instead of showing the requested one, because the store may clamp it.
    // From 5, a step of 1 asks for 6; if the store keeps 5, the label shows 5.
    if (auto* display = lvDisplay.Get()) display->SetLevel(levels->GetLastLevel());
}

void CheatChangeLevelButton::OnLevelUp() { Step(1); }
void CheatChangeLevelButton::OnLevelDown() { Step(-1); }

void CheatLevelNameDisplay::Reflect(Host::Fields<CheatLevelNameDisplay>& f) { f.Field("text", &CheatLevelNameDisplay::text); }

void CheatLevelNameDisplay::Awake() { gameObject()->SetActive(GameSetting::UseCheat); }

void CheatLevelNameDisplay::Start() {
    // Gives the first value; later ones come from CheatChangeLevelButton::Step. Without a store
    // the text stays as it was.
    if (auto levels = Levels()) SetLevel(levels->GetLastLevel());
}

void CheatLevelNameDisplay::SetLevel(int level) {
    if (auto* t = text.Get()) t->SetText(fmt::format("{}", level));
}
