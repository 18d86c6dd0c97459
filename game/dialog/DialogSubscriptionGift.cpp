/*
 * Runs a gift track: a score fills a bar, its checkpoints open gift tabs, and each gift can be
 * taken plain or doubled. Init builds the whole display: it fills both rows from the config, turns
 * marker positions into scores, sets the tabs to ready or locked and then lays the stored claims
 * over them. A click on a tab pays at once or opens an offer, whose answer leads to a plain
 * payment or to a rewarded ad. Both ways end in OnReceiveReward. Awake must run before Init, since
 * it creates the track and measures the full bar.
 */
#include "game/dialog/DialogSubscriptionGift.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/strategy/subscription/DefaultVipManager.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/RewardedAd.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/manager/ConfigKey.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/manager/StoredTime.h"
#include "game/manager/VipDataManager.h"
#include "host/core/Log.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/TweenShortcuts.h"

using Ironvale::Dialog::RewardInfo;
using Ironvale::Shop::GiftState;

HOST_REGISTER_COMPONENT(SubscriptionGiftTab, "SubscriptionGiftTab");

void SubscriptionGiftTab::Reflect(Host::Fields<SubscriptionGiftTab>& f) {
    f.Field("m_Button", &SubscriptionGiftTab::m_Button)
        .Field("m_Quantity", &SubscriptionGiftTab::m_Quantity)
        .Field("m_StateLock", &SubscriptionGiftTab::m_StateLock)
        .Field("m_StateNormal", &SubscriptionGiftTab::m_StateNormal)
        .Field("m_StateComplete", &SubscriptionGiftTab::m_StateComplete)
        .Field("m_Icon", &SubscriptionGiftTab::m_Icon);
}

void SubscriptionGiftTab::Awake() {
    if (auto* icon = m_Icon.Get()) originIconPosition = icon->transform()->localPosition();
    Host::Ref<SubscriptionGiftTab> self(this);
    if (auto* b = m_Button.Get()) b->onClick.Subscribe(self, [self] { if (self) self->ReceiveGift(); });
}

// Can run again on the same tab, as it does when HasAvailableGift repeats Init: labels and info
// are replaced, but a claimed tab stays claimed because UpdateState overrides NotReady.
void SubscriptionGiftTab::Init(const RewardInfo& info) {
    if (auto* icon = m_Icon.Get(); icon && !info.icon.empty()) icon->SetSprite(info.icon);
    if (auto* t = m_Quantity.Get()) t->SetText(fmt::format("{}", info.amount));
    m_CurrentInfo = info;
    UpdateState(GiftState::NotReady);
    UpdateVipState();
}

// Shows one state and remembers it. Claimed wins over whatever is asked for, so UpdateScoreBar can
// pass Ready to a whole row without making a received gift clickable again.
void SubscriptionGiftTab::UpdateState(GiftState state) {
    if (m_CurrentState == GiftState::Claimed) state = GiftState::Claimed;
    if (auto* c = m_StateComplete.Get()) c->SetActive(state == GiftState::Claimed);
    auto* button = m_Button.Get();
    switch (state) {
        case GiftState::Ready:
            if (auto* l = m_StateLock.Get()) l->SetActive(false);
            if (auto* n = m_StateNormal.Get()) n->SetActive(true);
            if (button) button->SetInteractable(true);
            DoJump();
            break;
        case GiftState::NotReady:
            if (auto* l = m_StateLock.Get()) l->SetActive(true);
            if (auto* n = m_StateNormal.Get()) n->SetActive(false);
            if (button) button->SetInteractable(false);
            StopJump();
            break;
        case GiftState::Counting: break;
        case GiftState::Claimed:
            if (auto* l = m_StateLock.Get()) l->SetActive(false);
            if (button) button->SetInteractable(false);
            StopJump();
            break;
        default: Host::Log::Errorf("[SubscriptionGiftTab] unknown state {}", static_cast<int32_t>(state)); return;
    }
    m_CurrentState = state;
}

void SubscriptionGiftTab::UpdateVipState() {
    // Every player has both rows: the second row looks like the first.
    UpdateState(m_CurrentState);
}

