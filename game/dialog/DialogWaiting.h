#pragma once

#include "game/dialog/Dialog.h"
#include "host/ui/RectTransform.h"

namespace Ironvale::Dialog {

/// A busy spinner over the screen while a request runs (an ad loading); its opener closes it.
/// The spinner turns once every 0.5 s on unscaled time, so it turns while the game is paused.
class DialogWaiting : public Dialog<DialogWaiting> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogWaiting";
    static void Reflect(Host::Fields<DialogWaiting>& f);

    Host::Ref<Host::UI::RectTransform> waitingRun;

protected:
    void Start() override;
};

/// The same spinner, used to lock the screen against touches.
class DialogLockScreen : public Dialog<DialogLockScreen> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogLockScreen";
    static void Reflect(Host::Fields<DialogLockScreen>& f);

    Host::Ref<Host::UI::RectTransform> waitingRun;

protected:
    void Start() override;
};

/// Starts the endless turn of `spinner` for `owner`.
void StartSpinner(Host::Component* owner, Host::UI::RectTransform* spinner);

}  // namespace Ironvale::Dialog
