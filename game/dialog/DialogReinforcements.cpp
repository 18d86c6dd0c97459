/*
 * Runs two dialogs around calling reinforcements: a choice of payment and a short notice. The
 * first shows the gem price and passes either button to Choose, which hides the dialog and then
 * reports true for gems or false for an ad. The notice only fills in its two captions when it
 * starts.
 */
#include "game/dialog/DialogReinforcements.h"

#include <fmt/format.h>

#include "game/manager/ConfigDefaults.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/PendingServices.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogBuyReinforcements, "DialogBuyReinforcements");
HOST_REGISTER_COMPONENT(DialogReinforcements, "DialogReinforcements");

void DialogBuyReinforcements::Reflect(Host::Fields<DialogBuyReinforcements>& f) {
    ReflectDialog(f);
    f.Field("gemsText", &DialogBuyReinforcements::gemsText)
        .Field("gemsButton", &DialogBuyReinforcements::gemsButton)
        .Field("adsButton", &DialogBuyReinforcements::adsButton);
}

void DialogBuyReinforcements::Awake() {
    DialogBase::Awake();
    // Used when no ConfigManager can be resolved. The price is only displayed here; the callback
    // receives the choice, not the amount.
    int32_t price = 12;
    if (auto config = Manager::PendingServices::TryResolve<Manager::ConfigManager>())
        price = Manager::ConfigDefaults::GeneralInt(*config, "gems_for_reinforcements");
    if (auto* t = gemsText.Get()) t->SetText(fmt::format("{}", price));
    Host::Ref<DialogBuyReinforcements> self(this);
    if (auto* b = gemsButton.Get())
        b->onClick.Subscribe(self, [self] {
            if (self) self->OnGemsButtonClicked();
        });
    if (auto* b = adsButton.Get())
        b->onClick.Subscribe(self, [self] {
            if (self) self->OnAdsButtonClicked();
        });
}

// Both buttons share this guard, so pressing gems and then ads reports gems only.
void DialogBuyReinforcements::Choose(bool gems) {
    if (isClicked || IsHiding()) return;
    isClicked = true;
    Host::Ref<DialogBuyReinforcements> self(this);
    // Reports after the hide, and only if the dialog still exists and a callback is set. The
    // callback is read at that moment, so one set after the press is still used.
    OnDidHide([self, gems] {
        if (self && self->OnDialogBuyClicked) self->OnDialogBuyClicked(gems);
    });
    Hide(true);
}

void DialogReinforcements::Reflect(Host::Fields<DialogReinforcements>& f) {
    ReflectDialog(f);
    f.Field("warning", &DialogReinforcements::warning)
        .Field("call_reinforcements", &DialogReinforcements::call_reinforcements);
}

void DialogReinforcements::Init() {
    // Captions are looked up when the notice starts, so they follow the catalogue's texts at that
    // time.
    if (auto* t = warning.Get()) t->SetText(Host::I18n::Catalogue::Get("warning"));
    if (auto* t = call_reinforcements.Get()) t->SetText(Host::I18n::Catalogue::Get("call_reinforcements"));
}

}  // namespace Ironvale::Dialog
