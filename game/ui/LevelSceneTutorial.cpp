/*
 * Runs the tutorial battle on top of the ordinary battle scene. Start gives out the boosters once
 * the base scene has started, LoadLevel works out the level number and mode and brings in the
 * tutorial's template over several frames, and OnShowDialogBeginGame sets the music and opens the
 * begin dialog, whose callback plays the tutorial. The dialog reads the levelMode that LoadLevel
 * stores, so loading has to come first. A manager that cannot be resolved is skipped or replaced
 * by a default, while a missing template ends the loading with an exception.
 */
#include "game/ui/LevelSceneTutorial.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/components/CreatingBonus.h"
#include "engine/entities/BoosterType.h"
#include "engine/strategy/BalanceTable.h"
#include "game/manager/AudioManager.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/PendingServices.h"
#include "game/services/GameplayStatistical.h"
#include "game/ui/BattleHud.h"
#include "game/ui/GemBar.h"
#include "game/ui/tutorial/LevelViewTutorial.h"
#include "game/utils/BlinkEffect.h"
#include "game/ui/tutorial/TutorialBattle.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/render/Camera.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"
#include "host/task/Scheduler.h"

HOST_REGISTER_COMPONENT(LevelSceneTutorial, "LevelSceneTutorial");

using Ironvale::Manager::PendingServices;
using Ironvale::UI::LevelScene;
using Ironvale::UI::LevelMode;

void LevelSceneTutorial::Reflect(Host::Fields<LevelSceneTutorial>& f) {
    // The battle scene's template fields, seen as this class's, then the tutorial's own.
    using T = LevelSceneTutorial;
    using Objects = std::vector<Host::Ref<Host::GameObject>>;
    using Buttons = std::vector<Host::Ref<Ironvale::UI::CreateButton>>;
    // A pointer to a LevelScene member has LevelScene in its type. The casts turn it into a
    // pointer to a member of this class, which is what this field list is made for; the tutorial's
    // own field at the end needs none.
    f.Field("BackgroundLayers", static_cast<Objects T::*>(&LevelScene::BackgroundLayers))
        .Field("minScrollX", static_cast<float T::*>(&LevelScene::minScrollX))
        .Field("creatingBonus", static_cast<Host::Ref<Engine::Components::CreatingBonus> T::*>(&LevelScene::creatingBonus))
        .Field("HightLights", static_cast<std::vector<Host::Ref<Host::UI::Image>> T::*>(&LevelScene::HightLights))
        .Field("goldBar", static_cast<Host::Ref<Ironvale::UI::GoldBar> T::*>(&LevelScene::goldBar))
        .Field("soldierCount", static_cast<Host::Ref<Ironvale::UI::SoldierCount> T::*>(&LevelScene::soldierCount))
        .Field("gemBar", static_cast<Host::Ref<Ironvale::UI::GemBar> T::*>(&LevelScene::gemBar))
        .Field("canvasDialog", static_cast<Host::Ref<Host::UI::Canvas> T::*>(&LevelScene::canvasDialog))
        .Field("blinkBlood", static_cast<Host::Ref<BlinkEffect> T::*>(&LevelScene::blinkBlood))
        .Field("myCamera", static_cast<Host::Ref<Host::Render::Camera> T::*>(&LevelScene::myCamera))
        .Field("m_CreateButtons", static_cast<Buttons T::*>(&LevelScene::m_CreateButtons))
        .Field("m_CreateButtonsBasic", static_cast<Buttons T::*>(&LevelScene::m_CreateButtonsBasic))
        .Field("m_CreateButtonsRoman", static_cast<Buttons T::*>(&LevelScene::m_CreateButtonsRoman))
        .Field("m_CreateButtonsViking", static_cast<Buttons T::*>(&LevelScene::m_CreateButtonsViking))
        .Field("m_CreateButtonsJapan", static_cast<Buttons T::*>(&LevelScene::m_CreateButtonsJapan))
        .Field("m_CreateButtonsEgypt", static_cast<Buttons T::*>(&LevelScene::m_CreateButtonsEgypt))
        .Field("m_CreateButtonsMongolia", static_cast<Buttons T::*>(&LevelScene::m_CreateButtonsMongolia))
        .Field("m_Blocker", static_cast<Host::Ref<Host::GameObject> T::*>(&LevelScene::m_Blocker))
        .Field("panTarget", static_cast<Host::Ref<Host::Transform> T::*>(&LevelScene::panTarget))
        .Field("retreatButton", static_cast<Host::Ref<Host::UI::Button> T::*>(&LevelScene::retreatButton))
        .Field("defenseButton", static_cast<Host::Ref<Host::UI::Button> T::*>(&LevelScene::defenseButton))
        .Field("attackButton", static_cast<Host::Ref<Host::UI::Button> T::*>(&LevelScene::attackButton))
        .Field("pauseButton", static_cast<Host::Ref<Host::UI::Button> T::*>(&LevelScene::pauseButton))
        .Field("m_TutorialLevel1", &LevelSceneTutorial::m_TutorialLevel1);
}

