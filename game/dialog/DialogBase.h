#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/tween/Tween.h"
#include "host/ui/Canvas.h"
#include "host/ui/Selectable.h"

namespace Ironvale::Dialog {

/// What every dialog shares, whatever its class (see Dialog<T>): the fade in and out on unscaled
/// time, the pause and resume of the game, the four action lists and the once-only close and
/// outside-click handlers.
///
/// Time scale: Show(canvas, true) sets it to 0 when the fade-in has ended; Hide(true) sets it
/// back to 1 when the fade-out has ended, unless the canvas is tagged "LevelScene" and still holds
/// another child (a dialog under this one keeps the battle paused). The fades are bound to the
/// dialog: a dialog destroyed during its fade-in never pauses, and one destroyed during a resuming
/// fade-out still resumes by the same rule. HideImmediately always sets 1.
///
/// The canvas given to Show must outlive the dialog. A dialog destroys its own object at the end of
/// its hide. Main thread only.
class DialogBase : public Host::Component {
public:
    using Action = std::function<void()>;

    /// The canvas tag of the battle scene's dialog canvas.
    static constexpr const char* kLevelSceneTag = "LevelScene";
    static constexpr float kFadeSeconds = 0.25f;

    /// The analytics category of the dialog's close events; empty unless a dialog names one.
    virtual std::string Category() const { return {}; }

    /// Attaches the dialog to `canvas` (as its last child when the dialog has no parent), runs the
    /// will-show actions, fades in; then pauses when asked and runs the did-show actions.
    virtual void Show(Host::UI::Canvas* canvas, bool pauseGame);
    /// Runs the will-hide actions, fades out; then resumes by the rule above, runs the did-hide
    /// actions and destroys the dialog. A second Hide while one runs does nothing.
    void Hide(bool resumeGame);
    /// Time scale 1 and the dialog destroyed now: no fade, no action list.
    void HideImmediately();

    /// Bound to the close button: once only, a tap sound, a click event and Hide(true).
    void OnButtonCloseClicked();
    /// Bound to a touch outside the panel: the same, once only, as "btn_touchscreen".
    virtual void OnClickOutSide();

    Host::UI::Canvas* Canvas() const { return canvas_.Get(); }
    void SetCanvas(Host::UI::Canvas* canvas) { canvas_ = canvas; }
    Host::UI::CanvasGroup* canvasGroup() const { return canvasGroup_.Get(); }

    bool IsShowing() const { return showing_; }
    bool IsHiding() const { return hiding_; }

    /// The fields every dialog template sets: the faded group, and the close button and the
    /// full-screen button behind the panel (both optional), bound to the handlers above.
    template <typename T>
    static void ReflectDialog(Host::Fields<T>& f) {
        // Members, not properties: reference fields are resolved after the tree is built, into
        // the field itself.
        f.template Field<Host::Ref<Host::UI::CanvasGroup>>(
             "canvasGroup", static_cast<Host::Ref<Host::UI::CanvasGroup> T::*>(&DialogBase::canvasGroup_))
            .template Field<Host::Ref<Host::UI::Button>>(
                "closeButton", static_cast<Host::Ref<Host::UI::Button> T::*>(&DialogBase::closeButton_))
            .template Field<Host::Ref<Host::UI::Button>>(
                "outsideButton", static_cast<Host::Ref<Host::UI::Button> T::*>(&DialogBase::outsideButton_));
    }

protected:
    /// Binds the close and outside buttons; a dialog that overrides it calls it first.
    void Awake() override;
    void OnDestroy() override;

    void AddWillShow(Action a) { willShowActions.push_back(std::move(a)); }
    void AddDidShow(Action a) { didShowActions.push_back(std::move(a)); }
    void AddWillHide(Action a) { willHideActions.push_back(std::move(a)); }
    void AddDidHide(Action a) { didHideActions.push_back(std::move(a)); }

    /// Plays the tap sound through the audio service, when one is registered.
    static void PlayTap();
    /// Sends a click event of the analytics facade.
    static void TrackClick(const std::string& category, const std::string& button);

protected:
    // Set in the template.
    Host::Ref<Host::UI::CanvasGroup> canvasGroup_;
    Host::Ref<Host::UI::Button> closeButton_;
    Host::Ref<Host::UI::Button> outsideButton_;

private:
    static void RunAll(const std::vector<Action>& actions);
    /// The resume rule of Hide for this dialog's canvas.
    bool MayResume() const;
    void SetAlpha(float alpha);
    float Alpha() const;

    // Action lists, each run in the order of addition.
    std::vector<Action> willShowActions;
    std::vector<Action> didShowActions;
    std::vector<Action> willHideActions;
    std::vector<Action> didHideActions;

    // State.
    Host::Ref<Host::UI::Canvas> canvas_;
    bool m_CloseClicked = false;
    bool m_OutSideClicked = false;
    bool showing_ = false;
    bool hiding_ = false;
    bool resumeOnHide_ = false;  // a Hide(true) has begun and not yet ended
    Host::Sequence sequence_;
};

}  // namespace Ironvale::Dialog
