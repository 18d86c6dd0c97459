/*
 * Runs the two offers to watch another ad, one for gems and one for coins. The shared templates
 * register the fields and connect the buttons of either dialog. Whichever button is pressed first
 * sets isClicked and hides the dialog, and only OK passes the OnMoreWatchOK actions on to run
 * after the hide. The gems offer works out its own amount in Awake, while the coins offer needs
 * its opener to call Initialize.
 */
#include "game/dialog/DialogWatchMore.h"

#include <fmt/format.h>

#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/shop/FreeQuota.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogWatchMore, "DialogWatchMore");
HOST_REGISTER_COMPONENT(DialogWatchMoreCoins, "DialogWatchMoreCoins");

namespace {

// A template because each dialog declares these fields itself; WatchMoreBase holds only the action
// list.
template <typename D>
void ReflectWatchMore(Host::Fields<D>& f) {
    f.Field("description", &D::description)
        .Field("amountText", &D::amountText)
        .Field("buttonOK", &D::buttonOK)
        .Field("buttonClose", &D::buttonClose);
}

template <typename D>
void Bind(D* dialog) {
    Host::Ref<D> self(dialog);
    if (auto* ok = dialog->buttonOK.Get()) {
        // OK stays disabled until the dialog has fully shown, so a tap during the opening cannot
        // accept the offer. The close button is not held back.
        ok->SetInteractable(false);
        ok->onClick.Subscribe(self, [self] { if (self) self->OnOkButtonClicked(); });
    }
    if (auto* close = dialog->buttonClose.Get())
        close->onClick.Subscribe(self, [self] { if (self) self->OnCloseButtonCliced(); });
    dialog->OnDidShow([self] {
        if (self && self->buttonOK) self->buttonOK->SetInteractable(true);
    });
}

}  // namespace

void DialogWatchMore::Reflect(Host::Fields<DialogWatchMore>& f) {
    ReflectDialog(f);
    ReflectWatchMore(f);
}

void DialogWatchMore::Awake() {
    DialogBase::Awake();
    Bind(this);
    if (auto* t = description.Get()) t->SetText(Host::I18n::Catalogue::Get("watch_more_gems"));
    auto wallet = Manager::PendingServices::TryResolve<Manager::StoreManager>();
    // Without a wallet the offer still opens and reads "+0".
    const int32_t amount = wallet ? Shop::FreeGemsAmount(*wallet, "DialogWatchMore") : 0;
    if (auto* t = amountText.Get()) t->SetText(fmt::format("+{}", amount));
}

void DialogWatchMore::OnOkButtonClicked() {
    if (isClicked) return;
    isClicked = true;
    // The list is read at the click, so actions added while the dialog is open still count. They
    // are queued before Hide starts.
    for (auto& action : OnMoreWatchOK) OnDidHide(action);
    Hide(true);
}

void DialogWatchMore::OnCloseButtonCliced() {
    if (isClicked) return;
    isClicked = true;
    TrackClick("dialog_watch_more_gem", "btn_close");
    Hide(true);
}

void DialogWatchMoreCoins::Reflect(Host::Fields<DialogWatchMoreCoins>& f) {
    ReflectDialog(f);
    ReflectWatchMore(f);
}

void DialogWatchMoreCoins::Awake() {
    DialogBase::Awake();
    Bind(this);
}

void DialogWatchMoreCoins::Initialize(int32_t amount) {
    if (auto* t = description.Get()) t->SetText(Host::I18n::Catalogue::Get("watch_more_coins"));
    if (auto* t = amountText.Get()) t->SetText(fmt::format("+{}", amount));
}

void DialogWatchMoreCoins::OnOkButtonClicked() {
    if (isClicked) return;
    isClicked = true;
    for (auto& action : OnMoreWatchOK) OnDidHide(action);
    Hide(true);
}

void DialogWatchMoreCoins::OnCloseButtonCliced() {
    if (isClicked) return;
    isClicked = true;
    TrackClick("dialog_watch_more_coin", "btn_close");
    Hide(true);
}

}  // namespace Ironvale::Dialog
