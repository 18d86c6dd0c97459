#pragma once

#include <functional>

#include "game/dialog/Dialog.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {

/// The choice between calling the reinforcements for gems or for a rewarded ad. One choice is
/// reported, once, after the dialog has closed; the offer that opened it carries it out.
class DialogBuyReinforcements : public Dialog<DialogBuyReinforcements> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogBuyReinforcements";
    static void Reflect(Host::Fields<DialogBuyReinforcements>& f);

    /// true: pay gems; false: watch an ad.
    void SetOnDialogBuyCallback(std::function<void(bool)> callback) {
        OnDialogBuyClicked = std::move(callback);
    }
    void OnGemsButtonClicked() { Choose(true); }
    void OnAdsButtonClicked() { Choose(false); }
    bool IsClicked() const { return isClicked; }

    Host::Ref<Host::UI::Text> gemsText;
    Host::Ref<Host::UI::Button> gemsButton;
    Host::Ref<Host::UI::Button> adsButton;
    std::function<void(bool)> OnDialogBuyClicked;

protected:
    void Awake() override;

private:
    void Choose(bool gems);

    bool isClicked = false;
};

/// A short notice that the reinforcements are on their way; the battle hides it after 1 s.
class DialogReinforcements : public Dialog<DialogReinforcements> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogReinforcements";
    static void Reflect(Host::Fields<DialogReinforcements>& f);

    void Init();

    Host::Ref<Host::UI::Text> warning;
    Host::Ref<Host::UI::Text> call_reinforcements;

protected:
    void Start() override { Init(); }
};

}  // namespace Ironvale::Dialog
