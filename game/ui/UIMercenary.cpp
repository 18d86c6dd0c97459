/*
 * Runs a mercenary's card: its buttons select the mercenary or unlock it for coins or for an ad.
 * Both unlock paths end in MercenaryManager::UnlockMercenary, and the card stores no unlocked flag
 * of its own but asks the manager each time. The manager's unlock event brings the card back to
 * UpdateUI, which picks the objects to show. Ad outcomes other than a reward only show a notice.
 */
#include "game/ui/UIMercenary.h"

#include <algorithm>

#include "game/MercenaryManager.h"
#include "game/dialog/DialogMercenary.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "host/core/GameObject.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Selectable.h"

namespace Ironvale {

HOST_REGISTER_COMPONENT(UIMercenary, "UIMercenary");

namespace {

void SetActive(const Host::Ref<Host::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

Host::UI::Button* ButtonOf(const Host::Ref<Host::GameObject>& object) {
    auto* o = object.Get();
    return o ? o->GetComponent<Host::UI::Button>() : nullptr;
}

}  // namespace

void UIMercenary::Reflect(Host::Fields<UIMercenary>& f) {
    f.Field("m_Dialog", &UIMercenary::m_Dialog)
        .Field("m_Id", &UIMercenary::m_Id)
        .Field("m_Lock", &UIMercenary::m_Lock)
        .Field("m_Select", &UIMercenary::m_Select)
        .Field("m_Unlock", &UIMercenary::m_Unlock)
        .Field("m_UnlockByAd", &UIMercenary::m_UnlockByAd)
        .Field("m_Price", &UIMercenary::m_Price);
}

void UIMercenary::Awake() {
    m_Store = Manager::PendingServices::TryResolve<Manager::StoreManager>();
    // The callbacks hold this reference and test it before use, because a click, an event or an ad
    // result may arrive after the card is gone.
    Host::Ref<UIMercenary> self(this);
    if (auto* b = ButtonOf(m_Select))
        b->onClick.Subscribe(self, [self] {
            if (self && self->m_Dialog) self->m_Dialog->OnMercenaryClicked(self.Get());
        });
    if (auto* b = ButtonOf(m_Unlock)) b->onClick.Subscribe(self, [self] { if (self) self->OnButtonUnlockClicked(); });
    if (auto* b = ButtonOf(m_UnlockByAd))
        b->onClick.Subscribe(self, [self] { if (self) self->OnButtonUnlockByAdClicked(); });
    UpdateUI();
    if (MercenaryManager* manager = MercenaryManager::Instance())
        subscription_ = manager->EventMercenaryUnlocked().Subscribe(
            self, [self](const std::string& id) { if (self) self->OnMercenaryUnlocked(id); });
}

void UIMercenary::OnDestroy() {
    // The manager is looked up again since it may be gone before the card is. A negative
    // subscription_ means Awake found no manager to subscribe to.
    if (MercenaryManager* manager = MercenaryManager::Instance(); manager && subscription_ >= 0)
        manager->EventMercenaryUnlocked().Unsubscribe(subscription_);
    subscription_ = -1;
}

// Without a manager the card counts as locked.
bool UIMercenary::IsUnlocked() const {
    MercenaryManager* manager = MercenaryManager::Instance();
    if (!manager) return false;
    const auto& unlocked = manager->UnlockedMercenaries();
    return std::find(unlocked.begin(), unlocked.end(), m_Id) != unlocked.end();
}

// The id is ignored: an unlock of any mercenary redraws this card, which also refreshes its coin
// button against the current balance.
void UIMercenary::OnMercenaryUnlocked(const std::string&) { UpdateUI(); }

void UIMercenary::UpdateUI() {
    const bool unlocked = IsUnlocked();
    SetActive(m_Lock, !unlocked);
    SetActive(m_Unlock, !unlocked);
    SetActive(m_UnlockByAd, !unlocked);
    SetActive(m_Select, unlocked);
    if (auto* price = m_Price.Get()) price->SetText(std::to_string(UnlockedPrice));
    // The button's state is only as fresh as the last redraw, so OnButtonUnlockClicked checks the
    // coins again before taking them.
    if (auto* b = ButtonOf(m_Unlock)) b->SetInteractable(m_Store && m_Store->Coins() > UnlockedPrice - 1);
}

void UIMercenary::OnButtonUnlockClicked() {
    MercenaryManager* manager = MercenaryManager::Instance();
    if (!manager || !m_Store || IsUnlocked() || m_Store->Coins() < UnlockedPrice) return;
    // The coins are taken before the unlock, so a redraw caused by the unlock already sees the
    // reduced balance: with 7000 coins it reads 2000 and disables the button.
    m_Store->SetCoins(m_Store->Coins() - UnlockedPrice);
    manager->UnlockMercenary(m_Id);
}

void UIMercenary::OnButtonUnlockByAdClicked() {
    if (IsUnlocked()) return;
    Host::Ref<UIMercenary> self(this);
    Host::UI::Canvas* canvas = m_Dialog ? m_Dialog->Canvas() : nullptr;
    // The three callbacks are, in order: no video to show, reward earned, video cancelled.
    Manager::AdsContoller::GetInstance().ShowRewardedAd(
        canvas, kPlacement, [self] { if (self) self->ShowNoVideo(); }, [self] { if (self) self->GiveReward(); },
        [self] { if (self) self->ShowCancelVideo(); });
}

void UIMercenary::GiveReward() {
    MercenaryManager* manager = MercenaryManager::Instance();
    // Checked again because the mercenary may have been unlocked while the ad was running.
    if (!manager || IsUnlocked()) return;
    manager->UnlockMercenary(m_Id);
}

void UIMercenary::ShowNoVideo() { ShowError(Host::I18n::Catalogue::Get("no_video")); }

void UIMercenary::ShowCancelVideo() { ShowError(Host::I18n::Catalogue::Get("cancel_video")); }

void UIMercenary::ShowError(const std::string& text) {
    Dialog::DialogNotEnough::ShowNotice(m_Dialog ? m_Dialog->Canvas() : nullptr, text);
}

}  // namespace Ironvale