// Loops a two-step jump: an icon at y 50 rises to 60 in half a second and is back at 50 after
// another half. jumpBuilt keeps repeated Ready updates from stacking a second sequence on the same
// icon.
void SubscriptionGiftTab::DoJump() {
    auto* icon = m_Icon.Get();
    if (!icon || jumpBuilt) return;
    jumpBuilt = true;
    Host::Transform* t = icon->transform();
    const Host::Vector3 p = t->localPosition();
    jumpSequence = Host::Tweens::Sequence();
    jumpSequence.Append(Host::UI::LocalMoveTo(t, {p.x, p.y + 10, p.z}, 0.5f).SetEase(Host::Ease::OutSine))
        .Append(Host::UI::LocalMoveTo(t, p, 0.5f).SetEase(Host::Ease::InSine));
    jumpSequence.SetLoops(-1).SetTarget(Host::Ref<Host::Object>(this));
}

// The position is written on both sides of the kill: wherever the kill leaves the icon, the second
// write has the last word.
void SubscriptionGiftTab::StopJump() {
    if (auto* icon = m_Icon.Get()) icon->transform()->SetLocalPosition(originIconPosition);
    jumpSequence.Kill(true);
    if (auto* icon = m_Icon.Get()) icon->transform()->SetLocalPosition(originIconPosition);
}

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogSubscriptionGift, "DialogSubscriptionGift");
HOST_REGISTER_COMPONENT(DialogSubscriptionDouble, "DialogSubscriptionDouble");

using Manager::PendingServices;

void DialogSubscriptionGift::Reflect(Host::Fields<DialogSubscriptionGift>& f) {
    ReflectDialog(f);
    f.Field("normalGiftInfos", &DialogSubscriptionGift::normalGiftInfos)
        .Field("vipGiftInfos", &DialogSubscriptionGift::vipGiftInfos)
        .Field("normalGiftTabs", &DialogSubscriptionGift::normalGiftTabs)
        .Field("vipGiftTabs", &DialogSubscriptionGift::vipGiftTabs)
        .Field("barCheckPoints", &DialogSubscriptionGift::barCheckPoints)
        .Field("barRectTransform", &DialogSubscriptionGift::barRectTransform)
        .Field("scoreText", &DialogSubscriptionGift::scoreText)
        .Field("renewText", &DialogSubscriptionGift::renewText)
        .Field("resetTimeText", &DialogSubscriptionGift::resetTimeText);
}

// originWidth has to be read before UpdateScoreBar first resizes the bar, because later widths
// follow the score. The gift count given to the track is the length of the normal row as the
// template set it.
void DialogSubscriptionGift::Awake() {
    DialogBase::Awake();
    if (auto store = PendingServices::TryResolve<Manager::VipDataManager>())
        track = std::make_unique<Shop::GiftTrack>(*store, static_cast<int32_t>(normalGiftInfos.size()));
    else
        Host::Log::Error("[DialogSubscriptionGift] no gift-track store; every gift stays locked");
    if (auto* t = renewText.Get()) t->SetText(Host::I18n::Catalogue::Get("renew"));
    if (auto* bar = barRectTransform.Get()) originWidth = bar->sizeDelta().x;
    UpdateResetText();
}

void DialogSubscriptionGift::Start() {
    if (!IsInternetReachable()) {
        Hide(true);
        DialogNotEnough::ShowNotice(Canvas(), Host::I18n::Catalogue::Get("internet_require"));
        return;
    }
    Init(nullptr);
}

void DialogSubscriptionGift::Update() { UpdateResetText(); }

// The order matters. BindData puts unclaimed tabs back to NotReady, the checkpoint scores must
// exist before UpdateScoreBar compares them, and the claims come last. The callback runs before
// Init returns, also when there is no track; the score is then 0.
void DialogSubscriptionGift::Init(std::function<void()> callback) {
    BindData();
    InitScoreCheckPoint();
    currentScore = track ? track->Score() : 0;
    UpdateScoreBar();
    GetRewardInfoFromSaveData();
    if (callback) callback();
}

