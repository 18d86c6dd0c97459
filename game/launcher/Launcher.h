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
/// afterwards; a second press does nothing. Main thread only.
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

    /// The start-up routine (started by Start); ended when the buttons may appear.
    const Host::Task<void>& StartUpTask() const { return startUp_; }
    bool StartUpDone() const { return startUpDone_; }

    Host::Ref<Host::UI::Canvas> canvasDialog;
    Host::Ref<Loading> loading;
    Host::Ref<Host::UI::RectTransform> loadingBar;
    Host::Ref<Host::UI::Text> loadText;
    Host::Ref<Host::UI::Image> progress;
    Host::Ref<Host::UI::Text> versionText;
    Host::Ref<Host::UI::Button> playBtn;
    Host::Ref<Host::UI::Button> languageBtn;
    Host::Ref<Host::UI::Text> languageTxt;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static Host::Task<void> StartUp(Host::Ref<Launcher> self);

    Host::Task<void> startUp_;
    bool startUpDone_ = false;
    bool playPressed_ = false;
    int languageSubscription_ = -1;
};
