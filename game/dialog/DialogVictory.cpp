/*
 * Runs the dialog shown after a won battle: it displays the coins and stars, credits the stars at
 * once, and pays out again when a rewarded ad has been watched. UpdateInfo sets the figures that
 * the ad button and GetReward use later, so it must run before the player can press a button.
 * LockButton holds off both buttons while an ad or its notice is up, `closing` marks the final
 * exit, and `rewarded` stops a second payout. The next button and a paid ad both leave through
 * OnNextLevelClicked, which queues the callback and hides the dialog.
 */
#include "game/dialog/DialogVictory.h"

#include <cmath>

#include <fmt/format.h>

#include "game/Module.h"
#include "game/dialog/BattleDialogKit.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/AnalyticsController.h"
#include "game/manager/AudioManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/manager/VipDataManager.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/TweenShortcuts.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogVictory, "DialogVictory");

using Manager::PendingServices;

void DialogVictory::Reflect(Host::Fields<DialogVictory>& f) {
    ReflectDialog(f);
    f.Field("adsButton", &DialogVictory::adsButton)
        .Field("next_level", &DialogVictory::next_level)
        .Field("dialog", &DialogVictory::dialog)
        .Field("localBanner", &DialogVictory::localBanner)
        .Field("CoinsText", &DialogVictory::CoinsText)
        .Field("StarsText", &DialogVictory::StarsText)
        .Field("AdsCoinText", &DialogVictory::AdsCoinText)
        .Field("AdsStarText", &DialogVictory::AdsStarText)
        .Field("nextButton", &DialogVictory::nextButton)
        .Field("shiny", &DialogVictory::shiny);
}

// The ad button is held as a RectTransform for its animation, so its Button is looked up here,
// while nextButton refers to one directly. The handlers test their Ref first, so a click that
// arrives after the dialog is gone does nothing.
void DialogVictory::Awake() {
    DialogBase::Awake();
    Host::Ref<DialogVictory> self(this);
    if (auto* ads = adsButton.Get())
        if (auto* b = ads->gameObject()->GetComponent<Host::UI::Button>())
            b->onClick.Subscribe(self, [self] {
                if (self) self->OnAdsButtonClicked();
            });
    if (auto* b = nextButton.Get())
        b->onClick.Subscribe(self, [self] {
            if (self) self->OnNextLevelClicked();
        });
}

// Part minutes are cut off: 299 seconds is 4.98 minutes, cut to 4, and gives 30, while 300 seconds
// is 5 and gives 20.
int32_t DialogVictory::StarsFor(double elapsedSeconds) {
    const double minutes = std::trunc(elapsedSeconds / 60.0);
    return minutes <= 4 ? 30 : 20;
}

// Credits the stars as well as showing them, so call it once per win; a second call would add them
// again.
void DialogVictory::UpdateInfo(int32_t coinsEarned, double startSeconds) {
    coins = coinsEarned;
    if (auto* t = CoinsText.Get()) t->SetText(fmt::format("{}", coins));
    // Widened before doubling: 1,500,000,000 coins give 3,000,000,000, which does not fit in an
    // int32_t.
    if (auto* t = AdsCoinText.Get()) t->SetText(fmt::format("{}", static_cast<int64_t>(coins) * 2));
    starScore = StarsFor(Host::Time::RealtimeSinceStartup() - startSeconds);
    if (auto* t = StarsText.Get()) t->SetText(fmt::format("{}", starScore));
    if (auto* t = AdsStarText.Get()) t->SetText(fmt::format("{}", starScore * 2));
    if (auto vip = PendingServices::TryResolve<Manager::VipDataManager>()) {
        // This comes before AddScore so that a reset made here cannot take the new stars with it.
        vip->CheckToResetData();
        vip->AddScore(starScore);
    }
}

void DialogVictory::Start() {
    Init();
    // Both loops ignore the time scale: the game is paused under the dialog.
    if (auto* ads = adsButton.Get()) {
        // One round takes 0.5 + 0.25 + 0.25 + 0.35 = 1.35 seconds, as long as the shine below (0.5
        // + 0.85), so the pulse and the sweep keep step.
        Host::Sequence pulse = Host::Tweens::Sequence();
        pulse.AppendInterval(0.5f)
            .Append(Host::UI::ScaleTo(ads, 1.05f, 0.25f))
            .Append(Host::UI::ScaleTo(ads, 0.95f, 0.25f))
            .Append(Host::UI::ScaleTo(ads, 1.0f, 0.35f));
        pulse.SetLoops(-1).SetUpdate(true).SetTarget(Host::Ref<Host::Object>(this));
    }
    Host::Ref<DialogVictory> self(this);
    Host::Sequence shine = Host::Tweens::Sequence();
    shine.AppendInterval(0.5f).Append(Host::Tweens::To<float>([] { return 0.0f; },
                                                              [self](float v) {
                                                                  if (self) self->SetEffectFactor(v);
                                                              },
                                                              1.0f, 0.85f));
    shine.SetLoops(-1).SetUpdate(true).SetTarget(Host::Ref<Host::Object>(this));
}

