/*
 * Runs three offers during a battle: reinforcements for gems or a rewarded ad, a batch of soldiers
 * for an ad, and free gems for an ad. A tap sets requesting, which blocks further taps, and the ad
 * controller receives three callbacks: no video, reward earned and cancelled. A reward goes on to
 * the method that grants it, while the other two show a notice and free the offer for another try.
 * The callbacks hold a Ref to their component and test it, because the component may be gone when
 * the answer comes. Reinforcements can also go through a buy dialog first and are granted once per
 * reason.
 */
#include "game/ui/BattleOffers.h"

#include <fmt/format.h>

#include "game/Module.h"
#include "game/dialog/BattleDialogKit.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/DialogReinforcements.h"
#include "game/dialog/DialogWatchMore.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/AnalyticsController.h"
#include "game/manager/ConfigDefaults.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/ui/GameSetting.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/TweenShortcuts.h"

HOST_REGISTER_COMPONENT(ReforcementButton, "ReforcementButton");
HOST_REGISTER_COMPONENT(AdSoldiers, "AdSoldiers");
HOST_REGISTER_COMPONENT(GemShopFreeGamePlay, "GemShopFreeGamePlay");

using Ironvale::Dialog::BattleDialogKit;
using Ironvale::Dialog::DialogNotEnough;
using Ironvale::Manager::PendingServices;

namespace {

// The canvas set in the field wins; the search through the owner's parents lets a widget under a
// canvas work with the field unset.
Host::UI::Canvas* CanvasFor(const Host::Ref<Host::UI::Canvas>& field, Host::Component* owner) {
    if (auto* canvas = field.Get()) return canvas;
    return owner->GetComponentInParent<Host::UI::Canvas>();
}

std::string Translated(const char* key) {
    return Host::I18n::Catalogue::Get(key);
}

// The game runs on again after an offer's rewarded request, with tweens following the time scale.
void ResumeGame() {
    // Undoes the two global settings that WatchAdsToCallReinforcement makes before its ad.
    Host::Time::SetTimeScale(1);
    Host::Tweens::SetDefaultIgnoreTimeScale(false);
}

}  // namespace

void ReforcementInfo::Reflect(Host::Fields<ReforcementInfo>& f) {
    f.Field("type", &ReforcementInfo::type).Field("count", &ReforcementInfo::count);
}

// ---- ReforcementButton.

void ReforcementButton::Reflect(Host::Fields<ReforcementButton>& f) {
    f.Field("reforcementInfos", &ReforcementButton::reforcementInfos)
        .Field("canvasDialog", &ReforcementButton::canvasDialog)
        .Field("button", &ReforcementButton::button)
        .Field("reinforcementsText", &ReforcementButton::reinforcementsText)
        .Field("gemBar", &ReforcementButton::gemBar)
        .Field("gameplayBanner", &ReforcementButton::gameplayBanner);
}

// The button stays hidden until ShowButton, whatever state the scene saved it in.
void ReforcementButton::Awake() {
    Host::Ref<ReforcementButton> self(this);
    if (auto* b = button.Get()) {
        b->onClick.Subscribe(self, [self] {
            if (self) self->OnReforcementsClicked();
        });
        b->gameObject()->SetActive(false);
    }
}

void ReforcementButton::Start() {
    if (Ironvale::GameSetting::UseCheatAlwaysReEnforcement) ShowButton(WhomShowButton::Status);
}

// The callbacks are kept even when health is null, but then no damage event leads to CheckHealth,
// and the offer appears only if ShowButton is called directly.
void ReforcementButton::InitReforcement(Engine::Components::Health* health, ReinforcementCallback callback) {
    reinForcementCallback = std::move(callback);
    allyHeath = health;
    if (!health) return;
    Host::Ref<ReforcementButton> self(this);
    health->onTakeDame.Subscribe(self, [self] {
        if (self) self->CheckHealth();
    });
    health->onIncapacitated.Subscribe(self, [self] {
        if (self) self->HideButton();
    });
}

