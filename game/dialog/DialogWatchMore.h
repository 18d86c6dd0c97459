#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/dialog/Dialog.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {

/// What the two watch-more offers share: a description, the amount of the next reward, an OK
/// button enabled once the dialog has shown, acting once and running OnMoreWatchOK after the hide.
class WatchMoreBase {
public:
    std::vector<DialogBase::Action> OnMoreWatchOK;
};

/// One more free-gems ad while the quota allows.
class DialogWatchMore : public Dialog<DialogWatchMore>, public WatchMoreBase {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogWatchMore";
    static void Reflect(Host::Fields<DialogWatchMore>& f);

    void OnOkButtonClicked();
    void OnCloseButtonCliced();

    Host::Ref<Host::UI::Text> description;
    Host::Ref<Host::UI::Text> amountText;
    Host::Ref<Host::UI::Button> buttonOK;
    Host::Ref<Host::UI::Button> buttonClose;

protected:
    void Awake() override;

private:
    bool isClicked = false;
};

/// One more free-coins ad; a click outside does not close it.
class DialogWatchMoreCoins : public Dialog<DialogWatchMoreCoins>, public WatchMoreBase {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogWatchMoreCoins";
    static void Reflect(Host::Fields<DialogWatchMoreCoins>& f);

    void Initialize(int32_t amount);
    void OnOkButtonClicked();
    void OnCloseButtonCliced();
    void OnClickOutSide() override {}

    Host::Ref<Host::UI::Text> description;
    Host::Ref<Host::UI::Text> amountText;
    Host::Ref<Host::UI::Button> buttonOK;
    Host::Ref<Host::UI::Button> buttonClose;

protected:
    void Awake() override;

private:
    bool isClicked = false;
};

}  // namespace Ironvale::Dialog
