/*
 * Runs the defeat screen, where the player picks a bonus, pays for it with gems or a rewarded ad,
 * and retries the level. SetChosenBonus stores the selection and redraws the texts; the pay and ad
 * handlers read it and end in GetReward, which marks the bonus as taken and passes its troop
 * counts to BonusManager. LockButton, adRunning and shopOpen keep these paths from starting twice.
 * The banner is hidden while the gem shop or a notice covers the dialog and comes back when that
 * one has hidden.
 */
#include "game/dialog/DialogDefeated.h"

#include <cmath>

#include <fmt/format.h>

#include "Runtime/Services/ServiceLocator.h"
#include "Runtime/Services/Utils.h"
#include "game/Analytics/ConvertTotName.h"
#include "game/Module.h"
#include "game/dialog/BattleDialogKit.h"
#include "game/dialog/DialogGems.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/AnalyticsController.h"
#include "game/manager/BonusManager.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/IDialogCaching.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/manager/VipDataManager.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/Image.h"

HOST_REGISTER_COMPONENT(DefeatedButton, "DefeatedButton");

using Ironvale::Manager::PendingServices;

namespace {

// Fixed texts of one bonus: `name` is returned by BonusName, and the two keys are looked up in the
// catalogue. `clickPrefix` begins the click event's label, so "+10 Miner " and "Ads Button" give
// "+10 Miner Ads Button". Its counts are plain text that repeats what GetReward grants, so the two
// must change together.
struct BonusRow {
    const char* name;
    const char* nameKey;
    const char* descriptionKey;
    const char* clickPrefix;
};

// Indexed by DefeatBonus.
constexpr BonusRow kBonuses[] = {
    {"Miner Army", "defeat_bonus_name_1", "defeat_bonus_dialog_1", "+10 Miner "},
    {"Reinforcement", "defeat_bonus_name_2", "defeat_bonus_dialog_2", "+10 sword +2 healer "},
    {"Shield Wall", "defeat_bonus_name_3", "defeat_bonus_dialog_3", "+10 Spearmen "},
    {"Giant Call", "defeat_bonus_name_4", "defeat_bonus_dialog_4", "+1 Giant "},
};

// Gives null for a value outside the table, such as -1 or 4. Callers use that as the test for an
// unknown bonus before they index by it.
const BonusRow* RowOf(DefeatBonus bonus) {
    const auto index = static_cast<int32_t>(bonus);
    return index >= 0 && index < 4 ? &kBonuses[index] : nullptr;
}

std::string ClickPrefix(DefeatBonus bonus) {
    const BonusRow* row = RowOf(bonus);
    return row ? row->clickPrefix : "";
}

}  // namespace

// ---- DefeatedButton.

void DefeatedButton::Reflect(Host::Fields<DefeatedButton>& f) {
    f.Field("DefeatedTypes", &DefeatedButton::DefeatedTypes)
        .Field("_dialogDefeated", &DefeatedButton::_dialogDefeated)
        .Field("_defeatBonus", &DefeatedButton::_defeatBonus)
        .Field("m_Highlight", &DefeatedButton::m_Highlight);
}

void DefeatedButton::Awake() {
    Host::Ref<DefeatedButton> self(this);
    if (auto* b = gameObject()->GetComponent<Host::UI::Button>())
        b->onClick.Subscribe(self, [self] {
            if (self) self->OnButtonClicked();
        });
}

void DefeatedButton::SetHighlight(bool on) {
    if (auto* h = m_Highlight.Get()) h->SetActive(on);
}

void DefeatedButton::OnButtonClicked() {
    // Lights this button even when no dialog is linked. With one, SetChosenBonus then sets every
    // linked button's highlight again and so clears the previous choice.
    SetHighlight(true);
    if (auto* dialog = _dialogDefeated.Get()) dialog->SetChosenBonus(_defeatBonus, this);
}

