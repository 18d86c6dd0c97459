/*
 * Runs a one-button notice: ShowNotice creates it, fills in the text and resume flag, then shows
 * it, and the OK button wired in Awake hides it.
 */
#include "game/dialog/DialogNotEnough.h"

#include "host/scene/ComponentRegistry.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogNotEnough, "DialogNotEnough");

void DialogNotEnough::Reflect(Host::Fields<DialogNotEnough>& f) {
    ReflectDialog(f);
    f.Field("Description", &DialogNotEnough::Description)
        .Field("canResumeGame", &DialogNotEnough::canResumeGame)
        .Field("okButton", &DialogNotEnough::okButton);
}

void DialogNotEnough::Awake() {
    DialogBase::Awake();
    Host::Ref<DialogNotEnough> self(this);
    // The handler tests its reference first, so a press after the dialog is gone does nothing.
    if (auto* ok = okButton.Get()) ok->onClick.Subscribe(self, [self] { if (self) self->OnOkButtonClicked(); });
}

void DialogNotEnough::SetDiscription(const std::string& description) {
    if (auto* text = Description.Get()) text->SetText(description);
}

DialogNotEnough* DialogNotEnough::ShowNotice(Host::UI::Canvas* canvas, const std::string& text) {
    DialogNotEnough* notice = Create();
    if (!notice) return nullptr;
    notice->SetDiscription(text);
    notice->SetCanResumeGame(true);
    notice->Show(canvas, true);
    return notice;
}

void DialogNotEnough::OnOkButtonClicked() {
    if (isClicked) return;
    isClicked = true;
    // The flag is read at the press, so SetCanResumeGame still counts after the dialog is shown.
    Hide(canResumeGame);
}

}  // namespace Ironvale::Dialog