void ReforcementButton::CheckHealth() {
    auto* health = allyHeath.Get();
    // A fallen statue hides the offer for good.
    if (!health || health->GetMaxHealth() <= 0 || health->GetCurrentHealth() <= 0) return;
    if (health->GetCurrentHealth() / health->GetMaxHealth() < 0.5f) ShowButton(WhomShowButton::Status);
}

// Unlike the check in ShowButton, this one also counts the parents: a button switched on under an
// inactive parent is not showing.
bool ReforcementButton::IsShowing() const {
    auto* b = button.Get();
    return b && b->gameObject()->activeInHierarchy();
}

// The first reason to show the button keeps it. If Status is showing and Enemy is then asked for,
// the call returns before whomCall changes, so accepting the offer uses up Status and leaves Enemy
// available.
void ReforcementButton::ShowButton(WhomShowButton whom) {
    if (activated[static_cast<size_t>(whom)]) return;
    auto* b = button.Get();
    if (!b || b->gameObject()->activeSelf()) return;
    whomCall = whom;
    if (reinForcementCallback.HideAdsButton) reinForcementCallback.HideAdsButton();
    b->gameObject()->SetActive(true);
    // HideButton switches off this object as well as the button, so both must be switched on
    // again.
    gameObject()->SetActive(true);
    pulse.Kill();
    Host::Transform* t = b->transform();
    // A killed pulse can leave the button at any size between 0.9 and 1.1, so the scale is reset
    // before the new one starts.
    t->SetLocalScale({1, 1, 1});
    pulse = Host::Tweens::Sequence();
    // Five steps of 0.2 s make a loop of one second. It ends at 1.0, the size it started from, so
    // the repeat has no jump.
    for (float scale : {1.1f, 0.9f, 1.05f, 0.95f, 1.0f}) pulse.Append(Host::UI::ScaleTo(t, scale, 0.2f));
    pulse.SetLoops(-1).SetTarget(Host::Ref<Host::Object>(b->gameObject()));
}

// The activated flags are not touched, so an offer hidden unused can be shown again by a later
// ShowButton.
void ReforcementButton::HideButton() {
    pulse.Kill();
    if (auto* b = button.Get()) b->gameObject()->SetActive(false);
    gameObject()->SetActive(false);
}

void ReforcementButton::SetBanner(bool enabled) {
    if (auto* banner = gameplayBanner.Get()) banner->SetActive(enabled);
}

void ReforcementButton::OnReforcementsClicked() {
    if (requesting || activated[static_cast<size_t>(whomCall)]) return;
    auto config = PendingServices::TryResolve<Ironvale::Manager::ConfigManager>();
    // Only the value 1 opens the buy dialog; with another value, or no config at all, the tap goes
    // straight to the ad.
    if (!config || config->GetIntFromKeyConfig("function_config", "reinforcement_popup") != 1) {
        WatchAdsToCallReinforcement();
        return;
    }
    auto* dialog = Ironvale::Dialog::DialogBuyReinforcements::Create();
    if (!dialog) return;
    // Set only once the dialog exists, so a failed Create leaves the button usable.
    requesting = true;
    SetBanner(false);
    Host::Ref<ReforcementButton> self(this);
    // First of its did-hide actions: a dialog closed without a choice leaves the offer usable.
    dialog->OnDidHide([self] {
        if (!self) return;
        self->requesting = false;
        self->SetBanner(true);
    });
    dialog->SetOnDialogBuyCallback([self](bool isGems) {
        if (self) self->OnDialogBuyClicked(isGems);
    });
    dialog->Show(CanvasFor(canvasDialog, this), true);
}

void ReforcementButton::OnDialogBuyClicked(bool isGems) {
    SetBanner(true);
    if (isGems)
        CallReinforcementsBuyGems();
    else
        WatchAdsToCallReinforcement();
}

