#include "game/ui/LevelSceneTutorial.h"

#include "game/launcher/Loading.h"
#include "game/manager/PendingServices.h"
#include "game/manager/SceneLoader.h"
#include "game/ui/MainMenu.h"
#include "game/utils/TaskExtensions.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(LevelSceneTutorial, "LevelSceneTutorial");

using namespace Ironvale::Manager;

void LevelSceneTutorial::Reflect(Host::Fields<LevelSceneTutorial>& f) {
    f.Field("continueButton", &LevelSceneTutorial::continueButton);
}

void LevelSceneTutorial::Awake() {
    Host::Ref<LevelSceneTutorial> self(this);
    if (auto* b = continueButton.Get())
        b->onClick.Subscribe(self, [self] {
            if (!self || self->continued_) return;
            self->continued_ = true;
            Ironvale::Utils::TaskExtensions::Forget(MainMenu::LoadAndShow(true, false));
        });
}

void LevelSceneTutorial::Start() {
    if (auto loader = PendingServices::TryResolve<SceneLoader>())
        if (Loading* overlay = loader->Loading()) overlay->Hide();
}
