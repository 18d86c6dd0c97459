/*
 * Runs the hourly gift: a row of tabs claimed for rewarded ads, with a countdown to the next
 * renewal. The HourlyGift built in Start keeps the claim state, and UpdateUI turns it into a state
 * for each tab. A click goes from the tab's callback to GetReward, through the ad, to
 * OnWatchAdsCompleted, which claims the tab, settles the reward, pays it and shows a notice. Tabs
 * and reward infos are paired by position, so their order in the template must match.
 */
#include "game/dialog/DialogHourlyReward.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/RewardedAd.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/manager/HourlyDataManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "host/core/Log.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"

using Ironvale::Dialog::HourlyRewardInfo;
using Ironvale::Dialog::State;

HOST_REGISTER_COMPONENT(HourlyGiftRewardTab, "HourlyGiftRewardTab");

void HourlyGiftRewardTab::Reflect(Host::Fields<HourlyGiftRewardTab>& f) {
    f.Field("m_Text", &HourlyGiftRewardTab::m_Text)
        .Field("m_Lock", &HourlyGiftRewardTab::m_Lock)
        .Field("m_Complete", &HourlyGiftRewardTab::m_Complete)
        .Field("m_Button", &HourlyGiftRewardTab::m_Button)
        .Field("m_Icon", &HourlyGiftRewardTab::m_Icon);
}

void HourlyGiftRewardTab::Awake() {
    Host::Ref<HourlyGiftRewardTab> self(this);
    // Subscribed once; GetReward looks up the callback at click time, so the dialog can replace it
    // on every refresh without subscribing again.
    if (auto* b = m_Button.Get()) b->onClick.Subscribe(self, [self] { if (self) self->GetReward(); });
}

void HourlyGiftRewardTab::Init(const HourlyRewardInfo& info, State state) {
    // A booster is drawn only when the tab is claimed, so type 2 gets a general caption; the other
    // types show their description as written.
    if (auto* t = m_Text.Get())
        t->SetText(info.type == 2 ? Host::I18n::Catalogue::Get("booster") : info.description);
    // An empty icon name leaves the picture the template set.
    if (auto* icon = m_Icon.Get(); icon && !info.icon.empty())
        if (auto* image = icon->gameObject()->GetComponent<Host::UI::Image>()) image->SetSprite(info.icon);
    UpdateState(state);
}

// At most one of the three objects is active: the button when Ready, the done mark when Claimed,
// the lock when NotReady.
void HourlyGiftRewardTab::UpdateState(State state) {
    if (auto* b = m_Button.Get()) b->gameObject()->SetActive(state == State::Ready);
    if (auto* c = m_Complete.Get()) c->SetActive(state == State::Claimed);
    if (auto* l = m_Lock.Get()) l->SetActive(state == State::NotReady);
}

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogHourlyReward, "DialogHourlyReward");

using Manager::PendingServices;

namespace {

// The booster records' name keys: "booster_" and the type's name in snake case.
std::string BoosterNameKey(Engine::Entities::BoosterType type) {
    // Each capital becomes an underscore and its lower-case letter, so a name MinerHarder gives
    // "booster_miner_harder".
    for (const auto& [name, value] : Engine::Entities::JsonEnumNames(type)) {
        if (value != type) continue;
        std::string key = "booster";
        for (char c : name) {
            if (c >= 'A' && c <= 'Z') {
                key += '_';
                key += static_cast<char>(c - 'A' + 'a');
            } else {
                key += c;
            }
        }
        return key;
    }
    // A type without a listed name falls back to the general caption key that the tabs use.
    return "booster";
}

}  // namespace

void DialogHourlyReward::Reflect(Host::Fields<DialogHourlyReward>& f) {
    ReflectDialog(f);
    f.Field("renewText", &DialogHourlyReward::renewText)
        .Field("remainTimeText", &DialogHourlyReward::remainTimeText)
        .Field("rewardInfos", &DialogHourlyReward::rewardInfos)
        .Field("rewardTabs", &DialogHourlyReward::rewardTabs)
        .Field("rewardNotifyPanel", &DialogHourlyReward::rewardNotifyPanel)
        .Field("rewardNotifyText", &DialogHourlyReward::rewardNotifyText)
        .Field("rewardNotifyClose", &DialogHourlyReward::rewardNotifyClose);
}

void DialogHourlyReward::Awake() {
    DialogBase::Awake();
    Host::Ref<DialogHourlyReward> self(this);
    if (auto* b = rewardNotifyClose.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnCloseRewardNotify(); });
}

void DialogHourlyReward::Start() {
    if (auto* panel = rewardNotifyPanel.Get()) panel->SetActive(false);
    _secondsRenew = Shop::HourlyGift::ReadPeriodSeconds();
    if (auto store = PendingServices::TryResolve<Manager::HourlyDataManager>())
        gift = std::make_unique<Shop::HourlyGift>(*store, _secondsRenew);
    else
        Host::Log::Error("[DialogHourlyReward] no hourly store; every tab stays locked");
    if (auto* t = renewText.Get()) t->SetText(Host::I18n::Catalogue::Get("renew"));
    UpdateUI();
    // Called once by hand so that the countdown text is filled at once.
    Update();
}

void DialogHourlyReward::Update() {
    if (!gift) return;
    // Every tab is set up again only when the row has renewed; the countdown text is written on
    // each call.
    if (gift->RenewIfDue()) UpdateUI();
    if (auto* t = remainTimeText.Get()) t->SetText(Shop::HourlyGift::CountdownText(gift->Remaining()));
}

