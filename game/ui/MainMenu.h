#pragma once

#include <functional>
#include <memory>

#include "host/core/Component.h"
#include "host/task/Task.h"
#include "host/ui/Canvas.h"
#include "host/ui/Selectable.h"

namespace Ironvale::Dialog {
class DialogBooster;
class DialogRate;
class DialogWaiting;
}  // namespace Ironvale::Dialog
namespace Ironvale::Manager {
class AudioManager;
class BoosterStoreManager;
class IDialogCaching;
class IUpgradeSkillsTimingManager;
class SceneLoader;
class UpgradeManager;
}  // namespace Ironvale::Manager

/// The menu scene's controller, the home between battles. Its start shows the booster hub (and the
/// empire screen over it when asked), takes the loading overlay down, takes back the ambush
/// booster the tutorial lent and completes the timed upgrades that ended meanwhile. Afterwards it
/// serves the hub: the upgrade screen, the hourly gift, the gift track, the not-enough notices,
/// and the start of a battle, which pays the level's cost once and loads "LevelScene".
///
/// The menu's own Play button (seen when the hub was closed) reopens the hub once per opening: it
/// works again after that hub has closed. Main thread only.
class MainMenu : public Host::Component {
public:
    using NotEnoughFollowUp = std::function<void()>;

    static void Reflect(Host::Fields<MainMenu>& f);

    /// Enters the menu from anywhere: with `showLoading` the overlay goes up first; then the scene
    /// "MainMenu" loads and its menu gets `showEmpire`. Failures reach the awaiting caller.
    static Host::Task<void> LoadAndShow(bool showLoading, bool showEmpire);

    /// Opens the hub (fire-and-forget); also called by the online scenes on a loaded menu.
    void OnShopButtonClicked();
    /// Bound to the menu's own Play button.
    void OnPlayButtonClicked();
    /// A hub wired to this menu, not shown; null when the cache cannot make one.
    Host::Task<Host::Ref<Ironvale::Dialog::DialogBooster>> CreateDialogBooster(Host::Transform* parent);

    /// Called once the coins cover the level cost: the interstitial gate, then GoToLevelScene.
    void GoToPlay();
    void ShowUpgradeDialog();
    void ShowHourlyGiftDialog();
    void ShowSubscriptionGiftDialog();
    void OnNotEnoughCoins(NotEnoughFollowUp callback);
    void OnNotEnoughGems(NotEnoughFollowUp callback);
    bool CheckToShowRating();
    Ironvale::Dialog::DialogRate* ShowRating();
    /// Completes the due timed upgrades without display.
    void AutoUpgradeSkills();
    /// Pays the level and loads the battle; once per scene, unless the battle cannot load.
    void GoToLevelScene();

    /// The opening routine has run to its end.
    bool Opened() const { return opened_; }
    /// A battle is being started (the cost is paid and the load asked for).
    bool Starting() const { return starting_; }

    bool showEmpire = false;
    Host::Ref<Host::UI::Canvas> canvasDialog;
    Host::Ref<Host::UI::Button> playButton;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend struct MainMenuRoutines;

    int _iLoopSound = -1;
    bool _mPlayClicked = false;
    bool opened_ = false;
    bool starting_ = false;
    bool gating_ = false;
    bool upgradeOpening_ = false, hourlyOpening_ = false, giftOpening_ = false;
    Host::Ref<Ironvale::Dialog::DialogWaiting> waitingForBattle_;
    std::shared_ptr<Ironvale::Manager::IDialogCaching> _dialogCaching;
    std::shared_ptr<Ironvale::Manager::SceneLoader> _sceneLoader;
    std::shared_ptr<Ironvale::Manager::AudioManager> _audioManager;
    std::shared_ptr<Ironvale::Manager::BoosterStoreManager> _boosterStoreManager;
    std::shared_ptr<Ironvale::Manager::IUpgradeSkillsTimingManager> _timingManager;
    std::shared_ptr<Ironvale::Manager::UpgradeManager> _upgradeManager;
};