void DialogSubscriptionGift::UpdateInfoFromConfig() {
    auto config = PendingServices::TryResolve<Manager::ConfigManager>();
    if (!config) return;
    using namespace Engine::Strategy::Subscription;
    DefaultVipManager tables(*config);
    // Stops at the shorter list: with 5 infos and a table of 3 rows, infos 0 to 2 change and the
    // others keep their template values. The icon is not touched.
    const auto fill = [](std::vector<RewardInfo>& infos, const VipReward& table) {
        for (size_t i = 0; i < infos.size() && i < table.Elements().size(); ++i) {
            const ElementReward& e = table.Elements()[i];
            infos[i].amount = e.Amount();
            infos[i].rewardType = static_cast<int32_t>(e.GetRewardType());
            infos[i].boosterType = e.GetBoosterType();
        }
    };
    fill(normalGiftInfos, tables.GetVipReward(SubscriptionType::Normal));
    fill(vipGiftInfos, tables.GetVipReward(SubscriptionType::Vip));
}

// The config values come first because each callback below keeps its own copy of the info. A
// repeated call replaces the callbacks instead of adding to them, so one click still leads to one
// payment.
void DialogSubscriptionGift::BindData() {
    UpdateInfoFromConfig();
    for (auto& info : vipGiftInfos) info.isVip = true;
    Host::Ref<DialogSubscriptionGift> self(this);
    // The normal row sets the length of the loop: a vip entry beyond it gets neither an index nor
    // a callback.
    for (size_t i = 0; i < normalGiftInfos.size(); ++i) {
        normalGiftInfos[i].index = static_cast<int32_t>(i);
        if (i < vipGiftInfos.size()) vipGiftInfos[i].index = static_cast<int32_t>(i);
        const auto bind = [&](std::vector<Host::Ref<SubscriptionGiftTab>>& tabs, std::vector<RewardInfo>& infos) {
            if (i >= tabs.size() || i >= infos.size() || !tabs[i]) return;
            SubscriptionGiftTab* tab = tabs[i].Get();
            tab->Init(infos[i]);
            const RewardInfo info = infos[i];
            Host::Ref<SubscriptionGiftTab> tabRef(tab);
            tab->SetOnReceiveGiftCallBack([self, tabRef, info] {
                if (self && tabRef) self->OnGiftTabClicked(tabRef.Get(), info);
            });
        };
        bind(normalGiftTabs, normalGiftInfos);
        bind(vipGiftTabs, vipGiftInfos);
    }
}

// UpdateScoreBar pairs score i with tab i of both rows, so the markers must follow the order of
// the tabs and all be set; an unset one is left out and moves the later ones forward. The full
// width is used, since the bar itself may already be shortened.
void DialogSubscriptionGift::InitScoreCheckPoint() {
    std::vector<float> xs;
    for (auto& marker : barCheckPoints)
        if (auto* m = marker.Get()) xs.push_back(m->transform()->localPosition().x);
    scoreCheckPoints = Shop::GiftTrack::CheckpointScores(xs, originWidth);
}

void DialogSubscriptionGift::UpdateScoreBar() {
    if (auto* t = scoreText.Get()) t->SetText(fmt::format("{}", currentScore));
    if (auto* bar = barRectTransform.Get())
        bar->SetSizeDelta({Shop::GiftTrack::FillWidth(currentScore, originWidth), bar->sizeDelta().y});
    for (size_t i = 0; i < scoreCheckPoints.size(); ++i) {
        // A checkpoint equal to the score counts as reached: with a score of 40, a checkpoint at
        // 40 is Ready and one at 40.5 is not.
        const GiftState state = scoreCheckPoints[i] <= float(currentScore) ? GiftState::Ready : GiftState::NotReady;
        if (i < normalGiftTabs.size() && normalGiftTabs[i]) normalGiftTabs[i]->UpdateState(state);
        if (i < vipGiftTabs.size() && vipGiftTabs[i]) vipGiftTabs[i]->UpdateState(state);
    }
}