// Shows one of the button's variants and hides the rest. The first is used unless the config sets
// random_rewards_in_defeated to 1; without a ConfigManager it is also the first. An index with no
// object behind it shows nothing, yet `type` still takes that index.
void DefeatedButton::RandomMe() {
    for (auto& object : DefeatedTypes)
        if (object) object->SetActive(false);
    int32_t index = 0;
    auto config = PendingServices::TryResolve<Ironvale::Manager::ConfigManager>();
    if (config && config->GetIntFromKeyConfig("function_config", "random_rewards_in_defeated") == 1)
        index = Host::Random::Default().Range(0, 4);
    if (index < static_cast<int32_t>(DefeatedTypes.size()) && DefeatedTypes[index])
        DefeatedTypes[index]->SetActive(true);
    type = static_cast<DefeatedType>(index);
}

void DefeatedButton::ButtonEnable(bool enabled) {
    if (auto* b = gameObject()->GetComponent<Host::UI::Button>()) b->SetInteractable(enabled);
}

// Disables the button and turns its pictures grey, children included. The old colours are
// overwritten and not kept, so nothing here can restore them.
void DefeatedButton::Grey() {
    ButtonEnable(false);
    // Grey every picture of the button, keeping each one's alpha.
    std::vector<Host::Transform*> pending = {transform()};
    // Walks the tree with its own stack instead of recursion; the order of visits does not matter,
    // as each colour depends on itself alone.
    while (!pending.empty()) {
        Host::Transform* t = pending.back();
        pending.pop_back();
        if (auto* g = t->gameObject()->GetComponent<Host::UI::Graphic>()) {
            const Host::Color c = g->color();
            // Weighted brightness, with weights that add up to 1: white stays white, while (1,
            // 0.5, 0) becomes 0.3 + 0.295 = 0.595 in all three channels.
            const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            g->SetColor({grey, grey, grey, c.a});
        }
        for (int i = 0; i < t->childCount(); ++i) pending.push_back(t->GetChild(i));
    }
}

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogDefeated, "DialogDefeated");

void DialogDefeated::Reflect(Host::Fields<DialogDefeated>& f) {
    ReflectDialog(f);
    f.Field("m_Banner", &DialogDefeated::m_Banner)
        .Field("m_Dialog", &DialogDefeated::m_Dialog)
        .Field("m_Text", &DialogDefeated::m_Text)
        .Field("defeatedButton", &DialogDefeated::defeatedButton)
        .Field("_defeatBonus", &DialogDefeated::_defeatBonus)
        .Field("m_LayoutButton", &DialogDefeated::m_LayoutButton)
        .Field("m_AdEffect", &DialogDefeated::m_AdEffect)
        .Field("payButton", &DialogDefeated::payButton)
        .Field("adsButton", &DialogDefeated::adsButton)
        .Field("retryButton", &DialogDefeated::retryButton);
}

std::string DialogDefeated::BonusName(DefeatBonus bonus) {
    const BonusRow* row = RowOf(bonus);
    return row ? row->name : "";
}

void DialogDefeated::Awake() {
    DialogBase::Awake();
    Host::Ref<DialogDefeated> self(this);
    if (auto* b = payButton.Get())
        b->onClick.Subscribe(self, [self] {
            if (self) self->OnPayButtonClicked();
        });
    if (auto* b = adsButton.Get())
        b->onClick.Subscribe(self, [self] {
            if (self) self->OnAdsButtonClicked();
        });
    if (auto* b = retryButton.Get())
        b->onClick.Subscribe(self, [self] {
            if (self) self->OnRetryButtonClicked();
        });
    // Links each button back to this dialog; without the link a click would light the button but
    // not change the selection.
    for (auto& button : defeatedButton)
        if (button) button->_dialogDefeated = self;
}

void DialogDefeated::Start() {
    Init();
    // The score is taken as the dialog starts, not on retry, so the way the player leaves makes no
    // difference to it.
    if (auto vip = PendingServices::TryResolve<Manager::VipDataManager>()) vip->AddScore(-minusStar);
    // Applies the bonus preset in the field, so the texts and highlight are right before the first
    // click.
    SetChosenBonus(_defeatBonus);
    Host::Ref<DialogDefeated> self(this);
    // Tied to will-hide, so the banner goes before the fade-out begins, whether Hide came from
    // retry or from the close button.
    OnWillHide([self] {
        if (self) self->HideBanner();
    });
    ShowBanner();
}

