/*
 * Marks the stored mercenary choice on the cards and takes a new one. Create loads the template
 * and lets OnCreate label the buttons from MercenaryManager; a press later reaches
 * OnMercenaryClicked, which checks the id against the unlocked list, stores it and hides the
 * dialog.
 */
#include "game/dialog/DialogMercenary.h"

#include <algorithm>

#include "game/MercenaryManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/ui/UIMercenary.h"
#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale {

HOST_REGISTER_COMPONENT(DialogMercenary, "DialogMercenary");

void DialogMercenary::Reflect(Host::Fields<DialogMercenary>& f) {
    ReflectDialog(f);
    f.Field("SelectButtons", &DialogMercenary::SelectButtons).Field("SelectText", &DialogMercenary::SelectText);
}

DialogMercenary* DialogMercenary::Create() {
    DialogMercenary* dialog = CreateFrom(TemplatePath);
    if (dialog) dialog->OnCreate();
    return dialog;
}

void DialogMercenary::OnCreate() {
    // The order must match the template's lists, since the index joins them: i = 1 pairs "troll"
    // with SelectButtons[1] and SelectText[1]. A list that is too short just skips its part of
    // that card.
    static constexpr const char* kIds[] = {"minotaur", "troll", "werewolf"};
    MercenaryManager* manager = MercenaryManager::Instance();
    const std::string selected = manager ? manager->SelectedMercenary() : std::string();
    for (size_t i = 0; i < std::size(kIds); ++i) {
        auto* button = i < SelectButtons.size() ? SelectButtons[i].Get() : nullptr;
        auto* caption = i < SelectText.size() ? SelectText[i].Get() : nullptr;
        if (selected.empty()) {
            if (button) button->SetInteractable(true);
            if (caption) caption->SetText(kSelect);
        } else if (selected == kIds[i]) {
            if (button) button->SetInteractable(false);
            if (caption) caption->SetText(kSelected);
        }
    }
    m_Store = Manager::PendingServices::TryResolve<Manager::StoreManager>();
}

void DialogMercenary::OnMercenaryClicked(UIMercenary* mercenary) {
    MercenaryManager* manager = MercenaryManager::Instance();
    if (!mercenary || !manager || chosen_) return;
    const std::string& id = mercenary->MercenaryId();
    const auto& unlocked = manager->UnlockedMercenaries();
    // A locked card returns before chosen_ is set, so the player can still pick another one.
    if (std::find(unlocked.begin(), unlocked.end(), id) == unlocked.end()) {
        Host::Log::Error("[DialogMercenary] \"" + id + "\" is locked; not selected");
        return;
    }
    // Set before hiding, so a second press cannot store another id.
    chosen_ = true;
    manager->SetSelectedMercenary(id);
    Hide(true);
}

}  // namespace Ironvale
