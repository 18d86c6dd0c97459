/*
 * Runs a dialog from fade-in to destruction and pauses or resumes the game around it. Show() runs
 * the will-show actions, fades in, then pauses if asked and runs the did-show actions; Hide()
 * mirrors this and ends by destroying the object. Both use the one sequence_, so starting either
 * cancels the other's fade. A dialog is hidden once and not shown again. resumeOnHide_ carries a
 * promised resume across the fade, so OnDestroy() can keep it if the fade is cut short.
 */
#include "game/dialog/DialogBase.h"

#include "game/manager/AudioManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/ServiceLocator.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/tween/Tweens.h"

namespace Ironvale::Dialog {

void DialogBase::Awake() {
    // The handlers hold a Ref and test it instead of capturing a bare this, so a click does not
    // reach a dialog that is gone.
    Host::Ref<DialogBase> self(this);
    if (auto* close = closeButton_.Get())
        close->onClick.Subscribe(self, [self] { if (self) self->OnButtonCloseClicked(); });
    if (auto* outside = outsideButton_.Get())
        outside->onClick.Subscribe(self, [self] { if (self) self->OnClickOutSide(); });
}

void DialogBase::RunAll(const std::vector<Action>& actions) {
    // A copy: an action may add further actions to the list it runs from.
    std::vector<Action> copy = actions;
    for (auto& action : copy)
        if (action) action();
}

void DialogBase::SetAlpha(float alpha) {
    if (auto* group = canvasGroup_.Get()) group->SetAlpha(alpha);
}

float DialogBase::Alpha() const {
    auto* group = canvasGroup_.Get();
    return group ? group->alpha() : 1.0f;
}

// On the level canvas only the last dialog may resume the game. With two open, the first to finish
// hiding counts 2 children and leaves time stopped; the one left later counts 1. Other canvases,
// or none, do not hold the game back.
bool DialogBase::MayResume() const {
    Host::UI::Canvas* canvas = canvas_.Get();
    if (!canvas || !canvas->gameObject()->CompareTag(kLevelSceneTag)) return true;
    return canvas->transform()->childCount() == 1;
}

void DialogBase::Show(Host::UI::Canvas* canvas, bool pauseGame) {
    if (IsDestroying()) return;
    // Made transparent before it joins the canvas, so it does not appear at full strength ahead of
    // the fade.
    SetAlpha(0);
    canvas_ = canvas;
    // As the last child it is drawn over the dialogs already open there; the template's local
    // placement applies.
    if (!transform()->parent() && canvas) transform()->SetParent(canvas->transform(), false);
    showing_ = true;
    RunAll(willShowActions);

    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    sequence_.Kill();
    Host::Ref<DialogBase> self(this);
    Host::Tween fade = Host::Tweens::To<float>(
        [self] { return self ? self->Alpha() : 1.0f; }, [self](float a) { if (self) self->SetAlpha(a); }, 1.0f,
        kFadeSeconds);
    fade.SetEase(Host::Ease::InOutSine).SetUpdate(true);
    sequence_ = Host::Tweens::Sequence();
    sequence_.Append(fade);
    // The pause waits for the end of the fade and comes before the did-show actions, so an action
    // that sets the time scale itself has the last word.
    sequence_.AppendCallback([self, pauseGame] {
        DialogBase* dialog = self.Get();
        if (!dialog || dialog->IsDestroying()) return;
        if (pauseGame) {
            Host::Time::SetTimeScale(0);
            Host::Tweens::SetDefaultIgnoreTimeScale(true);
        }
        dialog->showing_ = false;
        RunAll(dialog->didShowActions);
    });
    sequence_.SetUpdate(true).SetTarget(Host::Ref<Host::Object>(this));
}

void DialogBase::Hide(bool resumeGame) {
    // The close button and the outside area each have their own click flag, so both can call this;
    // hiding_ keeps the actions and the fade from running twice.
    if (hiding_ || IsDestroying()) return;
    hiding_ = true;
    resumeOnHide_ = resumeGame;
    RunAll(willHideActions);

    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    // A hide during the fade-in ends the show where it stands: it never pauses.
    sequence_.Kill();
    showing_ = false;
    Host::Ref<DialogBase> self(this);
    // Starts from the current alpha, so a hide halfway through the fade-in continues from there
    // without a jump. A pausing Show() may have left the time scale at 0, and the fade has to run
    // even then.
    Host::Tween fade = Host::Tweens::To<float>(
        [self] { return self ? self->Alpha() : 0.0f; }, [self](float a) { if (self) self->SetAlpha(a); }, 0.0f,
        kFadeSeconds);
    fade.SetEase(Host::Ease::InOutSine).SetUpdate(true);
    sequence_ = Host::Tweens::Sequence();
    sequence_.Append(fade);
    sequence_.AppendCallback([self] {
        DialogBase* dialog = self.Get();
        if (!dialog || dialog->IsDestroying()) return;
        // Asked while this dialog is still a child of its canvas, which is why MayResume()
        // compares with 1 and not 0.
        if (dialog->resumeOnHide_ && dialog->MayResume()) {
            Host::Time::SetTimeScale(1);
            Host::Tweens::SetDefaultIgnoreTimeScale(true);
        }
        // Cleared before the actions run: if one of them pauses the game again, OnDestroy() does
        // not undo that.
        dialog->resumeOnHide_ = false;
        RunAll(dialog->didHideActions);
        Host::Destroy(dialog->gameObject());
    });
    sequence_.SetUpdate(true).SetTarget(Host::Ref<Host::Object>(this));
}

// Skips the fade and the hide actions, and resumes the game without asking MayResume(). Clearing
// resumeOnHide_ leaves OnDestroy() nothing to resume.
void DialogBase::HideImmediately() {
    sequence_.Kill();
    resumeOnHide_ = false;
    Host::Time::SetTimeScale(1);
    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    Host::Destroy(gameObject());
}

void DialogBase::OnDestroy() {
    // Stops a fade still under way, so its closing callback does not run for a destroyed dialog.
    sequence_.Kill();
    // Destroyed while a resuming hide was still fading: the game resumes as the hide would have.
    if (resumeOnHide_ && MayResume()) Host::Time::SetTimeScale(1);
    resumeOnHide_ = false;
}

void DialogBase::OnButtonCloseClicked() {
    // One click is enough: repeated taps during the fade neither play the sound nor count in the
    // analytics again.
    if (m_CloseClicked) return;
    m_CloseClicked = true;
    PlayTap();
    TrackClick(Category(), "button_close");
    Hide(true);
}

void DialogBase::OnClickOutSide() {
    if (m_OutSideClicked) return;
    m_OutSideClicked = true;
    PlayTap();
    TrackClick(Category(), "btn_touchscreen");
    Hide(true);
}

void DialogBase::PlayTap() {
    // The tap is optional: without an audio service the click still goes through silently.
    if (auto audio = Manager::PendingServices::TryResolve<Manager::AudioManager>())
        audio->PlaySound(Manager::Audio::Tap);
}

void DialogBase::TrackClick(const std::string& category, const std::string& button) {
    Manager::PendingServices::TrackEventClick(category, button);
}

}  // namespace Ironvale::Dialog