// When Load returns true the bar is drawn again from 0, which locks the unclaimed tabs whose
// checkpoint lies above 0. The claims are applied after that, each index being checked against its
// row because it comes from saved data.
void DialogSubscriptionGift::GetRewardInfoFromSaveData() {
    if (!track) return;
    if (track->Load()) {
        currentScore = 0;
        UpdateScoreBar();
    }
    UpdateResetText();
    for (const auto& claim : track->Claims()) {
        if (!claim.claimed) continue;
        auto& tabs = claim.isVip ? vipGiftTabs : normalGiftTabs;
        if (claim.index >= 0 && static_cast<size_t>(claim.index) < tabs.size() && tabs[claim.index])
            tabs[claim.index]->UpdateState(GiftState::Claimed);
    }
}

// Counts down from the stored start plus ResetHours. A start that cannot be parsed falls back to
// MinValue, and a remaining time of zero or less is shown as 00:00:00.
void DialogSubscriptionGift::UpdateResetText() {
    auto store = PendingServices::TryResolve<Manager::VipDataManager>();
    auto* text = resetTimeText.Get();
    if (!store || !text) return;
    using Manager::StoredTime;
    const StoredTime::Ticks start = StoredTime::ParseCodeText(store->LastResetTime()).value_or(StoredTime::MinValue);
    const StoredTime::Ticks remaining =
        start + Manager::VipDataManager::ResetHours * StoredTime::TicksPerHour - StoredTime::Now();
    const int64_t seconds = remaining > 0 ? remaining / StoredTime::TicksPerSecond : 0;
    // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as 01:02:05.
    text->SetText(fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60));
}

void DialogSubscriptionGift::OnGiftTabClicked(SubscriptionGiftTab* tab, const RewardInfo& info) {
    auto config = PendingServices::TryResolve<Manager::ConfigManager>();
    // Without a config service the value is 1, which shows the offer; a value other than 1 pays
    // the single gift at once.
    const int32_t popup = config ? config->GetIntFromKeyConfig(Manager::ConfigKey::OptionConfig, "popup_vip_2x") : 1;
    if (popup != 1) {
        OnReceiveReward(tab, info, false);
        return;
    }
    DialogSubscriptionDouble* offer = DialogSubscriptionDouble::Create();
    if (!offer) return;
    offer->UpdateIcon(info);
    Host::Ref<DialogSubscriptionGift> self(this);
    Host::Ref<SubscriptionGiftTab> tabRef(tab);
    // The offer calls back after it has hidden, when this dialog or the tab may be gone, so both
    // are tested. Closing the offer calls neither action, which leaves the gift unclaimed.
    offer->OnDoubleClicked = [self, tabRef, info] {
        if (self && tabRef) self->WatchForDouble(tabRef.Get(), info);
    };
    offer->OnClaimClicked = [self, tabRef, info] {
        if (self && tabRef) self->OnReceiveReward(tabRef.Get(), info, false);
    };
    offer->Show(Canvas(), true);
}

// The doubled payment sits in the callback handed to WatchRewardedAd, so calling this pays nothing
// by itself. The tab is tested again because it can be destroyed while the ad plays.
void DialogSubscriptionGift::WatchForDouble(SubscriptionGiftTab* tab, const RewardInfo& info) {
    Host::Ref<SubscriptionGiftTab> tabRef(tab);
    WatchRewardedAd<DialogSubscriptionGift>(this, Canvas(), "dialog_subscription",
                                            [tabRef, info](DialogSubscriptionGift& dialog) {
                                                if (tabRef) dialog.OnReceiveReward(tabRef.Get(), info, true);
                                            });
}

// Both the plain and the doubled gift are paid here, through the track. Without a track or a
// wallet nothing is paid and the tab keeps its state.
void DialogSubscriptionGift::OnReceiveReward(SubscriptionGiftTab* tab, const RewardInfo& info, bool doubleReward) {
    auto wallet = PendingServices::TryResolve<Manager::StoreManager>();
    if (!track || !wallet) return;
    AddBooster addBooster = onAddBoosterCallBack;
    if (!addBooster)
        addBooster = [](Engine::Entities::BoosterType type, int32_t count) {
            if (auto boosters = PendingServices::TryResolve<Manager::BoosterStoreManager>())
                for (int32_t i = 0; i < count; ++i) boosters->AddBooster(type);
        };
    const int32_t paid =
        track->Receive(*wallet, addBooster, info.index, info.isVip,
                       static_cast<Engine::Strategy::Subscription::RewardType>(info.rewardType), info.boosterType,
                       info.amount, doubleReward);
    // A call that pays 0 because the gift was claimed before still turns the tab to Claimed; a 0
    // without a claim leaves the tab ready for another try.
    if (paid > 0 || track->IsClaimed(info.index, info.isVip))
        if (tab) tab->UpdateState(GiftState::Claimed);
}

