/*
 * Gives the waiting dialog and the lock screen their spinner, and lets an opener hold one lock
 * screen at a time. Both dialogs start the same endless tween, and LockScreenSlot creates,
 * replaces and removes the lock.
 */
#include "game/dialog/DialogWaiting.h"

#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogWaiting, "DialogWaiting");
HOST_REGISTER_COMPONENT(DialogLockScreen, "DialogLockScreen");

void DialogWaiting::Reflect(Host::Fields<DialogWaiting>& f) {
    ReflectDialog(f);
    f.Field("waitingRun", &DialogWaiting::waitingRun);
}

void DialogLockScreen::Reflect(Host::Fields<DialogLockScreen>& f) {
    ReflectDialog(f);
    f.Field("waitingRun", &DialogLockScreen::waitingRun);
}

void StartSpinner(Host::Component* owner, Host::UI::RectTransform* spinner) {
    if (!spinner) return;
    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    Host::Ref<Host::UI::RectTransform> target(spinner);
    // From a start of 30 degrees the turn ends at -330, which is the same angle, so the restart
    // shows no jump.
    float start = spinner->localRotation();
    // Clockwise: the rotation falls by 360 degrees per turn.
    Host::Tweens::To<float>([target] { return target ? target->localRotation() : 0.0f; },
                            [target](float r) { if (target) target->SetLocalRotation(r); }, start - 360.0f, 0.5f)
        .SetEase(Host::Ease::Linear)
        .SetLoops(-1, Host::LoopType::Restart)
        .SetUpdate(true)
        .SetTarget(Host::Ref<Host::Object>(owner));
}

DialogLockScreen* LockScreenSlot::Show(Host::UI::Canvas* canvas) {
    // Must come before the assignment below, which would otherwise drop the slot's reference to a
    // lock screen still showing.
    Hide();
    lock = DialogLockScreen::Create();
    if (DialogLockScreen* shown = lock.Get()) shown->Show(canvas, true);
    return lock.Get();
}

void LockScreenSlot::Hide() {
    if (DialogLockScreen* shown = lock.Get()) shown->HideImmediately();
    // Cleared even if the dialog has already gone, so calling Hide again does nothing.
    lock = nullptr;
}

void DialogWaiting::Start() { StartSpinner(this, waitingRun.Get()); }

void DialogLockScreen::Start() { StartSpinner(this, waitingRun.Get()); }

}  // namespace Ironvale::Dialog
