/*
 * Adjusts the ordinary battle set-up at two points and leaves the rest to LevelView. Initialize
 * awaits the base version first and then applies the tutorial's own rules, so that set-up cannot
 * overwrite them. CreateStartMiner replaces the base version outright and does not call it. Both
 * are coroutines that may be suspended when the view goes away, so they hold a Ref to it and stop
 * once it no longer resolves.
 */
#include "game/ui/tutorial/LevelViewTutorial.h"

#include <functional>
#include <optional>
#include <utility>

#include "engine/entities/Statue.h"
#include "host/scene/ComponentRegistry.h"
#include "host/task/Scheduler.h"

HOST_REGISTER_COMPONENT(LevelViewTutorial, "LevelViewTutorial");

using Ironvale::UI::BaseLevelView;
using Ironvale::UI::LevelView;

void LevelViewTutorial::Reflect(Host::Fields<LevelViewTutorial>& f) {
    // The ordinary view's template fields, seen as this class's.
    using T = LevelViewTutorial;
    // Naming an inherited member through LevelView still gives a pointer typed for a base class,
    // so each one is cast to a member pointer of T. A field added here needs the same cast, with
    // its exact type.
    f.Field("maxSoldier", static_cast<int32_t T::*>(&BaseLevelView::maxSoldier))
        .Field("maxCatchUpSteps", static_cast<int32_t T::*>(&LevelView::maxCatchUpSteps))
        .Field("Golds", static_cast<std::vector<int32_t> T::*>(&LevelView::Golds))
        .Field("AllyStatue", static_cast<Host::Ref<Engine::Entities::Statue> T::*>(&LevelView::AllyStatue))
        .Field("EnemyStatue", static_cast<Host::Ref<Engine::Entities::Statue> T::*>(&LevelView::EnemyStatue))
        .Field("centerPoint", static_cast<Host::Ref<Host::Transform> T::*>(&LevelView::centerPoint))
        .Field("basePoint", static_cast<Host::Ref<Host::Transform> T::*>(&LevelView::basePoint))
        .Field("enemyBasePoint", static_cast<Host::Ref<Host::Transform> T::*>(&LevelView::enemyBasePoint))
        .Field("providerPosition", static_cast<Host::Ref<Host::Transform> T::*>(&LevelView::providerPosition))
        .Field("enemyProviderPosition", static_cast<Host::Ref<Host::Transform> T::*>(&LevelView::enemyProviderPosition))
        .Field("defensePosition", static_cast<Host::Ref<Host::Transform> T::*>(&LevelView::defensePosition))
        .Field("enemyDefensePosition", static_cast<Host::Ref<Host::Transform> T::*>(&LevelView::enemyDefensePosition))
        .Field("towerPosition", static_cast<Host::Ref<Host::Transform> T::*>(&LevelView::towerPosition))
        .Field("enemyTowerPosition", static_cast<Host::Ref<Host::Transform> T::*>(&LevelView::enemyTowerPosition))
        .Field("creatorTemplate", static_cast<Host::TemplateRef T::*>(&LevelView::creatorTemplate));
}

Host::Task<void> LevelViewTutorial::Initialize(int32_t level, Ironvale::UI::LevelMode levelMode,
                                               std::vector<Ironvale::UI::CreateButton*> createButtons,
                                               Engine::Components::CreatingBonus* creatingBonus,
                                               Ironvale::UI::SceneCallback sceneCallback,
                                               Ironvale::UI::SoldierCountCallback soldierCountCallback) {
    Host::Ref<LevelViewTutorial> self(this);
    // Copied before sceneCallback is moved into the base call below; read afterwards, the
    // moved-from callback could be empty.
    std::function<void(int32_t)> gold = sceneCallback.GoldCallback;
    Host::Task<void> base = LevelView::Initialize(level, levelMode, std::move(createButtons), creatingBonus,
                                                  std::move(sceneCallback), std::move(soldierCountCallback));
    co_await base;
    // The view may have been destroyed while the base set-up was suspended, so no member is
    // touched before this check.
    if (!self) co_return;
    DisableEnemyAttack();
    SetGold(Engine::Components::FactionType::Ally, kStartGold);
    // The callback is told the same amount that was just set, so its listener does not keep an
    // earlier figure.
    if (gold) gold(kStartGold);
}

Host::Task<void> LevelViewTutorial::CreateStartMiner(Ironvale::UI::LevelMode) {
    Host::Ref<LevelViewTutorial> self(this);
    // One miner per frame. The wait also follows the second miner, so the task ends a frame after
    // the last one is ordered.
    for (int i = 0; i < 2; ++i) {
        CreateNewEnemyEntity(Engine::Entities::EntityType::Miner, std::nullopt);
        co_await Host::NextFrame();
        if (!self) co_return;
    }
}