void ReforcementButton::WatchAdsToCallReinforcement() {
    // After the buy dialog, its did-hide action must already have cleared requesting, or the
    // chosen ad would be stopped here.
    if (requesting) return;
    requesting = true;
    // With the time scale at 0 the battle stands still, and tweens are set to ignore that scale so
    // that the interface can still move. CallReinforcement lifts both settings.
    Host::Time::SetTimeScale(0);
    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    Host::Ref<ReforcementButton> self(this);
    Ironvale::Manager::AdsContoller::GetInstance().ShowRewardedAd(
        CanvasFor(canvasDialog, this), "call_reinforcement",
        [self] {
            if (self) self->ShowNoVideoDialog(Translated("no_video"));
        },
        [self] {
            if (self) self->CallReinforcementsAd();
        },
        [self] {
            if (self) self->ShowNoVideoDialog(Translated("cancel_video"));
        });
}

void ReforcementButton::CallReinforcementsAd() {
    // A repeated reward for a reason already used stops here, before it is reported a second time.
    if (activated[static_cast<size_t>(whomCall)]) return;
    PendingServices::TrackEventSoftCurrency(kCategory, Ironvale::Manager::AnalyticsController::EventId(),
                                            "sink_rewarded_ad", "source_reinforcements", 1,
                                            "reinforcements_by_ads");
    Ironvale::Module::Tracking().TrackConversionReviveByAds();
    CallReinforcement();
}

void ReforcementButton::CallReinforcementsBuyGems() {
    // Checked before the gems are taken, so the player is not charged for a reason already used,
    // which CallReinforcement would refuse.
    if (activated[static_cast<size_t>(whomCall)]) return;
    auto wallet = PendingServices::TryResolve<Ironvale::Manager::StoreManager>();
    auto config = PendingServices::TryResolve<Ironvale::Manager::ConfigManager>();
    // Cleared ahead of the early returns below, so a refused purchase leaves the offer open.
    requesting = false;
    if (!wallet || !config) return;
    const int32_t price = Ironvale::Manager::ConfigDefaults::GeneralInt(*config, "gems_for_reinforcements");
    if (price < 0) {
        // A negative price would hand out gems.
        Host::Log::Warningf(
            "[ReforcementButton] gems_for_reinforcements is {}; the reinforcements are not sold", price);
        return;
    }
    // A balance equal to the price is enough: 50 gems buy at 50 and leave 0, while 49 bring up the
    // notice and nothing is taken. A price of 0 always passes.
    if (wallet->Gems() < price) {
        PendingServices::TrackEventNotEnoughGems(kCategory, "Reinforcements");
        DialogNotEnough* notice =
            DialogNotEnough::ShowNotice(CanvasFor(canvasDialog, this), Translated("not_enough_gems"));
        // The notice's callback holds its own Ref to the gem bar, so it does not depend on this
        // button still existing.
        Host::Ref<Ironvale::UI::GemBar> bar = gemBar;
        if (notice)
            notice->OnDidHide([bar] {
                if (bar) bar->OnGemsButtonClicked();
            });
        return;
    }
    // The price actually taken is reported.
    Ironvale::Manager::AnalyticsController::GetInstance().TrackEventGemsBuyReinforcements(
        kCategory, Ironvale::Manager::AnalyticsController::EventId(), price,
        "reinforcements_by_hard_currency");
    wallet->SetGems(wallet->Gems() - price);
    Ironvale::Module::Tracking().TrackConversionReviveByGems();
    CallReinforcement();
}

// Both the gem and the ad path end here. The game is resumed before the check of activated, so a
// reason already used still gets the game running again.
void ReforcementButton::CallReinforcement() {
    requesting = false;
    ResumeGame();
    const auto whom = static_cast<size_t>(whomCall);
    if (activated[whom]) return;
    // Set before the callback runs, so a call that comes back here from inside it grants nothing
    // twice.
    activated[whom] = true;
    if (reinForcementCallback.CallReinforments) reinForcementCallback.CallReinforments(reforcementInfos);
    pulse.Kill();
    // Only the button is switched off; this object stays active, unlike after HideButton.
    if (auto* b = button.Get()) b->gameObject()->SetActive(false);
}