void DialogVictory::Init() {
    if (auto* t = next_level.Get()) t->SetText(Host::I18n::Catalogue::Get("next_level"));
    BattleDialogKit::SizeBannerPanel(localBanner.Get(), dialog.Get(), 780, 915, 347);
}

// `value` runs from 0 to 1. On a button 200 wide the bar moves from x = -100 through 0 to 100
// while its alpha goes from 0 up to 0.45 and back to 0, so the jump to the next round is not seen.
void DialogVictory::SetEffectFactor(float value) {
    // The shine sweeps across the ad button, brightest in the middle of its run.
    auto* bar = shiny.Get();
    auto* ads = adsButton.Get();
    if (!bar || !ads) return;
    const float width = ads->sizeDelta().x;
    bar->SetAnchoredPosition({-width / 2 + value * width, bar->anchoredPosition().y});
    if (auto* g = bar->gameObject()->GetComponent<Host::UI::Graphic>()) {
        Host::Color c = g->color();
        c.a = 0.45f * std::sin(value * 3.14159265f);
        g->SetColor(c);
    }
}

void DialogVictory::ShowWithBanner(Host::UI::Canvas* canvas) {
    BattleDialogKit::PlaceBanner(this, localBanner.Get());
    Show(canvas, true);
}

// Takes the lock before asking for the ad, so a second tap cannot ask for another. Each outcome
// has to release it: GetReward does so before closing, ShowNoVideoDialog once its notice is
// hidden.
void DialogVictory::OnAdsButtonClicked() {
    if (LockButton || closing) return;
    LockButton = true;
    TrackClick(kClickCategory, fmt::format("{} coins x2 Button", coins));
    Host::Ref<DialogVictory> self(this);
    Manager::AdsContoller::GetInstance().ShowRewardedAd(
        Canvas(), "dialog_level_completed",
        [self] {
            if (self) self->ShowNoVideoDialog(Host::I18n::Catalogue::Get("no_video"));
        },
        [self] {
            if (self) self->GetReward();
        },
        [self] {
            if (self) self->ShowNoVideoDialog(Host::I18n::Catalogue::Get("cancel_video"));
        });
}

void DialogVictory::GetReward() {
    Host::Log::Info("[DialogVictory] GetReward");
    if (rewarded || closing) {
        Host::Log::Warning("[DialogVictory] a second reward for the same win; nothing paid");
        return;
    }
    rewarded = true;
    std::optional<int64_t> bonus;
    // The payout is asked of the level store, not taken from `coins`; without that store `bonus`
    // stays empty.
    if (auto levels = PendingServices::TryResolve<Manager::LevelStoreManager>())
        bonus = levels->GetBonusCoins(true);
    if (BattleDialogKit::Payable(bonus, "the victory's doubled coins"))
        if (auto wallet = PendingServices::TryResolve<Manager::StoreManager>()) {
            if (auto audio = PendingServices::TryResolve<Manager::AudioManager>())
                audio->PlaySound(Manager::Audio::CoinsFly);
            wallet->SetCoins(BattleDialogKit::AddClamped(wallet->Coins(), *bonus));
        }
    // UpdateInfo has already given starScore once, so this brings the total to the figure in
    // AdsStarText: 30 + 30 = 60.
    if (auto vip = PendingServices::TryResolve<Manager::VipDataManager>()) vip->AddScore(starScore);
    // OnNextLevelClicked returns early while the lock is held, so the ad's lock has to be dropped
    // first.
    LockButton = false;
    OnNextLevelClicked();
    if (bonus && *bonus >= 0)
        PendingServices::TrackEventSoftCurrency("dialog_victory", Manager::AnalyticsController::EventId(),
                                                "sink_rewarded_ad", "source_coin", *bonus,
                                                "complete_level_x2_soft_currency_by_ads");
}

void DialogVictory::OnNextLevelClicked() {
    if (LockButton || closing) return;
    LockButton = true;
    // Nothing clears this again, so later clicks and a late reward are turned away while the
    // dialog hides.
    closing = true;
    TrackClick(kClickCategory, "Next Button");
    // Queued before Hide, so that the callback is in place by the time the hide ends.
    if (nextLevelCallback) OnDidHide(nextLevelCallback);
    Hide(true);
}

void DialogVictory::ShowNoVideoDialog(const std::string& description) {
    DialogNotEnough* notice = DialogNotEnough::Create();
    Host::Ref<DialogVictory> self(this);
    // Without a notice there is no hide to wait for, so the lock is released here; otherwise both
    // buttons would stay dead.
    if (!notice) {
        LockButton = false;
        return;
    }
    notice->SetDiscription(description);
    // The banner (none in this build) is hidden while the notice is up and shown again after.
    notice->OnDidHide([self] {
        if (self) self->LockButton = false;
    });
    notice->Show(Canvas(), true);
}

}  // namespace Ironvale::Dialog