void DialogSubscriptionGift::ShowNoVideoDialog(const std::string& text) { DialogNotEnough::ShowNotice(Canvas(), text); }

// Runs the whole of Init to bring the tabs up to date, then looks for one that is reached and not
// yet claimed. Capturing by reference works because Init calls back before it returns.
void DialogSubscriptionGift::HasAvailableGift(const std::function<void(bool)>& callback) {
    Init([&] {
        bool ready = false;
        for (auto* tabs : {&normalGiftTabs, &vipGiftTabs})
            for (auto& tab : *tabs)
                if (tab && tab->CurrentState() == GiftState::Ready) ready = true;
        if (callback) callback(ready);
    });
}

void DialogSubscriptionDouble::Reflect(Host::Fields<DialogSubscriptionDouble>& f) {
    ReflectDialog(f);
    f.Field("icon", &DialogSubscriptionDouble::icon)
        .Field("descriptionText", &DialogSubscriptionDouble::descriptionText)
        .Field("buttonOK", &DialogSubscriptionDouble::buttonOK)
        .Field("buttonClaim", &DialogSubscriptionDouble::buttonClaim)
        .Field("buttonClose", &DialogSubscriptionDouble::buttonClose);
}

void DialogSubscriptionDouble::Awake() {
    DialogBase::Awake();
    if (auto* t = descriptionText.Get()) t->SetText(Host::I18n::Catalogue::Get("double_subcription"));
    Host::Ref<DialogSubscriptionDouble> self(this);
    if (auto* b = buttonOK.Get()) {
        // OK is switched off here and on again by the OnDidShow handler below, so the ad cannot be
        // asked for while the dialog is still appearing.
        b->SetInteractable(false);
        b->onClick.Subscribe(self, [self] { if (self) self->OnOkButtonClicked(); });
    }
    if (auto* b = buttonClaim.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnClaimButtonClicked(); });
    if (auto* b = buttonClose.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnCloseButtonCliced(); });
    OnDidShow([self] {
        if (self && self->buttonOK) self->buttonOK->SetInteractable(true);
    });
}

// Init alone would leave the preview locked, so Ready is set after it, which also starts the jump.
// The tab gets no receive callback here, so a click on it does nothing.
void DialogSubscriptionDouble::UpdateIcon(const RewardInfo& info) {
    if (auto* tab = icon.Get()) {
        tab->Init(info);
        tab->UpdateState(GiftState::Ready);
    }
}

// isClicked is shared by the three buttons: the first click decides and later ones during the hide
// are ignored. The answer is sent from OnDidHide, registered before Hide, so the ad is asked for
// once this dialog is out of the way.
void DialogSubscriptionDouble::OnOkButtonClicked() {
    if (isClicked) return;
    isClicked = true;
    Host::Ref<DialogSubscriptionDouble> self(this);
    OnDidHide([self] { if (self && self->OnDoubleClicked) self->OnDoubleClicked(); });
    Hide(true);
}

void DialogSubscriptionDouble::OnClaimButtonClicked() {
    if (isClicked) return;
    isClicked = true;
    Host::Ref<DialogSubscriptionDouble> self(this);
    OnDidHide([self] { if (self && self->OnClaimClicked) self->OnClaimClicked(); });
    Hide(true);
}

void DialogSubscriptionDouble::OnCloseButtonCliced() {
    if (isClicked) return;
    isClicked = true;
    TrackClick("dialog_watch_more_coin", "btn_close");
    Hide(true);
}

}  // namespace Ironvale::Dialog
