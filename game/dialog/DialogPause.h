#pragma once

#include <string>
#include <vector>

#include "game/dialog/Dialog.h"
#include "game/manager/AudioManager.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {

/// The three steps the battle hands the pause dialog; each runs after the dialog has hidden.
struct PauseCallback {
    DialogBase::Action Resume;
    DialogBase::Action Restart;
    DialogBase::Action Quit;
};

/// The battle's pause menu: resume, restart, quit, and the music and sound switches, with the
/// rectangle banner's space. Resume, Restart, Quit and a touch outside share one once-only
/// guard: whichever comes first is the only one that runs.
class DialogPause : public Dialog<DialogPause> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogPause";
    static constexpr const char* kCategory = "dialog_pause";
    static void Reflect(Host::Fields<DialogPause>& f);

    std::string Category() const override { return kCategory; }

    void SetCallback(const PauseCallback& callback) { pauseCallback = callback; }
    /// The banner's place, then ShowFinal.
    void ShowWithBanner(Host::UI::Canvas* canvas);
    /// Shows the dialog on `canvas`, pausing the game.
    virtual void ShowFinal(Host::UI::Canvas* canvas);

    void OnResumeButtonClicked();
    void OnRestartButtonClicked();
    void OnQuitButtonClicked();
    void OnMusicButtonClicked();
    void OnSoundButtonClicked();
    void OnClickOutSide() override;
    void UpdateMusicButton();
    void UpdateSoundButton();

    Host::Ref<Host::UI::Text> pause;
    Host::Ref<Host::UI::Text> resume;
    Host::Ref<Host::UI::Text> restart;
    Host::Ref<Host::UI::Text> quit;
    Host::Ref<Host::UI::RectTransform> dialog;
    Host::Ref<Host::UI::RectTransform> localBanner;
    Host::Ref<Host::UI::Button> resumeButton;
    Host::Ref<Host::UI::Button> restartButton;
    Host::Ref<Host::UI::Button> quitButton;
    Host::Ref<Host::UI::Image> m_Music;
    Host::Ref<Host::UI::Image> m_SFX;
    /// [0] off, [1] on.
    std::vector<std::string> m_Toggle;
    PauseCallback pauseCallback;

protected:
    void Awake() override;
    /// Captions, sizes, switches and the trial's restart lock, when it first becomes active.
    virtual void Init();
    void Start() override { Init(); }

private:
    /// Once only: the click report, the tap, `then` after the hide, and the hide, resuming.
    void Close(const std::string& button, const char* playEvent, const DialogBase::Action& then);
    void ShowSwitch(Host::UI::Image* image, bool on);

    std::shared_ptr<Manager::AudioManager> audioManager;
    bool LockButton = false;
};

}  // namespace Ironvale::Dialog
