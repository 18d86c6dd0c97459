#include "game/ui/MainMenu.h"

#include "game/dialog/DialogSettings.h"
#include "game/launcher/Loading.h"
#include "game/manager/AudioManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/SceneLoader.h"
#include "game/manager/ServiceLocator.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(MainMenu, "MainMenu");

using namespace Ironvale::Manager;

void MainMenu::Reflect(Host::Fields<MainMenu>& f) {
    f.Field("showEmpire", &MainMenu::showEmpire)
        .Field("canvasDialog", &MainMenu::canvasDialog)
        .Field("settingsButton", &MainMenu::settingsButton);
}

Host::Task<void> MainMenu::LoadAndShow(bool showLoading, bool showEmpire) {
    auto loader = ServiceLocator::Resolve<SceneLoader>();
    if (showLoading) {
        if (Loading* overlay = loader->Loading()) {
            Host::TaskCompletionSource<void> shown;
            overlay->Show([shown]() mutable { shown.TrySetResult(); });
            co_await shown.Task();
        }
    }
    Host::Ref<MainMenu> menu = co_await loader->LoadScene<MainMenu>("MainMenu");
    if (menu) menu->showEmpire = showEmpire;
}

void MainMenu::Awake() {
    Host::Ref<MainMenu> self(this);
    if (auto* b = settingsButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnSettingsClicked(); });
}

void MainMenu::Start() {
    if (auto loader = PendingServices::TryResolve<SceneLoader>())
        if (Loading* overlay = loader->Loading()) overlay->Hide();
    if (auto audio = PendingServices::TryResolve<AudioManager>()) audio->PlayMusic(Audio::MenuScene);
}

void MainMenu::OnSettingsClicked() {
    if (auto audio = PendingServices::TryResolve<AudioManager>()) audio->PlaySound(Audio::Tap);
    auto* dialog = Ironvale::Dialog::DialogSettings::Create();
    if (!dialog) return;
    dialog->ShowWithBanner(canvasDialog.Get(), false);
}
