#pragma once

#include <string>

#include "game/launcher/Loading.h"
#include "host/core/Component.h"
#include "host/task/Task.h"
#include "host/tween/Tween.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

/// The first scene's script: configures the engine, brings up the framework and every game
/// service behind the loading bar, preloads data and dialog templates, then slides the bar away and
/// shows Play and Language. Play leads to the tutorial battle on the first launch and to the menu
/// afterwards; a second press does nothing. A start-up step that fails leaves the bar where it
/// stands and the buttons hidden, and shows why on the screen. Main thread only.
class Launcher : public Host::Component {
public:
    static constexpr float kBarWidth = 538;
    static constexpr int kVersionCode = 1;

    static void Reflect(Host::Fields<Launcher>& f);

    /// Sets the bar for a whole percentage (a width below 20 but above 0 shows as 20).
    void UpdateProgress(int percent);
    /// The bar's width for a percentage.
    static float ProgressWidth(int percent);

    void OnPlayBtnClicked();
    void OnLanguageBtnClicked();
    void GoToMenuScene();
    Host::Task<void> LoadTutorial();
    void ZoomOutMenuButtons();
    void OnLanguageChanged();
    /// The name of the stored language ("langue", default "en"), in that language.
    static std::string GetLanguageText();
    /// The name of a language code; the code itself when it has none.
    static std::string LanguageName(const std::string& code);

    /// The start-up routine (started by Start). It ends when the buttons may appear, or when a step
    /// failed: then StartUpError() tells why and StartUpDone() stays false.
    const Host::Task<void>& StartUpTask() const { return startUp_; }
    bool StartUpDone() const { return startUpDone_; }
    const std::string& StartUpError() const { return startUpError_; }
    /// The headline shown in place of the caption when start-up failed.
    static constexpr const char* kStartUpFailed = "The game could not start";

    Host::Ref<Host::UI::Canvas> canvasDialog;
    Host::Ref<Loading> loading;
    Host::Ref<Host::UI::RectTransform> loadingBar;
    Host::Ref<Host::UI::Text> loadText;
    Host::Ref<Host::UI::Image> progress;
    Host::Ref<Host::UI::Text> versionText;
    Host::Ref<Host::UI::Button> playBtn;
    Host::Ref<Host::UI::Button> languageBtn;
    Host::Ref<Host::UI::Text> languageTxt;
    /// Why start-up failed; hidden until then. Without it the caption shows the reason.
    Host::Ref<Host::UI::Text> errorText;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static Host::Task<void> StartUp(Host::Ref<Launcher> self);
    static Host::Task<void> StartUpSteps(Host::Ref<Launcher> self);
    void ShowStartUpError(const std::string& reason);

    Host::Task<void> startUp_;
    bool startUpDone_ = false;
    std::string startUpError_;
    int lastProgress_ = 0;
    bool playPressed_ = false;
    int languageSubscription_ = -1;
};