void ReforcementButton::ShowNoVideoDialog(const std::string& description) {
    requesting = false;
    DialogNotEnough::ShowNotice(CanvasFor(canvasDialog, this), description);
}

// ---- AdSoldiers.

void AdSoldiers::Reflect(Host::Fields<AdSoldiers>& f) {
    f.Field("icon", &AdSoldiers::icon)
        .Field("m_Quantity", &AdSoldiers::m_Quantity)
        .Field("icons", &AdSoldiers::icons)
        .Field("canvasDialog", &AdSoldiers::canvasDialog)
        .Field("button", &AdSoldiers::button)
        .Field("activated", &AdSoldiers::activated)
        .Field("soldierReward", &AdSoldiers::soldierReward)
        .Field("soldierList", &AdSoldiers::soldierList);
}

void AdSoldiers::Awake() {
    Host::Ref<AdSoldiers> self(this);
    if (auto* b = button.Get())
        b->onClick.Subscribe(self, [self] {
            if (self) self->WatchAdsForSoldiers();
        });
}

// Starts a fresh offer with a new draw and callback, even if activated is set. The overload
// without arguments brings back the existing offer with its draw unchanged, and only while
// activated is false.
void AdSoldiers::Show(Callback callback) {
    RandomSoldier();
    adSoldierCallback = std::move(callback);
    gameObject()->SetActive(true);
}