void LevelSceneTutorial::Start() {
    // The base scene starts first; what follows only adds to it.
    LevelScene::Start();
    // Two boosters to try, on every start of the scene.
    if (auto boosters = PendingServices::TryResolve<Ironvale::Manager::BoosterStoreManager>()) {
        boosters->AddBooster(Engine::Entities::BoosterType::Griffon);
        boosters->AddBooster(Engine::Entities::BoosterType::MinerHarder);
    }
    // Comes after the two grants, so that a refresh finds them in the store. It runs without a
    // booster store too.
    for (auto* battle : Host::Runtime::Current().FindObjectsOfType<Ironvale::Tutorial::TutorialBattle>())
        battle->RefreshBoosters();
}

Host::Task<void> LevelSceneTutorial::LoadLevel() {
    // Tested after each wait, because the scene may be destroyed while the coroutine sleeps;
    // touching a member then would reach into freed memory.
    Host::Ref<LevelSceneTutorial> self(this);
    // Without a config manager this stays a default-built table, and the mode below is asked of
    // that.
    Engine::Strategy::Level::LevelModeConfig modes;
    if (auto config = PendingServices::TryResolve<Ironvale::Manager::ConfigManager>())
        modes = Engine::Strategy::LoadTable(*config, "level_mode", "Configs/level_mode",
                                            &Engine::Strategy::Level::LevelModeConfig::Read);
    auto store = PendingServices::TryResolve<Ironvale::Manager::LevelStoreManager>();
    // Keeps the level within 1 to 120: a stored 0 becomes 1 and a stored 150 becomes 120. Without
    // a store the battle is level 1.
    level = std::clamp(store ? store->GetLastLevel() : 1, 1, 120);
    lowLevel = store ? store->LowLevel() : 25;
    levelMode = modes.GetLevelMode(level);
    auto tpl = Host::Resources::LoadTemplate(kLevelTemplate);
    if (!tpl) throw std::runtime_error(std::string("no level template '") + kLevelTemplate + "'");
    co_await Host::NextFrame();
    if (!self) co_return;
    Host::GameObject* go = Host::Instantiate(*tpl, transform());
    auto* view = go->GetComponent<LevelViewTutorial>();
    if (!view) {
        // The instance already hangs under this scene, so it is taken away before the throw;
        // otherwise a level without its view would stay behind.
        Host::Destroy(go);
        throw std::runtime_error(std::string("the level template '") + kLevelTemplate + "' has no LevelViewTutorial on its root");
    }
    SetLevelView(view);
    co_await Host::NextFrame();
    // The view is tested as well as the scene, since either can go during the wait.
    if (!self || !levelView()) co_return;
    Host::Vector2 corner{0, 0};
    // The view's origin goes to the camera's (0, 0) viewport corner, raised by 1.5. A corner at
    // (-8, -5) puts it at (-8, -3.5); without a camera it lands at (0, 1.5).
    if (auto* camera = myCamera.Get()) corner = camera->ViewportToWorldPoint({0, 0});
    levelView()->transform()->SetPosition({corner.x, corner.y + 1.5f, 0});
}

void LevelSceneTutorial::OnShowDialogBeginGame() {
    if (auto audio = PendingServices::TryResolve<Ironvale::Manager::AudioManager>())
        audio->ChangeMusic(levelMode == LevelMode::Defense ? Ironvale::Manager::Audio::PlayingDefense
                                                           : Ironvale::Manager::Audio::PlayingDual);
    // The texts for a duel are the default, so a mode other than Defense and Boss shows them too.
    // The music differs only for Defense, which means a boss level plays the duel's track.
    std::string title = "dual_mode", description = "destroy_enemy_statue";
    if (levelMode == LevelMode::Defense) {
        title = "defense_mode";
        description = "survive_attack";
    } else if (levelMode == LevelMode::Boss) {
        title = "boss_mode";
        description = "destroy_statue_boss";
    }
    Host::Ref<LevelSceneTutorial> self(this);
    // The callback holds a Ref and not a bare this, as the dialog may answer after the scene has
    // gone. If m_TutorialLevel1 is not set, the battle goes on without a tutorial.
    Dialogs().ShowBegin(*this, title, description, [self] {
        if (!self) return;
        if (Ironvale::TutorialLevel1* tutorial = self->m_TutorialLevel1.Get()) tutorial->Play();
    });
}
