#pragma once

#include <string>

#include "game/dialog/Dialog.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {

/// A one-button notice ("not_enough_coins", "no_video", ...). Its OK button acts once and hides
/// the dialog, resuming the game only when CanResumeGame is set.
class DialogNotEnough : public Dialog<DialogNotEnough> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogNotEnough";
    static void Reflect(Host::Fields<DialogNotEnough>& f);

    /// Sets the notice text (as a rule a translated key).
    void SetDiscription(const std::string& description);
    bool CanResumeGame() const { return canResumeGame; }
    void SetCanResumeGame(bool value) { canResumeGame = value; }

    /// The notice with `text`, resuming the game when it closes, shown on `canvas` pausing it; null
    /// when its template is missing.
    static DialogNotEnough* ShowNotice(Host::UI::Canvas* canvas, const std::string& text);

    /// Bound to the OK button.
    void OnOkButtonClicked();

    Host::Ref<Host::UI::Text> Description;
    Host::Ref<Host::UI::Button> okButton;

protected:
    void Awake() override;

private:
    bool canResumeGame = false;
    bool isClicked = false;
};

}  // namespace Ironvale::Dialog