void AdSoldiers::Show() {
    if (!activated && !gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void AdSoldiers::Hide() {
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

bool AdSoldiers::IsShown() const {
    return gameObject()->activeSelf();
}

void AdSoldiers::RandomSoldier() {
    // The two lists are read in parallel, so only indexes present in both may be drawn: four types
    // with three amounts leave three choices. With the default lists index 2 means 5 spearmen.
    const int32_t choices = static_cast<int32_t>(std::min(soldierList.size(), soldierReward.size()));
    if (choices == 0) {
        Host::Log::Warning("[AdSoldier] no soldier choices");
        return;
    }
    soldierIndex = Host::Random::Default().Range(0, choices);
    // The icon list may be shorter than the others; the old picture then stays while the quantity
    // is still updated.
    if (auto* image = icon.Get(); image && soldierIndex < static_cast<int32_t>(icons.size()))
        image->SetSprite(icons[soldierIndex]);
    if (auto* t = m_Quantity.Get()) t->SetText(Convert(soldierReward[soldierIndex]));
}

// Builds the text one character at a time: 15 becomes "x15" and then glyphs 5, 1 and 6.
std::string AdSoldiers::Convert(int32_t value) {
    std::string out;
    for (char c : fmt::format("x{}", value)) {
        int glyph = 0;
        if (c >= '0' && c <= '4')
            glyph = c - '0';
        else if (c == 'x')
            glyph = 5;
        else if (c >= '5' && c <= '9')
            glyph = c - '5' + 6;
        else
            Host::Log::Warning(std::string("[AdSoldier] ") + c);
        out += fmt::format("<sprite index={}>", glyph);
    }
    return out;
}

void AdSoldiers::WatchAdsForSoldiers() {
    // A hidden offer takes no tap: its soldiers were given, or the battle is crowded.
    if (requesting || !IsShown()) return;
    requesting = true;
    Host::Ref<AdSoldiers> self(this);
    Ironvale::Manager::AdsContoller::GetInstance().ShowRewardedAd(
        CanvasFor(canvasDialog, this), kCategory,
        [self] {
            if (self) self->ShowNoVideoDialog(Translated("no_video"));
        },
        [self] {
            if (self) self->CreateNewSoldiers();
        },
        [self] {
            if (self) self->ShowNoVideoDialog(Translated("cancel_video"));
        });
}

void AdSoldiers::CreateNewSoldiers() {
    // The flag is used up by the first reward, so a second answer to the same request gives no
    // soldiers.
    if (!requesting) {
        Host::Log::Warning("[AdSoldier] a reward with no request; no soldiers");
        return;
    }
    requesting = false;
    ResumeGame();
    // This is the index drawn before the ad, so the player gets the type and number that the offer
    // displayed.
    const auto index = static_cast<size_t>(soldierIndex);
    std::optional<int64_t> amount;
    if (index < soldierReward.size() && index < soldierList.size()) amount = soldierReward[index];
    // Payable must reject an empty amount: the index then fits only one list or neither, and the
    // call below reads soldierList and the amount unchecked.
    if (BattleDialogKit::Payable(amount, "the ad soldiers") && adSoldierCallback)
        adSoldierCallback(soldierList[index], static_cast<int32_t>(*amount));
    Hide();
    // Draws the next batch now, because Show without arguments does not draw one.
    RandomSoldier();
}

void AdSoldiers::ShowNoVideoDialog(const std::string& description) {
    requesting = false;
    DialogNotEnough::ShowNotice(CanvasFor(canvasDialog, this), description);
}

// ---- GemShopFreeGamePlay.

void GemShopFreeGamePlay::Reflect(Host::Fields<GemShopFreeGamePlay>& f) {
    ReflectRow(f);
    // The field comes from the base class, so its member pointer is cast to the type that this
    // class's Fields expects.
    f.Field("remainText",
            static_cast<Host::Ref<Host::UI::Text> GemShopFreeGamePlay::*>(&GemShopFree::remainText))
        .Field("canvasDialog", &GemShopFreeGamePlay::canvasDialog)
        .Field("gemBar", &GemShopFreeGamePlay::gemBar);
}

void GemShopFreeGamePlay::Begin() {
    // A set quota means the row has already begun. If the base Begin leaves it unset, a later call
    // tries again.
    if (quota) return;
    GemShopFree::Begin();
    if (!quota) return;
    // Recorded before any slide moves the bar; ShowGemBar measures from this point and returns to
    // it.
    if (auto* bar = gemBar.Get()) gemBarPosition = bar->anchoredPosition();
    int32_t amount = 0;
    if (auto wallet = PendingServices::TryResolve<Ironvale::Manager::StoreManager>()) {
        try {
            // The lookup can throw; the label then reads "+0", as it does without a store manager.
            amount = wallet->GetGemsPackage(1).Amount;
        } catch (const std::exception& e) {
            Host::Log::Warningf("[GemShopFreeGamePlay] {}", e.what());
        }
    }
    if (auto* t = amountText.Get()) t->SetText(fmt::format("+{}", amount));
}

void GemShopFreeGamePlay::OnDestroy() {
    // Keeps the lock from staying on the canvas when the row is destroyed during an ad or a slide.
    lockScreen.Hide();
}

void GemShopFreeGamePlay::OnAdsButtonClicked() {
    if (!IsAvailable() || requesting) return;
    requesting = true;
    Host::UI::Canvas* canvas = CanvasFor(canvasDialog, this);
    lockScreen.Show(canvas);
    Host::Ref<GemShopFreeGamePlay> self(this);
    Ironvale::Manager::AdsContoller::GetInstance().ShowRewardedAd(
        canvas, kCategory,
        [self] {
            if (self) self->ShowNoVideoDialog(Translated("no_video"));
        },
        [self] {
            if (!self) return;
            self->GetReward();
            Host::Time::SetTimeScale(1);
        },
        [self] {
            if (self) self->ShowNoVideoDialog(Translated("cancel_video"));
        });
}

void GemShopFreeGamePlay::GetReward() {
    // The old value is kept for the check below while the flag is cleared for every exit. A second
    // reward for the same request therefore finds it false and pays nothing.
    const bool asked = requesting;
    requesting = false;
    auto wallet = PendingServices::TryResolve<Ironvale::Manager::StoreManager>();
    if (!asked || !wallet || !IsAvailable()) {
        Host::Log::Warning("[GemShopFreeGamePlay] a free-gems reward with no request or quota; nothing paid");
        lockScreen.Hide();
        return;
    }
    std::optional<int64_t> amount;
    std::string package;
    try {
        const auto& element = wallet->GetGemsPackage(1);
        amount = element.Amount;
        package = element.Package;
    } catch (const std::exception& e) {
        Host::Log::Warningf("[GemShopFreeGamePlay] {}", e.what());
    }
    // A refusal comes before OnReceiveReward, so an amount that cannot be paid does not use up the
    // quota.
    if (!BattleDialogKit::Payable(amount, "the free gems in battle")) {
        lockScreen.Hide();
        return;
    }
    // Counted against the quota before it pays.
    OnReceiveReward();
    wallet->SetGems(BattleDialogKit::AddClamped(wallet->Gems(), *amount));
    Ironvale::Manager::AnalyticsController::GetInstance().TrackEventGemsRewarded(kCategory, package, *amount);
    ShowGemBar();
}

void GemShopFreeGamePlay::ShowGemBar() {
    auto* bar = gemBar.Get();
    // Read after the reward has been counted, so it tells whether another ad is left. If so, the
    // lock stays on through the slide until ShowWatchMoreGems lifts it.
    const bool more = IsAvailable();
    if (!more) lockScreen.Hide();
    if (!bar) {
        if (more) ShowWatchMoreGems();
        return;
    }
    bar->gameObject()->SetActive(true);
    // Stops a slide still running from an earlier reward; it is found by the target set at the end
    // of this method.
    Host::Tweens::Kill(Host::Ref<Host::Object>(bar->gameObject()));
    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    // The recorded y is used because a stopped slide may have left the bar halfway. With y 100 and
    // height 80 the bar goes to -20, waits 1.5 s and returns to 100, 2.5 s in all.
    const float y = gemBarPosition.y;
    const float height = bar->sizeDelta().y;
    Host::Ref<GemShopFreeGamePlay> self(this);
    Host::Ref<Host::GameObject> barObject(bar->gameObject());
    Host::Sequence slide = Host::Tweens::Sequence();
    slide.Append(Host::UI::AnchorPosYTo(bar, y - 1.5f * height, 0.5f))
        .AppendInterval(1.5f)
        .Append(Host::UI::AnchorPosYTo(bar, y, 0.5f))
        .AppendCallback([self, barObject, more] {
            Host::Time::SetTimeScale(1);
            if (barObject) barObject->SetActive(false);
            if (more && self) self->ShowWatchMoreGems();
        });
    slide.SetUpdate(true).SetTarget(Host::Ref<Host::Object>(bar->gameObject()));
}

// Accepting leads back to OnAdsButtonClicked, which works because GetReward has already cleared
// requesting. The lock is lifted first, so it is gone even if no dialog can be created.
void GemShopFreeGamePlay::ShowWatchMoreGems() {
    lockScreen.Hide();
    auto* more = Ironvale::Dialog::DialogWatchMore::Create();
    if (!more) return;
    Host::Ref<GemShopFreeGamePlay> self(this);
    more->OnMoreWatchOK.push_back([self] {
        if (self) self->OnAdsButtonClicked();
    });
    more->Show(CanvasFor(canvasDialog, this), true);
}

// A failed or cancelled ad does not touch the quota, so the row can be tried again.
void GemShopFreeGamePlay::ShowNoVideoDialog(const std::string& description) {
    requesting = false;
    lockScreen.Hide();
    DialogNotEnough::ShowNotice(CanvasFor(canvasDialog, this), description);
}