void DialogDefeated::Init() {
    UpdateSize();
    Host::Ref<DialogDefeated> self(this);
    // The shine waits 0.5 s and sweeps for 0.85 s, so one round takes 1.35 s and repeats without
    // end. It needs unscaled time because the game is paused under the dialog. The getter returns
    // 0, so the sweep starts from the left edge.
    Host::Sequence shine = Host::Tweens::Sequence();
    shine.AppendInterval(0.5f).Append(Host::Tweens::To<float>([] { return 0.0f; },
                                                              [self](float v) {
                                                                  if (self) self->SetEffectFactor(v);
                                                              },
                                                              1.0f, 0.85f));
    shine.SetLoops(-1).SetUpdate(true).SetTarget(Host::Ref<Host::Object>(this));
}

void DialogDefeated::UpdateSize() {
    BattleDialogKit::SizeBannerPanel(m_Banner.Get(), m_Dialog.Get(), 1360, 1015, 283);
    if (m_Banner && m_Dialog)
        Host::Log::Infof("[DialogDefeated] {}x{} {}x{}", m_Banner->sizeDelta().x, m_Banner->sizeDelta().y,
                         m_Dialog->sizeDelta().x, m_Dialog->sizeDelta().y);
}

void DialogDefeated::ShowBanner() {
    // The placeholder is visible only when there is no banner to show. This is decided anew on
    // each call, so it can change after a shop or notice has closed.
    if (auto* placeholder = m_Banner.Get()) placeholder->gameObject()->SetActive(!BattleDialogKit::HasBanner());
    BattleDialogKit::ShowBanner(m_Banner.Get(), Canvas());
}

void DialogDefeated::HideBanner() { BattleDialogKit::HideBanner(); }

// Places the shine for a `value` from 0 to 1: it crosses the ad button from left to right and is
// brightest in the middle. For a width of 200, 0 gives x -100 and alpha 0, 0.5 gives x 0 and alpha
// 0.45, and 0.75 gives x 50 and alpha about 0.32.
void DialogDefeated::SetEffectFactor(float value) {
    auto* bar = m_AdEffect.Get();
    auto* ads = adsButton.Get();
    if (!bar || !ads) return;
    auto* rect = dynamic_cast<Host::UI::RectTransform*>(ads->transform());
    // Read on every step, so the sweep follows a button whose size changes.
    const float width = rect ? rect->sizeDelta().x : 0;
    bar->SetAnchoredPosition({-width / 2 + value * width, bar->anchoredPosition().y});
    if (auto* g = bar->gameObject()->GetComponent<Host::UI::Graphic>()) {
        Host::Color c = g->color();
        c.a = 0.45f * std::sin(value * 3.14159265f);
        g->SetColor(c);
    }
}

void DialogDefeated::ShowCanvasDefeated(Host::UI::Canvas* canvas) {
    Show(canvas, true);
}

bool DialogDefeated::IsTaken(DefeatBonus bonus) const {
    const auto index = static_cast<int32_t>(bonus);
    // An unknown bonus counts as not taken, so the pay and ad handlers test RowOf as well.
    return index >= 0 && index < 4 && checkValidBonus[index];
}

void DialogDefeated::SetChosenBonus(DefeatBonus bonus, DefeatedButton*) {
    _defeatBonus = bonus;
    // The highlight is worked out from the bonus, not from the button passed in, so a selection
    // made without a click, as in Start, lights the right one.
    for (auto& button : defeatedButton)
        if (button) button->SetHighlight(button->GetTypeBonus() == bonus);
    const BonusRow* row = RowOf(bonus);
    // An unknown bonus is stored but leaves the texts as they were; paying or watching an ad for
    // it is then refused.
    if (!row) return;
    if (!m_Text.empty() && m_Text[0]) m_Text[0]->SetText(Host::I18n::Catalogue::Get(row->nameKey));
    // A bonus already taken can still be selected. It shows the bought text, and the layout object
    // is switched off.
    const bool taken = IsTaken(bonus);
    if (m_Text.size() > 1 && m_Text[1])
        m_Text[1]->SetText(Host::I18n::Catalogue::Get(taken ? "defeat_bonus_bought" : row->descriptionKey));
    if (auto* layout = m_LayoutButton.Get()) layout->SetActive(!taken);
}