void DialogHourlyReward::UpdateUI() {
    Host::Ref<DialogHourlyReward> self(this);
    for (size_t i = 0; i < rewardTabs.size(); ++i) {
        HourlyGiftRewardTab* tab = rewardTabs[i].Get();
        // A tab without a matching info is skipped and keeps its template look and no callback.
        if (!tab || i >= rewardInfos.size()) continue;
        rewardInfos[i].index = static_cast<int32_t>(i);
        tab->Init(rewardInfos[i], gift ? gift->StateOf(static_cast<int32_t>(i)) : State::NotReady);
        // The position is captured by value, so each tab claims its own reward after the loop has
        // ended.
        tab->SetGetRewardCallBack([self, i] { if (self) self->GetReward(static_cast<int32_t>(i)); });
    }
}

// Forces nothing: before the period is over the claims stay as they are.
void DialogHourlyReward::ResetHourlyGift() {
    if (gift && gift->RenewIfDue()) UpdateUI();
}

void DialogHourlyReward::GetReward(int32_t index) {
    // The index travels with the completion callback, so the reward goes to the tab that was
    // clicked, whatever happens to the row during the ad.
    WatchRewardedAd<DialogHourlyReward>(this, Canvas(), "dialog_hourly_gift",
                                        [index](DialogHourlyReward& dialog) { dialog.OnWatchAdsCompleted(index); });
}

// Turns the infos into (amount, percent) pairs in template order and leaves the choice to Pick.
// The roll is passed in, so a fixed roll can be used to repeat a draw.
int32_t DialogHourlyReward::GetAmountFromRandomInfos(const std::vector<RandomAmountInfo>& infos, float roll) {
    std::vector<std::pair<int32_t, float>> table;
    for (const auto& i : infos) table.emplace_back(i.amount, i.percent);
    return Shop::HourlyGift::Pick(table, roll);
}

Engine::Entities::BoosterType DialogHourlyReward::GetBoosterTypeFromRandomInfos(
    const std::vector<RandomBoosterInfo>& infos, float roll) {
    std::vector<std::pair<Engine::Entities::BoosterType, float>> table;
    for (const auto& i : infos) table.emplace_back(i.type, i.percent);
    return Shop::HourlyGift::Pick(table, roll);
}

void DialogHourlyReward::OnWatchAdsCompleted(int32_t index) {
    if (!gift || index < 0 || static_cast<size_t>(index) >= rewardInfos.size()) return;
    // Marked and saved before anything is paid: a second call for the same tab pays nothing.
    if (!gift->Claim(index, static_cast<int32_t>(rewardInfos.size()))) return;
    const HourlyRewardInfo& info = rewardInfos[static_cast<size_t>(index)];
    // A booster counts as 1. Otherwise a non-zero amountFixed wins and no roll is made: 50 pays
    // 50. With 0 the amount is drawn from the table, and a negative result becomes 0, so a claim
    // cannot take currency away.
    const int32_t amount =
        info.type == 2 ? 1 : std::max(info.amountFixed != 0 ? info.amountFixed : GetAmountFromRandomInfos(info.randomAmountInfo, roll()), 0);
    std::string notice = Host::I18n::Catalogue::Get("you_have_received") + " ";
    auto wallet = PendingServices::TryResolve<Manager::StoreManager>();
    // Summed in 64 bits and capped at INT32_MAX: 2147483600 plus 100 gives 2147483647.
    const auto add = [](int32_t have, int32_t more) {
        return static_cast<int32_t>(std::min<int64_t>(int64_t(have) + more, INT32_MAX));
    };
    switch (info.type) {
        case 2: {
            const auto type = GetBoosterTypeFromRandomInfos(info.randomBoosterInfo, roll());
            // The callback replaces the booster store; calling both could add the same booster
            // twice.
            if (_onAddBoosterCallBack)
                _onAddBoosterCallBack(type, 1);
            else if (auto boosters = PendingServices::TryResolve<Manager::BoosterStoreManager>())
                boosters->AddBooster(type);
            notice += fmt::format("x{} {}", amount, Host::I18n::Catalogue::Get(BoosterNameKey(type)));
            break;
        }
        case 1:
            if (wallet) wallet->SetGems(add(wallet->Gems(), amount));
            notice += fmt::format("{} {}", amount, Host::I18n::Catalogue::Get("gem"));
            break;
        case 0:
            if (wallet) wallet->SetCoins(add(wallet->Coins(), amount));
            notice += fmt::format("{} {}", amount, Host::I18n::Catalogue::Get("gold"));
            break;
        default: Host::Log::Errorf("[DialogHourlyReward] unknown reward type {}", info.type); break;
    }
    _currentNotifyReward = index;
    if (auto* t = rewardNotifyText.Get()) t->SetText(notice);
    if (auto* panel = rewardNotifyPanel.Get()) panel->SetActive(true);
    // Refreshes the row after the claim, so the tab just paid no longer offers its button.
    UpdateUI();
}

void DialogHourlyReward::OnCloseRewardNotify() {
    if (auto* panel = rewardNotifyPanel.Get()) panel->SetActive(false);
}

void DialogHourlyReward::ShowNoVideoDialog(const std::string& text) { DialogNotEnough::ShowNotice(Canvas(), text); }

}  // namespace Ironvale::Dialog
