#pragma once

#include "host/core/Component.h"
#include "host/task/Task.h"
#include "host/ui/Canvas.h"
#include "host/ui/Selectable.h"

/// The menu scene's controller. Its own issue builds the booster hub; until then the scene shows
/// the title and a settings button. Its start takes the loading overlay down.
class MainMenu : public Host::Component {
public:
    static void Reflect(Host::Fields<MainMenu>& f);

    /// Enters the menu from anywhere: with `showLoading` the overlay goes up first; then the scene
    /// "MainMenu" loads and its menu gets `showEmpire`. Failures reach the awaiting caller.
    static Host::Task<void> LoadAndShow(bool showLoading, bool showEmpire);

    bool showEmpire = false;
    Host::Ref<Host::UI::Canvas> canvasDialog;
    Host::Ref<Host::UI::Button> settingsButton;

    void OnSettingsClicked();

protected:
    void Awake() override;
    void Start() override;

private:
    bool settingsOpen_ = false;
};
