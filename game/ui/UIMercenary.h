#pragma once

#include <memory>
#include <string>

#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/ui/Text.h"

namespace Ironvale::Manager {
class StoreManager;
}

namespace Ironvale {

class DialogMercenary;

/// One mercenary's card in the choice dialog: locked, it offers an unlock for 5000 coins (the
/// button works with more than 4999 coins at the moment the card was drawn) or for a rewarded ad;
/// unlocked, a select button. Cards redraw whenever a mercenary is unlocked. Main thread only.
class UIMercenary : public Host::Component {
public:
    static constexpr int32_t UnlockedPrice = 5000;
    static constexpr const char* kPlacement = "dialog-mercenary";

    static void Reflect(Host::Fields<UIMercenary>& f);

    /// The card's mercenary id (Object::Id is the handle slot, hence the longer name).
    const std::string& MercenaryId() const { return m_Id; }
    bool IsUnlocked() const;

    void UpdateUI();
    /// Takes 5000 coins and unlocks the card's mercenary; nothing with fewer coins or when it is
    /// unlocked already.
    void OnButtonUnlockClicked();
    void OnButtonUnlockByAdClicked();
    void GiveReward();
    void OnMercenaryUnlocked(const std::string& id);
    void ShowNoVideo();
    void ShowCancelVideo();
    void ShowError(const std::string& text);

    // Set in the template.
    Host::Ref<DialogMercenary> m_Dialog;
    std::string m_Id;
    Host::Ref<Host::GameObject> m_Lock;
    Host::Ref<Host::GameObject> m_Select;
    Host::Ref<Host::GameObject> m_Unlock;
    Host::Ref<Host::GameObject> m_UnlockByAd;
    Host::Ref<Host::UI::Text> m_Price;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Manager::StoreManager> m_Store;
    int subscription_ = -1;
};

}  // namespace Ironvale
