/*
 * Drives the battle's pause menu, from button wiring to the step that runs after closing. Awake
 * connects the buttons, and Init later fills in captions, audio switches and the restart lock.
 * Resume, Restart and Quit go through Close, which queues the matching callback and hides the
 * dialog, while a touch outside queues Resume on its own path. The music and sound switches act at
 * once and leave the dialog open.
 */
#include "game/dialog/DialogPause.h"

#include "game/Record.h"
#include "game/dialog/BattleDialogKit.h"
#include "game/manager/PendingServices.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogPause, "DialogPause");

void DialogPause::Reflect(Host::Fields<DialogPause>& f) {
    ReflectDialog(f);
    f.Field("pause", &DialogPause::pause)
        .Field("resume", &DialogPause::resume)
        .Field("restart", &DialogPause::restart)
        .Field("quit", &DialogPause::quit)
        .Field("dialog", &DialogPause::dialog)
        .Field("localBanner", &DialogPause::localBanner)
        .Field("resumeButton", &DialogPause::resumeButton)
        .Field("restartButton", &DialogPause::restartButton)
        .Field("quitButton", &DialogPause::quitButton)
        .Field("m_Music", &DialogPause::m_Music)
        .Field("m_SFX", &DialogPause::m_SFX)
        .Field("m_Toggle", &DialogPause::m_Toggle);
}

void DialogPause::Awake() {
    DialogBase::Awake();
    Host::Ref<DialogPause> self(this);
    // Takes a member function pointer, so one lambda serves all five handlers; a button missing
    // from the template is skipped.
    const auto bind = [&](Host::UI::Button* button, void (DialogPause::*handler)()) {
        if (button)
            button->onClick.Subscribe(self, [self, handler] {
                if (self) (self.Get()->*handler)();
            });
    };
    bind(resumeButton.Get(), &DialogPause::OnResumeButtonClicked);
    bind(restartButton.Get(), &DialogPause::OnRestartButtonClicked);
    bind(quitButton.Get(), &DialogPause::OnQuitButtonClicked);
    // The two switches are stored as images, so their Button is looked up on the same object.
    for (auto [image, handler] : {std::pair{m_Music.Get(), &DialogPause::OnMusicButtonClicked},
                                  std::pair{m_SFX.Get(), &DialogPause::OnSoundButtonClicked}})
        if (image) bind(image->gameObject()->GetComponent<Host::UI::Button>(), handler);
}

void DialogPause::Init() {
    using Host::I18n::Catalogue;
    for (auto [text, key] : {std::pair{pause.Get(), "pause"}, std::pair{resume.Get(), "resume"},
                             std::pair{restart.Get(), "restart"}, std::pair{quit.Get(), "quit"}})
        if (text) text->SetText(Catalogue::Get(key));
    BattleDialogKit::SizeBannerPanel(localBanner.Get(), dialog.Get(), 780, 915, 347);
    // Must come before the two updates: without a manager they show both switches as on, whatever
    // is stored.
    audioManager = Manager::PendingServices::TryResolve<Manager::AudioManager>();
    UpdateMusicButton();
    UpdateSoundButton();
    // A trial battle cannot be restarted.
    if (Record::IsTrial())
        if (auto* b = restartButton.Get()) b->SetInteractable(false);
}

void DialogPause::ShowWithBanner(Host::UI::Canvas* canvas) {
    // Placing comes before showing. ShowFinal is virtual, so a derived dialog can change the
    // showing and keep this step.
    BattleDialogKit::PlaceBanner(this, localBanner.Get());
    ShowFinal(canvas);
}

void DialogPause::ShowFinal(Host::UI::Canvas* canvas) {
    Show(canvas, true);
}

// LockButton is never cleared, so a dialog instance closes this way once. A null playEvent, as
// Resume passes, skips the play event but still reports the click.
void DialogPause::Close(const std::string& button, const char* playEvent, const DialogBase::Action& then) {
    if (LockButton || IsHiding()) return;
    LockButton = true;
    TrackClick(kCategory, button);
    if (playEvent) Manager::PendingServices::TrackEventPlay(playEvent);
    PlayTap();
    // Queued before Hide, so the step is already in place however soon the hide ends. An empty
    // callback is not queued and the dialog just closes.
    if (then) OnDidHide(then);
    Hide(true);
}

void DialogPause::OnResumeButtonClicked() {
    Close("Resume Button", nullptr, pauseCallback.Resume);
}

void DialogPause::OnRestartButtonClicked() {
    // The handler is public and can be called without the button, so the trial lock is tested here
    // too. It returns before Close, leaving the other buttons usable.
    if (auto* b = restartButton.Get(); b && !b->IsInteractable()) return;
    Close("Restart Button", "play_restart", pauseCallback.Restart);
}

void DialogPause::OnQuitButtonClicked() {
    Close("Quit Button", "play_quit", pauseCallback.Quit);
}

// Counts as Resume, but reports no click and plays no tap here. It shares LockButton with Close,
// so a touch outside after a button press cannot queue a second step.
void DialogPause::OnClickOutSide() {
    if (LockButton || IsHiding()) return;
    LockButton = true;
    if (pauseCallback.Resume) OnDidHide(pauseCallback.Resume);
    DialogBase::OnClickOutSide();
}

void DialogPause::OnMusicButtonClicked() {
    TrackClick(kCategory, "Music Button");
    PlayTap();
    // The new state is the opposite of the manager's, not of the picture; the update below then
    // redraws from the manager. Without one, nothing changes and the switch stays on.
    if (audioManager) audioManager->SetMusicEnabled(!audioManager->MusicEnabled());
    UpdateMusicButton();
}

void DialogPause::OnSoundButtonClicked() {
    TrackClick(kCategory, "Sound Button");
    if (audioManager) audioManager->SetSoundEnabled(!audioManager->SoundEnabled());
    // Heard when sound comes on, not when it goes off.
    if (audioManager && audioManager->SoundEnabled()) PlayTap();
    UpdateSoundButton();
}

void DialogPause::ShowSwitch(Host::UI::Image* image, bool on) {
    if (!image) return;
    const size_t index = on ? 1 : 0;
    // A list with fewer than two sprites leaves the picture as it is, while the icon below still
    // dims or lights up.
    if (index < m_Toggle.size()) image->SetSprite(m_Toggle[index]);
    // The switch's icon dims while off.
    if (Host::Transform* icon = image->transform()->Find("Icon"))
        if (auto* g = icon->gameObject()->GetComponent<Host::UI::Graphic>()) {
            // Works on the current colour, so only the opacity changes and the icon keeps its
            // tint.
            Host::Color c = g->color();
            c.a = on ? 1.0f : 0.35f;
            g->SetColor(c);
        }
}

void DialogPause::UpdateMusicButton() {
    ShowSwitch(m_Music.Get(), !audioManager || audioManager->MusicEnabled());
}

void DialogPause::UpdateSoundButton() {
    ShowSwitch(m_SFX.Get(), !audioManager || audioManager->SoundEnabled());
}

}  // namespace Ironvale::Dialog
