#pragma once

#include <memory>
#include <vector>

#include "game/dialog/Dialog.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Manager {
class StoreManager;
}

namespace Ironvale {

class UIMercenary;

/// The choice of the mercenary: a card per mercenary (UIMercenary) with its unlock buttons and a
/// select button; the selected one's button reads "Selected" and cannot be pressed. A choice is
/// stored and closes the dialog.
class DialogMercenary : public Dialog::Dialog<DialogMercenary> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogMercenary";
    static constexpr const char* kSelect = "Select";
    static constexpr const char* kSelected = "Selected";

    static void Reflect(Host::Fields<DialogMercenary>& f);

    /// The dialog, its buttons showing the current selection; null (logged) without its template.
    static DialogMercenary* Create();
    void OnCreate();
    /// Bound to each card's select button: an unlocked card's id becomes the selection and the
    /// dialog hides, resuming the game.
    void OnMercenaryClicked(UIMercenary* mercenary);

    // Set in the template: [0] minotaur, [1] troll, [2] werewolf.
    std::vector<Host::Ref<Host::UI::Button>> SelectButtons;
    std::vector<Host::Ref<Host::UI::Text>> SelectText;

private:
    std::shared_ptr<Manager::StoreManager> m_Store;
    bool chosen_ = false;
};

}  // namespace Ironvale