DefeatedButton* DialogDefeated::GetChosenButton() const {
    for (auto& button : defeatedButton)
        if (button && button->GetTypeBonus() == _defeatBonus) return button.Get();
    return nullptr;
}

void DialogDefeated::OnPayButtonClicked() {
    // GetReward refuses a taken or unknown bonus without giving gems back, so both cases must be
    // stopped here, before the wallet is charged.
    if (LockButton || IsTaken(_defeatBonus) || !RowOf(_defeatBonus)) return;
    auto wallet = PendingServices::TryResolve<Manager::StoreManager>();
    if (!wallet) return;
    const DefeatBonus bonus = _defeatBonus;
    if (wallet->Gems() >= kPriceGems) {
        const std::string name = Analytics::ConvertTotName::ConvertToBoosterName(bonus);
        Manager::AnalyticsController::GetInstance().TrackEventGemsBuyBooster(kCategory, name, kPriceGems, 1,
                                                                             "booster_by_hard_currency");
        PendingServices::TrackEventSoftCurrency(kCategory, Manager::AnalyticsController::EventId(),
                                                "sink_gem", "source_booster", 1,
                                                "fail_level_booster_by_hard_currency");
        wallet->SetGems(wallet->Gems() - kPriceGems);
        TrackClick(kClickCategory, ClickPrefix(bonus) + " PayGem");
        GetReward(bonus);
        return;
    }
    // Short of gems: the gem shop over this dialog; one at a time.
    if (shopOpen) return;
    // Released when the shop cannot be created or when it has hidden, so a later press can open it
    // again.
    shopOpen = true;
    Host::Ref<DialogDefeated> self(this);
    Host::Ref<Host::UI::Canvas> canvas(Canvas());
    std::shared_ptr<Manager::IDialogCaching> caching;
    try {
        // Resolve reports a missing service by throwing. That is no error here: `caching` stays
        // null and the shop is created directly below.
        caching = Plexo::ServiceLocator::Resolve<Manager::IDialogCaching>();
    } catch (const std::exception&) {
    }
    // Shared by the direct and the cached route. The actions are added before Show, because
    // will-show runs inside it and would otherwise miss the banner.
    const auto open = [self, canvas](DialogGems* gems) {
        if (!gems) {
            if (self) self->shopOpen = false;
            return;
        }
        gems->OnWillShow([self] {
            if (self) self->HideBanner();
        });
        gems->OnDidHide([self] {
            if (!self) return;
            self->shopOpen = false;
            self->ShowBanner();
        });
        gems->Show(canvas.Get(), true);
    };
    if (!caching) {
        open(DialogGems::Create());
        return;
    }
    // Creation is awaited, so this dialog may be destroyed before it ends; `open` therefore
    // reaches it through a Ref and tests that first.
    Plexo::Utils::NoAwait([caching, canvas, open]() -> Host::Task<void> {
        Host::Ref<DialogGems> gems =
            co_await caching->CreateDialog<DialogGems>(canvas ? canvas->transform() : nullptr);
        open(gems.Get());
    });
}

