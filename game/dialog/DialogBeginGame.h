#pragma once

#include <string>

#include "game/dialog/Dialog.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {

/// The level's objective at the start of a battle. A touch outside closes it only once the
/// opener has marked it open (DoOpen, on did-show), so it cannot be dismissed while it fades in.
class DialogBeginGame : public Dialog<DialogBeginGame> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogBeginGame";
    static void Reflect(Host::Fields<DialogBeginGame>& f);

    DialogBeginGame* SetTitle(const std::string& text);
    DialogBeginGame* SetDescription(const std::string& text);
    void DoOpen() { didOpen = true; }
    /// Hides the dialog, resuming the game; once.
    void DoClose();
    /// Closes only after DoOpen; no sound, no report.
    void OnClickOutSide() override;
    bool DidOpen() const { return didOpen; }

    Host::Ref<Host::UI::Text> title;
    Host::Ref<Host::UI::Text> description;
    Host::Ref<Host::UI::RectTransform> paper;
    Host::Ref<Host::UI::RectTransform> leftHand;
    Host::Ref<Host::UI::RectTransform> rightHand;

protected:
    void Start() override;

private:
    bool didOpen = false;
    bool closing = false;
};

}  // namespace Ironvale::Dialog
