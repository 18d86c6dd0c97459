#pragma once

#include "host/core/Component.h"
#include "host/ui/Selectable.h"

/// The tutorial battle scene's controller. Its own issue builds the battle; until then the scene
/// shows a placeholder and a button on to the menu. Its start takes the loading overlay down.
class LevelSceneTutorial : public Host::Component {
public:
    static void Reflect(Host::Fields<LevelSceneTutorial>& f);

    Host::Ref<Host::UI::Button> continueButton;

protected:
    void Awake() override;
    void Start() override;

private:
    bool continued_ = false;
};
