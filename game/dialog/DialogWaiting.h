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

/// The lock screen an opener keeps up while an ad runs: at most one, taken down at once.
class LockScreenSlot {
public:
    /// Takes down the one up, then shows a new one on `canvas`, pausing; null when none could be made.
    DialogLockScreen* Show(Host::UI::Canvas* canvas);
    /// Takes the lock screen down at once (time scale 1), when one is up.
    void Hide();

private:
    Host::Ref<DialogLockScreen> lock;
};

/// Starts the endless turn of `spinner` for `owner`.
void StartSpinner(Host::Component* owner, Host::UI::RectTransform* spinner);

}  // namespace Ironvale::Dialog
