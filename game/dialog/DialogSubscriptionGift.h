/*
 * Declares the state behind the gift track and its double-or-claim offer. A RewardInfo goes from
 * the template and config into a tab and, as a copy in that tab's callback, on to the payment. The
 * tabs hold their own display state, which the track dialog drives, while the score and the claims
 * come from the GiftTrack. The offer dialog pays nothing itself and reports back through its two
 * actions.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/entities/BoosterType.h"
#include "engine/strategy/subscription/RewardType.h"
#include "game/dialog/Dialog.h"
#include "game/shop/GiftTrack.h"
#include "host/core/GameObject.h"
#include "host/tween/Tween.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {

/// One gift of the track, set in the template and refreshed from "vip_config". `rewardType`: 0
/// coins, 1 gems, 2 a booster.
struct RewardInfo {
    std::string icon;
    int32_t amount = 0;
    int32_t rewardType = 0;
    Engine::Entities::BoosterType boosterType = Engine::Entities::BoosterType::MinerHarder;
    // Place in its row, counted from 0. It is not reflected, so BindData sets it; together with
    // isVip it names a claim.
    int32_t index = 0;
    bool isVip = false;
    // Compares what is paid and in which row. Icon and index are left out, so the same gift at two
    // checkpoints of a row is equal.
    bool Equal(const RewardInfo& o) const {
        return isVip == o.isVip && amount == o.amount && rewardType == o.rewardType && boosterType == o.boosterType;
    }
    static void Reflect(Host::Fields<RewardInfo>& f) {
        f.Field("icon", &RewardInfo::icon)
            .Field("amount", &RewardInfo::amount)
            .Field("rewardType", &RewardInfo::rewardType)
            .Field("boosterType", &RewardInfo::boosterType);
    }
};

}  // namespace Ironvale::Dialog

/// One gift tab of the track: locked, ready (jumping) or received; a received tab stays so.
class SubscriptionGiftTab : public Host::Component {
public:
    static void Reflect(Host::Fields<SubscriptionGiftTab>& f);

    void Init(const Ironvale::Dialog::RewardInfo& info);
    void UpdateState(Ironvale::Shop::GiftState state);
    void UpdateVipState();
    void DoJump();
    void StopJump();
    void ReceiveGift() {
        if (onReceiveGift) onReceiveGift();
    }
    void SetOnReceiveGiftCallBack(std::function<void()> callback) { onReceiveGift = std::move(callback); }
    Ironvale::Shop::GiftState CurrentState() const { return m_CurrentState; }
    Host::UI::Image* Icon() const { return m_Icon.Get(); }

    Host::Ref<Host::UI::Button> m_Button;
    Host::Ref<Host::UI::Text> m_Quantity;
    Host::Ref<Host::GameObject> m_StateLock;
    Host::Ref<Host::GameObject> m_StateNormal;
    Host::Ref<Host::GameObject> m_StateComplete;
    Host::Ref<Host::UI::Image> m_Icon;

protected:
    void Awake() override;

private:
    Host::Sequence jumpSequence;
    bool jumpBuilt = false;
    // Resting place of the icon, read in Awake before a jump can move it; StopJump writes it back.
    Host::Vector3 originIconPosition;
    std::function<void()> onReceiveGift;
    Ironvale::Dialog::RewardInfo m_CurrentInfo;
    Ironvale::Shop::GiftState m_CurrentState = Ironvale::Shop::GiftState::NotReady;
};

namespace Ironvale::Dialog {

/// The gift track: battle stars fill a bar of 200; its checkpoints unlock a normal and a richer
/// row of gifts, each received once per 12-hour window, doubled for a rewarded ad.
class DialogSubscriptionGift : public Dialog<DialogSubscriptionGift> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogSubscriptionGift";
    static void Reflect(Host::Fields<DialogSubscriptionGift>& f);
    std::string Category() const override { return "dialog_subscription"; }

    /// Whether the device is online. The desktop build has no reachability query: online.
    static inline std::function<bool()> IsInternetReachable = [] { return true; };

    using AddBooster = Shop::GiftTrack::AddBooster;
    // Replaces the way boosters are handed out; while unset, OnReceiveReward adds them to the
    // booster store one by one.
    void SetOnAddBooster(AddBooster callback) { onAddBoosterCallBack = std::move(callback); }

    void Init(std::function<void()> callback);
    void BindData();
    void UpdateInfoFromConfig();
    void InitScoreCheckPoint();
    void UpdateScoreBar();
    void GetRewardInfoFromSaveData();
    void UpdateResetText();
    void OnGiftTabClicked(SubscriptionGiftTab* tab, const RewardInfo& info);
    void WatchForDouble(SubscriptionGiftTab* tab, const RewardInfo& info);
    void OnReceiveReward(SubscriptionGiftTab* tab, const RewardInfo& info, bool doubleReward);
    void ShowNoVideoDialog(const std::string& text);
    void HasAvailableGift(const std::function<void(bool)>& callback);
    const std::vector<float>& ScoreCheckPoints() const { return scoreCheckPoints; }

    // Entry i belongs to tab i and checkpoint i. The length of this list also decides how many
    // entries of the vip row get bound.
    std::vector<RewardInfo> normalGiftInfos;
    std::vector<RewardInfo> vipGiftInfos;
    std::vector<Host::Ref<SubscriptionGiftTab>> normalGiftTabs;
    std::vector<Host::Ref<SubscriptionGiftTab>> vipGiftTabs;
    // Markers along the bar, in the order of the tabs; their local x is turned into a score.
    std::vector<Host::Ref<Host::UI::RectTransform>> barCheckPoints;
    Host::Ref<Host::UI::RectTransform> barRectTransform;
    Host::Ref<Host::UI::Text> scoreText;
    Host::Ref<Host::UI::Text> renewText;
    Host::Ref<Host::UI::Text> resetTimeText;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Null when Awake found no store; the score then reads 0 and nothing can be received.
    std::unique_ptr<Shop::GiftTrack> track;
    AddBooster onAddBoosterCallBack;
    // One score for each marker that is set, in marker order.
    std::vector<float> scoreCheckPoints;
    int32_t currentScore = 0;
    // Width of the full bar, the measure for both the fill and the checkpoints; the bar's own
    // width changes with the score.
    float originWidth = 0;
};

/// Offers twice the gift for a rewarded ad, or the gift as it is.
class DialogSubscriptionDouble : public Dialog<DialogSubscriptionDouble> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogSubscriptionDouble";
    static void Reflect(Host::Fields<DialogSubscriptionDouble>& f);

    void UpdateIcon(const RewardInfo& info);
    void OnOkButtonClicked();
    void OnClaimButtonClicked();
    void OnCloseButtonCliced();

    Host::Ref<SubscriptionGiftTab> icon;
    Host::Ref<Host::UI::Text> descriptionText;
    Host::Ref<Host::UI::Button> buttonOK;
    Host::Ref<Host::UI::Button> buttonClaim;
    Host::Ref<Host::UI::Button> buttonClose;
    // Set before Show. At most one of the two actions runs, after the dialog has hidden, and
    // closing runs neither.
    Action OnDoubleClicked;
    Action OnClaimClicked;

protected:
    void Awake() override;

private:
    // Set by the first click on one of the three buttons and not reset, so one dialog gives one
    // answer.
    bool isClicked = false;
};

}  // namespace Ironvale::Dialog
