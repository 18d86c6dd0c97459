#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/manager/IControlManager.h"
#include "engine/strategy/level/LevelModeConfig.h"
#include "game/manager/AudioManager.h"
#include "game/ui/BattleDialogs.h"
#include "game/ui/LevelView.h"
#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/task/Task.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"

class BlinkEffect;
class GameplayBanner;
namespace Engine::Components {
class CreatingBonus;
}
namespace Host::Render {
class Camera;
}
namespace Ironvale::Services {
class GameplayStatistical;
}

namespace Ironvale::UI {

class CreateButton;
class GemBar;
class GoldBar;
class SoldierCount;

/// The single-player battle scene: loads the level (its LevelView) and the background, hands the
/// view its callbacks, steps the battle every frame, answers the HUD, plays the battle music and,
/// when the battle ends, pays its rewards, reports the result through the dialogs and goes back to
/// the menu. The one live instance is Instance(). Main thread only.
class LevelScene : public Host::Component {
public:
    static void Reflect(Host::Fields<LevelScene>& f);
    static LevelScene* Instance() { return instance_.Get(); }

    // HUD handlers (unit codes 1..10).
    virtual void OnCreateButtonClicked(int32_t code);
    virtual void OnCancelCreateButtonClicked(int32_t code);
    virtual void OnRetreatButtonClicked();
    virtual void OnDefenseButtonClicked();
    virtual void OnAttackButtonClicked();
    virtual void OnPauseButtonClicked();
    virtual void OnQuit();
    virtual Host::Task<void> LoadLevel();
    virtual void LoadBackground();
    virtual void ShowDialogLevelComplete(bool win);
    virtual void GoToMainMenu();
    virtual void SetMenuSoldier();
    virtual void OnShowDialogBeginGame();

    // Enemy-side debug handlers.
    void OnEnemyCreate(int32_t code);
    void OnEnemyRetreatButtonClicked();
    void OnEnemyDefenseButtonClicked();
    void OnEnemyAttackButtonClicked();

    /// The four layers of background set `index` under BackgroundLayers; a missing one is left out.
    void LoadBackgroundLayers(int32_t index);
    void OnStatueDestroy();
    void OnRestart();
    void OnResume() { Paused = false; }
    void OnBoosterClicked(BoosterType type);
    void ChangeMusic(ControlCommand ally, ControlCommand enemy, bool hasBoss);

    /// The dialogs the battle reports to; DefaultBattleDialogs until another is installed.
    void SetDialogs(std::shared_ptr<IBattleDialogs> dialogs) { dialogs_ = std::move(dialogs); }
    /// Makes the dialogs of each battle scene when it wakes; unset, DefaultBattleDialogs.
    static std::function<std::shared_ptr<IBattleDialogs>()>& DialogsFactory();
    /// The monotonic clock (seconds) a battle's length is measured on; unset, the steady clock.
    static std::function<double()>& BattleClock();
    IBattleDialogs& Dialogs() { return *dialogs_; }

    /// The button set of the player's current empire.
    std::vector<CreateButton*> CreateButtons() const;
    LevelView* levelView() const { return levelView_.Get(); }
    Host::Transform* PanTarget() const { return panTarget.Get(); }
    bool IsAttacked() const { return levelView_ && levelView_->IsAttacked(); }
    /// Moves the camera target by `dx` world units, within the level.
    void Pan(float dx);
    /// Shows or hides the bottom-banner keeper (a dialog covers the battle); nothing without one.
    void SetGameplayBannerActive(bool active);

    bool Initialized = false;
    bool Paused = false;
    int32_t level = 1;
    int32_t lowLevel = 25;
    LevelMode levelMode = LevelMode::Dual;
    /// The last music asked for (tests).
    Manager::Audio CurrentMusic() const { return music_; }
    /// Set when the result has been reported (the battle is over).
    bool Completed() const { return completed_; }
    const LevelResult& Result() const { return result_; }
    float MinScrollX() const { return minScrollX; }
    float MaxScrollX() const { return maxScrollX_; }

    // Template-set.
    std::vector<Host::Ref<Host::GameObject>> BackgroundLayers;
    float minScrollX = 0;
    Host::Ref<Engine::Components::CreatingBonus> creatingBonus;
    std::vector<Host::Ref<Host::UI::Image>> HightLights;
    Host::Ref<GoldBar> goldBar;
    Host::Ref<SoldierCount> soldierCount;
    Host::Ref<GemBar> gemBar;
    Host::Ref<Host::UI::Canvas> canvasDialog;
    Host::Ref<BlinkEffect> blinkBlood;
    Host::Ref<Host::Render::Camera> myCamera;
    std::vector<Host::Ref<CreateButton>> m_CreateButtons, m_CreateButtonsBasic, m_CreateButtonsRoman,
        m_CreateButtonsViking, m_CreateButtonsJapan, m_CreateButtonsEgypt, m_CreateButtonsMongolia;
    Host::Ref<GameplayBanner> m_GameplayBanner;
    Host::Ref<Host::GameObject> m_Blocker;
    Host::Ref<Host::Transform> panTarget;
    Host::Ref<Host::UI::Button> retreatButton, defenseButton, attackButton, pauseButton;

protected:
    /// For a scene that loads a level template of its own in LoadLevel.
    void SetLevelView(LevelView* view) { levelView_ = Host::Ref<LevelView>(view); }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

public:
    ~LevelScene() override;

private:
    Host::Task<void> InitAtStart();
    Host::Task<void> SetUpSceneCallBack();
    void SetMaxScrollX();
    /// The currency bar: the wallet's amounts, its shortcuts to the gem and coin shops.
    void InitGembar();
    /// Packs the shown train buttons into one row from the left, shrunk to fit a narrow screen.
    void LayOutTrainButtons();
    void OnLevelCompleted(bool win);
    void GoToLevelScene();
    static double Now();
    void ShowHighlight(int index);
    void BlinkBlood();
    void BindButtons();

    static Host::Ref<LevelScene> instance_;
    Host::Ref<LevelView> levelView_;
    std::shared_ptr<IBattleDialogs> dialogs_;
    std::shared_ptr<Manager::AudioManager> audio_;
    float maxScrollX_ = 0;
    float laidOutWidth_ = -1;
    Manager::Audio music_ = Manager::Audio::None;
    bool completed_ = false;
    bool leaving_ = false;
    LevelResult result_;
    double startSeconds_ = 0;
    std::unique_ptr<Services::GameplayStatistical> statistics_;
};

}  // namespace Ironvale::UI