void DialogDefeated::OnAdsButtonClicked() {
    Host::Log::Info("[DialogDefeated] OnAdsButtonClicked");
    if (LockButton || adRunning || IsTaken(_defeatBonus) || !RowOf(_defeatBonus)) return;
    // Stays set until one of the three callbacks below runs, so a second press cannot request
    // another ad meanwhile.
    adRunning = true;
    // Copied now because the selection can change before the ad ends. If the ad starts on
    // MinerArmy and the player then selects Giant, the reward is still 10 miners.
    const DefeatBonus bonus = _defeatBonus;
    TrackClick(kClickCategory, ClickPrefix(bonus) + "Ads Button");
    Host::Ref<DialogDefeated> self(this);
    Manager::AdsContoller::GetInstance().ShowRewardedAd(
        Canvas(), kClickCategory,
        [self] {
            if (!self) return;
            self->adRunning = false;
            self->ShowNoVideoDialog(Host::I18n::Catalogue::Get("no_video"));
        },
        [self, bonus] {
            // The reward belongs to this dialog: if it has been destroyed by the time the ad ends,
            // nothing is granted or reported.
            if (!self) return;
            self->adRunning = false;
            const std::string name = Analytics::ConvertTotName::ConvertToBoosterName(bonus);
            Manager::AnalyticsController::GetInstance().TrackEventBoosterRewarded(kCategory, name, 1);
            PendingServices::TrackEventSoftCurrency(kCategory, Manager::AnalyticsController::EventId(),
                                                    "sink_rewarded_ad", "source_booster", 1,
                                                    "fail_level_booster_by_ads");
            self->GetReward(bonus);
        },
        [self] {
            if (!self) return;
            self->adRunning = false;
            self->ShowNoVideoDialog(Host::I18n::Catalogue::Get("cancel_video"));
        });
}

void DialogDefeated::GetReward(DefeatBonus bonus) {
    const auto index = static_cast<int32_t>(bonus);
    // Refuses a second grant, which can happen when a bonus is bought with gems while an ad for it
    // is still running. RowOf is tested first, so the array is not read with an index outside the
    // table.
    if (!RowOf(bonus) || checkValidBonus[index]) {
        Host::Log::Warningf("[DialogDefeated] the bonus {} is taken already or unknown; nothing granted",
                            index);
        return;
    }
    checkValidBonus[index] = true;
    if (auto bonuses = PendingServices::TryResolve<Manager::BonusManager>()) {
        // Each case must match its row in kBonuses, whose labels quote the same counts.
        switch (bonus) {
            case DefeatBonus::MinerArmy:
                bonuses->SetBonusMiner(10);
                break;
            case DefeatBonus::Reinforcement:
                bonuses->SetBonusSwordman(10);
                bonuses->SetBonusHealer(2);
                break;
            case DefeatBonus::Spearmen:
                bonuses->SetBonusSpearman(10);
                break;
            case DefeatBonus::Giant:
                bonuses->SetBonusGiant(1);
                break;
        }
    }
    // GetChosenButton follows the current selection, which may have moved on during an ad.
    // Comparing the bonus again keeps that other button from being greyed.
    if (DefeatedButton* button = GetChosenButton(); button && button->GetTypeBonus() == bonus) button->Grey();
    // The texts are changed only while this bonus is on show. Otherwise SetChosenBonus brings up
    // the bought text when the player selects it again.
    if (_defeatBonus == bonus) {
        if (auto* layout = m_LayoutButton.Get()) layout->SetActive(false);
        if (m_Text.size() > 1 && m_Text[1]) m_Text[1]->SetText("Bought!");
    }
}

void DialogDefeated::ShowNoVideoDialog(const std::string& description) {
    HideBanner();
    DialogNotEnough* notice = DialogNotEnough::Create();
    if (!notice) return;
    Host::Ref<DialogDefeated> self(this);
    // Added before Show, so the banner's return is already arranged whenever the notice closes.
    notice->OnDidHide([self] {
        if (self) self->ShowBanner();
    });
    notice->SetDiscription(description);
    notice->Show(Canvas(), true);
}

void DialogDefeated::OnRetryButtonClicked() {
    // A hide already begun by the close button wins: retry is then ignored and its callback is not
    // added.
    if (LockButton || IsHiding()) return;
    // Not released again: it also blocks the pay and ad buttons while the dialog fades out.
    LockButton = true;
    TrackClick(kClickCategory, "Retry Button");
    // Added before Hide, so it runs after the fade-out and the resume step but before the dialog
    // is destroyed.
    if (retryCallback) OnDidHide(retryCallback);
    Hide(true);
}

}  // namespace Ironvale::Dialog
