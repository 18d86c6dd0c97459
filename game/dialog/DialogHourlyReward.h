#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/entities/BoosterType.h"
#include "game/dialog/Dialog.h"
#include "game/shop/HourlyGift.h"
#include "host/core/GameObject.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {

using State = Shop::GiftState;

struct RandomAmountInfo {
    int32_t amount = 0;
    float percent = 0;
    static void Reflect(Host::Fields<RandomAmountInfo>& f) {
        f.Field("amount", &RandomAmountInfo::amount).Field("percent", &RandomAmountInfo::percent);
    }
};

struct RandomBoosterInfo {
    Engine::Entities::BoosterType type = Engine::Entities::BoosterType::MinerHarder;
    float percent = 0;
    static void Reflect(Host::Fields<RandomBoosterInfo>& f) {
        f.Field("type", &RandomBoosterInfo::type).Field("percent", &RandomBoosterInfo::percent);
    }
};

/// One tab of the hourly gift, set in the template. `type`: 0 coins, 1 gems, 2 a booster.
struct HourlyRewardInfo {
    std::string description;
    std::string icon;
    std::vector<RandomAmountInfo> randomAmountInfo;
    std::vector<RandomBoosterInfo> randomBoosterInfo;
    int32_t amountFixed = 0;
    int32_t type = 0;
    int32_t index = 0;
    static void Reflect(Host::Fields<HourlyRewardInfo>& f) {
        f.Field("description", &HourlyRewardInfo::description)
            .Field("icon", &HourlyRewardInfo::icon)
            .Field("randomAmountInfo", &HourlyRewardInfo::randomAmountInfo)
            .Field("randomBoosterInfo", &HourlyRewardInfo::randomBoosterInfo)
            .Field("amountFixed", &HourlyRewardInfo::amountFixed)
            .Field("type", &HourlyRewardInfo::type);
    }
};

}  // namespace Ironvale::Dialog

/// One tab of the hourly gift: caption, icon, and the claim button, lock or done mark by state.
class HourlyGiftRewardTab : public Host::Component {
public:
    static void Reflect(Host::Fields<HourlyGiftRewardTab>& f);

    void Init(const Ironvale::Dialog::HourlyRewardInfo& info, Ironvale::Dialog::State state);
    void UpdateState(Ironvale::Dialog::State state);
    void GetReward() {
        if (getRewardCallBack) getRewardCallBack();
    }
    void SetGetRewardCallBack(std::function<void()> callback) { getRewardCallBack = std::move(callback); }
    Host::UI::RectTransform* Icon() const { return m_Icon.Get(); }

    Host::Ref<Host::UI::Text> m_Text;
    Host::Ref<Host::GameObject> m_Lock;
    Host::Ref<Host::GameObject> m_Complete;
    Host::Ref<Host::UI::Button> m_Button;
    Host::Ref<Host::UI::RectTransform> m_Icon;

protected:
    void Awake() override;

private:
    std::function<void()> getRewardCallBack;
};

namespace Ironvale::Dialog {

/// The hourly gift: tabs claimed one after another for a rewarded ad each; the row renews a
/// period ("hourly_gift_reset_hours") after its last renewal.
class DialogHourlyReward : public Dialog<DialogHourlyReward> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogHourlyGift";
    static void Reflect(Host::Fields<DialogHourlyReward>& f);
    std::string Category() const override { return "dialog_hourly_gift"; }

    using AddBooster = std::function<void(Engine::Entities::BoosterType, int32_t)>;
    /// The booster hub's add; without one, boosters go to the booster store.
    void SetOnAddBooster(AddBooster callback) { _onAddBoosterCallBack = std::move(callback); }

    void UpdateUI();
    void ResetHourlyGift();
    void GetReward(int32_t index);
    void OnWatchAdsCompleted(int32_t index);
    void OnCloseRewardNotify();
    void ShowNoVideoDialog(const std::string& text);
    static int32_t GetAmountFromRandomInfos(const std::vector<RandomAmountInfo>& infos, float roll);
    static Engine::Entities::BoosterType GetBoosterTypeFromRandomInfos(const std::vector<RandomBoosterInfo>& infos,
                                                                      float roll);
    /// The roll of the draws; a uniform one in [0, 101] unless a test sets it.
    std::function<float()> roll = [] { return Shop::HourlyGift::Roll(); };

    Host::Ref<Host::UI::Text> renewText;
    Host::Ref<Host::UI::Text> remainTimeText;
    std::vector<HourlyRewardInfo> rewardInfos;
    std::vector<Host::Ref<HourlyGiftRewardTab>> rewardTabs;
    Host::Ref<Host::GameObject> rewardNotifyPanel;
    Host::Ref<Host::UI::Text> rewardNotifyText;
    Host::Ref<Host::UI::Button> rewardNotifyClose;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    std::unique_ptr<Shop::HourlyGift> gift;
    AddBooster _onAddBoosterCallBack;
    int32_t _currentNotifyReward = -1;
    int32_t _secondsRenew = 28800;
};

}  // namespace Ironvale::Dialog
