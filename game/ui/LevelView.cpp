/*
 * Runs one battle on the level template it belongs to: it builds the managers, spawns the units of
 * both sides and steps the simulation. Initialize wires it all in a fixed order around one hub,
 * entityManager_, which gets plain pointers to managers that this view owns. Step then feeds frame
 * time to the hub in fixed slices, once Initialize has finished. A training order goes from
 * CreateNewCreator through its side's queue to CreateDoneCallback and ends in CreateNewEntity,
 * where instant and start units arrive too. News for the scene leaves through the callbacks that
 * Initialize stores.
 */
#include "game/ui/LevelView.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "Runtime/Services/ServiceLocator.h"
#include "engine/activity/Activities.h"
#include "engine/collision/Listeners.h"
#include "engine/components/CountDown.h"
#include "engine/components/CreatingBonus.h"
#include "engine/components/Health.h"
#include "engine/components/Mining.h"
#include "engine/entities/ArcherTower.h"
#include "engine/entities/EnemyControl.h"
#include "engine/entities/Markers.h"
#include "engine/entities/MeleeUnits.h"
#include "engine/entities/Miner.h"
#include "engine/entities/RangedUnits.h"
#include "engine/entities/Soldier.h"
#include "engine/entities/Statue.h"
#include "engine/manager/DefaultBoosterManager.h"
#include "engine/manager/DefaultControlManager.h"
#include "engine/manager/DefaultEntityManager.h"
#include "engine/manager/DefaultFactionManager.h"
#include "engine/manager/DefaultFightManager.h"
#include "engine/manager/DefaultGoldManager.h"
#include "engine/manager/DefaultLevelManager.h"
#include "engine/manager/DefaultMineManager.h"
#include "engine/manager/DefaultPositionManager.h"
#include "engine/manager/IBattleServices.h"
#include "engine/strategy/skill/DefaultSkillManager.h"
#include "game/Record.h"
#include "game/manager/BonusManager.h"
#include "game/manager/GameDifficultManager.h"
#include "game/manager/IPreloadManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/UpgradeManager.h"
#include "game/services/GameplayStatistical.h"
#include "game/ui/BattleDialogs.h"
#include "game/ui/BattleHud.h"
#include "game/ui/CreatorConfig.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/physics/PhysicsWorld.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"
#include "host/task/Scheduler.h"
#include "host/tween/Tweens.h"

namespace Ironvale::UI {

HOST_REGISTER_COMPONENT(LevelView, "LevelView");

using Engine::Manager::Audio;
using Engine::Manager::IBattleServices;
namespace Entities = Engine::Entities;
namespace Components = Engine::Components;

namespace {

// Mercenaries stay out of the population: an order does not count them in, a cancel does not count
// them out, and CreateNewEntity does not hook their death to the count. All of these ask this
// function, so a type added here changes them together.
bool IsMercenary(EntityType type) {
    return type == EntityType::Minotaur || type == EntityType::Troll || type == EntityType::Werewolf;
}

// Where a level template without its own points puts them (local to the view).
struct DefaultPoint {
    const char* name;
    // A pointer to member lets MendTemplate test and fill nine different fields in one loop.
    Host::Ref<Host::Transform> LevelView::*field;
    Host::Vector3 local;
};

}  // namespace

void LevelView::Reflect(Host::Fields<LevelView>& f) {
    // maxSoldier belongs to BaseLevelView, so its member pointer is cast to the class this field
    // list is for.
    f.Field("maxSoldier", static_cast<int32_t LevelView::*>(&BaseLevelView::maxSoldier))
        .Field("maxCatchUpSteps", &LevelView::maxCatchUpSteps)
        .Field("Golds", &LevelView::Golds)
        .Field("AllyStatue", &LevelView::AllyStatue)
        .Field("EnemyStatue", &LevelView::EnemyStatue)
        .Field("centerPoint", &LevelView::centerPoint)
        .Field("basePoint", &LevelView::basePoint)
        .Field("enemyBasePoint", &LevelView::enemyBasePoint)
        .Field("providerPosition", &LevelView::providerPosition)
        .Field("enemyProviderPosition", &LevelView::enemyProviderPosition)
        .Field("defensePosition", &LevelView::defensePosition)
        .Field("enemyDefensePosition", &LevelView::enemyDefensePosition)
        .Field("towerPosition", &LevelView::towerPosition)
        .Field("enemyTowerPosition", &LevelView::enemyTowerPosition)
        .Field("creatorTemplate", &LevelView::creatorTemplate);
}

LevelView::LevelView() = default;

LevelView::~LevelView() {
    // The hub first: it unlinks the entities that outlive it; the managers it points at after.
    entityManager_.reset();
}

void LevelView::Awake() {
    // The battle's own world, made before the template's objects below the root are enabled, so
    // their bodies live in it with the units'.
    if (!physics_) physics_ = std::make_unique<Host::Physics::PhysicsWorld>();
}

void LevelView::OnDestroy() {
    // Pending delayed spawns die without their callbacks.
    Host::Tweens::Kill(Host::Ref<Host::Object>(this));
}

// The template's limit plus the CampSize skill found under the player's Statue entry. Only the
// first CampSize entry counts: maxSoldier 30 with Amount 2 and Value 5 gives 40. Until the skill
// manager exists, the answer is the template's limit alone.
int32_t LevelView::MaxSoldier() const {
    int32_t camp = 0;
    if (skillManager_) {
        const auto& list = skillManager_->AllySkillList();
        if (auto it = list.find(EntityType::Statue); it != list.end()) {
            for (const auto& e : it->second)
                if (e.Id == Engine::Strategy::Skill::IDSkill::CampSize) {
                    camp = e.Amount * e.Value;
                    break;
                }
        }
    }
    return maxSoldier + camp;
}

// Has to run before the managers are built, because Initialize uses several of these points
// without a null test. It only fills gaps and leaves a point that the template supplies where it
// is. EnemyStatue may stay empty; the code that configures or heals it tests for that.
void LevelView::MendTemplate() {
    // A template that lacks a point gets one where the shipped levels have it, one line per template.
    static const DefaultPoint points[] = {
        {"centerPoint", &LevelView::centerPoint, {20, 1.2f, 0}},
        {"basePoint", &LevelView::basePoint, {2, 1.2f, 0}},
        {"enemyBasePoint", &LevelView::enemyBasePoint, {38, 1.2f, 0}},
        {"providerPosition", &LevelView::providerPosition, {0.5f, 2.7f, 0}},
        {"enemyProviderPosition", &LevelView::enemyProviderPosition, {39.5f, 2.7f, 0}},
        {"defensePosition", &LevelView::defensePosition, {9, 1.4f, 0}},
        {"enemyDefensePosition", &LevelView::enemyDefensePosition, {31, 1.4f, 0}},
        {"towerPosition", &LevelView::towerPosition, {2.6f, 4.4f, 0}},
        {"enemyTowerPosition", &LevelView::enemyTowerPosition, {37.4f, 4.4f, 0}},
    };
    std::string missing;
    // The defaults mirror each other around the centre at x 20: bases at 2 and 38, defence lines
    // at 9 and 31, towers at 2.6 and 37.4.
    for (const auto& p : points) {
        if ((this->*p.field).Get()) continue;
        // Made as a child of the view, so that p.local is measured from the view and the point
        // moves along when the scene places the view.
        auto* go = Host::GameObject::Create(p.name, transform());
        go->transform()->SetLocalPosition(p.local);
        this->*p.field = go->transform();
        missing += missing.empty() ? p.name : std::string(", ") + p.name;
    }
    // Gold amounts are indexed by side, so there must be exactly two. resize keeps what is there:
    // {250} becomes {250, 100}, and a third entry is dropped.
    if (Golds.size() != 2) {
        Golds.resize(2, 100);
        missing += missing.empty() ? "Golds" : ", Golds";
    }
    if (maxSoldier <= 0) {
        maxSoldier = 30;
        missing += missing.empty() ? "maxSoldier" : ", maxSoldier";
    }
    if (!AllyStatue.Get()) {
        // The battle ends when a statue falls: without one it could never end.
        if (auto tpl = Host::Resources::LoadTemplate("Prefabs/Entities/Statue")) {
            // Initialize scans the view's children for entities later, so a statue added here is
            // registered with the hub just like one from the template. Its faction is set now,
            // ahead of that scan.
            auto* go = Host::Instantiate(*tpl, transform());
            go->transform()->SetLocalPosition({6, 1.2f, 0});
            if (auto* f = go->GetComponent<Components::FactionComponent>()) f->SetFaction(FactionType::Ally);
            AllyStatue = go->GetComponent<Entities::Statue>();
        }
        // Named in the log whether or not the statue's template could be loaded; if it could not,
        // AllyStatue stays null.
        missing += missing.empty() ? "AllyStatue" : ", AllyStatue";
    }
    if (!missing.empty())
        Host::Log::Errorf("[LevelView] the level template '{}' lacks {}; using the shipped defaults",
                          gameObject()->name(), missing);
}

// Builds the managers without a pause, then spreads the start units over frames. The managers'
// callbacks capture a bare this, which holds because the view owns the managers. It is meant for
// one call per view: a second one with the same buttons throws at the duplicate test.
Host::Task<void> LevelView::Initialize(int32_t level, LevelMode levelMode, std::vector<CreateButton*> createButtons,
                                       Components::CreatingBonus* creatingBonus, SceneCallback sceneCallback,
                                       SoldierCountCallback soldierCountCallback) {
    // Tested after each wait below, because the view may have been destroyed in the meantime.
    Host::Ref<LevelView> self(this);
    level_ = level;
    // 1.
    preloadManager_ = Plexo::ServiceLocator::Resolve<Manager::IPreloadManager>();
    // 2.
    retreatSoldiers_[FactionType::Ally];
    // Naming a key makes its empty list, so both sides have one before the first retreat.
    retreatSoldiers_[FactionType::Enemy];
    archerTowerList_[FactionType::Ally];
    archerTowerList_[FactionType::Enemy];
    // 3.
    for (CreateButton* b : createButtons) {
        // Null buttons are passed over. Each map holds one button per type, so a second one of the
        // same type would silently push out the first; that is refused instead.
        if (!b) continue;
        if (createButtonPtrs_.count(b->EntityType()))
            throw std::logic_error(fmt::format("two train buttons of the unit type {}", static_cast<int>(b->EntityType())));
        // Stored twice on purpose: calls go through the plain pointer, while the Ref tells whether
        // the button still exists. Code that runs later tests the Ref before it touches the
        // pointer.
        createButtonPtrs_[b->EntityType()] = b;
        createButtons_[b->EntityType()] = Host::Ref<Host::Component>(b);
    }
    if (creatingBonus) creatingBonus_ = Host::Ref<Host::Object>(creatingBonus);
    sceneCallback_ = std::move(sceneCallback);
    soldierCountCallback_ = std::move(soldierCountCallback);
    SoldierCount = 0;
    MendTemplate();
    // 4.
    Engine::Manager::TowerCallback towers;
    towers.DeactiveArcherTower = [this](FactionType side) { DeactiveArcherTower(side); };
    towers.ByPassTheBaseWhenRetreat = [this](Entities::Entity* e, FactionType side) { ByPassTheBaseWhenRetreat(e, side); };
    // Takes the points that MendTemplate has just made sure of, and has to exist before the
    // managers that receive the hub in their constructors.
    entityManager_ = std::make_unique<Engine::Manager::DefaultEntityManager>(
        gameObject(), physics_.get(), towers, centerPoint.Get(), basePoint.Get(), enemyBasePoint.Get(), true);
    auto* hub = entityManager_.get();
    // 5.
    hub->AddActivity(std::make_unique<Engine::Activity::DestructionActivity>(hub));
    hub->AddActivity(std::make_unique<Engine::Activity::UpdateActivity>(hub));
    hub->AddActivity(std::make_unique<Engine::Activity::BehaviorActivity>(hub, TimeStep));
    hub->AddActivity(std::make_unique<Engine::Activity::FightingActivity>(hub));
    hub->AddListener(std::make_unique<Engine::Collision::MiningListener>());
    hub->AddListener(std::make_unique<Engine::Collision::SoldierListener>());
    hub->AddListener(std::make_unique<Engine::Collision::DamageListener>());
    hub->AddListener(std::make_unique<Engine::Collision::TowerListener>());
    // 6.
    creatorConfig_ = preloadManager_->CreatorConfig();
    if (!creatorConfig_) throw std::runtime_error("the preload service has no creator table");
    // A button whose type has no creator record keeps the cost it already has.
    for (auto& [type, button] : createButtonPtrs_)
        if (const auto* record = creatorConfig_->GetEntityCreator(type)) button->SetCost(record->Cost());
    // 7.
    int32_t lastLevel = level;
    if (auto store = Manager::PendingServices::TryResolve<Manager::LevelStoreManager>()) lastLevel = store->GetLastLevel();
    // Each fifth level is fought against Egypt: a last level of 10 gives Egypt, 11 gives Rome. The
    // same flag picks the enemy's unit factories below, so the empire flags in Record and the
    // troops that appear agree. Without a store, the level passed in decides.
    bool egypt = lastLevel % 5 == 0;
    Record::SetIsEnemyEgypt(egypt);
    Record::SetIsEnemyRoman(!egypt);
    auto enemyProviders = egypt ? preloadManager_->EgyptEntityProviders() : preloadManager_->RomanEntityProviders();
    // 8.
    if (auto player = preloadManager_->PlayerEntityProviders())
        for (const auto& [type, provider] : *player) {
            providers_[type] = provider;
            // Both sides' types get an entry in this one table. AddTotalEntityOnScene ignores a
            // type without an entry, so these two loops also settle which types can be counted.
            totalEntityInScene_[type] = 0;
        }
    if (enemyProviders)
        for (const auto& [type, provider] : *enemyProviders) {
            providersEnemy_[type] = provider;
            totalEntityInScene_[type] = 0;
        }
    // 9.
    controlManager_ = std::make_unique<Engine::Manager::DefaultControlManager>();
    // Made together with the player's, so code that finds controlManager_ set, such as
    // RaiseChangeMusic, uses this one without a test of its own.
    enemyControlManager_ = std::make_unique<Engine::Manager::DefaultControlManager>();
    hub->SetControlManager(controlManager_.get());
    hub->SetEnemyControlManager(enemyControlManager_.get());
    // 10.
    goldManager_ = std::make_unique<Engine::Manager::DefaultGoldManager>(
        [this](FactionType side, int32_t amount) {
            // goldManager_ is looked up when the callback runs, not when it is made, so it may
            // name the very manager being constructed here. Only the player's total is passed on
            // to the scene.
            int32_t total = goldManager_->AddGolds(side, amount);
            if (side == FactionType::Ally && sceneCallback_.GoldCallback) sceneCallback_.GoldCallback(total);
        },
        std::array<int32_t, 2>{Golds[0], Golds[1]});
    hub->SetGoldManager(goldManager_.get());
    // 11.
    Engine::Manager::LevelCallback callbacks;
    callbacks.CreateNewEnemy = [this](EntityType t) { return CreateNewEnemyCreator(t); };
    // If the scene gave no IsFull, the answer is false and the population holds nothing back.
    callbacks.IsFullOfSoldier = [this] { return soldierCountCallback_.IsFull ? soldierCountCallback_.IsFull() : false; };
    callbacks.CreateInstantNewSoldier = [this](EntityType t, FactionType s, const std::string& c,
                                               std::optional<Host::Vector3> p) { return CreateInstantNewEntity(t, s, c, p); };
    callbacks.ShowReinforcementsDialog = [this] {
        if (sceneCallback_.ShowDialogReinforcements) sceneCallback_.ShowDialogReinforcements();
    };
    callbacks.CreateReinforcements = [this](EntityType t, float d) { CreateInstantNewEnemyWithDelay(t, d); };
    callbacks.CreateEnemyDefenseMode = [this](EntityType t, float d) { CreateInstantNewEnemyWithDelay(t, d); };
    callbacks.Retreat = [this] { EnemyRetreat(); };
    callbacks.Defense = [this] { EnemyDefense(); };
    callbacks.Attack = [this] { EnemyAttack(); };
    callbacks.CreateBoss = [this](FactionType s, const std::string& c) { return CreateBoss(s, c); };
    callbacks.LevelCompleted = [this](bool win) { LevelCompleted(win); };
    callbacks.GiveStatueHealth = [this](FactionType s, float p) { GiveStatueHealth(s, p); };
    callbacks.BlinkBlood = [this] { BlinkBlood(); };
    levelManager_ = std::make_unique<Engine::Manager::DefaultLevelManager>(hub, *preloadManager_, callbacks, level);
    hub->SetLevelManager(levelManager_.get());
    // 12.
    positionManager_ = std::make_unique<Engine::Manager::DefaultPositionManager>(hub, FactionType::Ally,
                                                                                defensePosition->localPosition());
    // Local positions, because the units are parented to this view. MendTemplate has made sure
    // that the points exist, hence no null test.
    enemyPositionManager_ = std::make_unique<Engine::Manager::DefaultPositionManager>(
        hub, FactionType::Enemy, enemyDefensePosition->localPosition());
    towerPositionManager_ = std::make_unique<Engine::Manager::TowerPositionManager>(hub, towerPosition->localPosition());
    enemyTowerPositionManager_ =
        std::make_unique<Engine::Manager::TowerPositionManager>(hub, enemyTowerPosition->localPosition());
    hub->SetPositionManager(positionManager_.get());
    hub->SetEnemyPositionManager(enemyPositionManager_.get());
    hub->SetTowerPositionManager(towerPositionManager_.get());
    hub->SetEnemyTowerPositionManager(enemyTowerPositionManager_.get());
    allyManager_ = std::make_unique<Engine::Manager::DefaultFactionManager>(hub, FactionType::Ally);
    enemyManager_ = std::make_unique<Engine::Manager::DefaultFactionManager>(hub, FactionType::Enemy);
    hub->SetAllyManager(allyManager_.get());
    hub->SetEnemyManager(enemyManager_.get());
    prepairManager_ = std::make_unique<Engine::Manager::DefaultFightManager>(Components::SoldierState::Prepair);
    fightManager_ = std::make_unique<Engine::Manager::DefaultFightManager>(Components::SoldierState::Fight);
    hub->SetPrepairManager(prepairManager_.get());
    hub->SetFightManager(fightManager_.get());
    // Must stand before step 17: SetStatueDefaultConfig applies the statues' skills through this
    // manager and leaves them out when it is null.
    skillManager_ = std::make_unique<Engine::Strategy::Skill::DefaultSkillManager>(hub, *preloadManager_);
    hub->SetskillManager(skillManager_.get());
    // 13.
    for (auto* e : gameObject()->GetComponentsInChildren<Entities::Entity>(false)) {
        // Entities placed in the template join the hub here, but dead or disabled ones do not. A
        // mine gets its limits from the creator table before it is added.
        if (!e->IsAlive() || !e->enabled()) continue;
        if (auto* mine = dynamic_cast<Entities::Mine*>(e); mine && creatorConfig_->mine) {
            mine->SetMaxGold(creatorConfig_->mine->MaxGold());
            mine->SetMaxMiner(creatorConfig_->mine->MaxMiner());
        }
        hub->AddEntity(e);
    }
    // 14.
    mineManager_ = std::make_unique<Engine::Manager::DefaultMineManager>(hub);
    hub->SetMineManager(mineManager_.get());
    boosterManager_ = std::make_unique<Engine::Manager::DefaultBoosterManager>(
        hub, preloadManager_->BoosterConfig(), [this](BoosterType t, float v) { BoosterProcess(t, v); });
    hub->SetboosterManager(boosterManager_.get());
    // 15.
    if (Record::IsTrial()) {
        // Looks for its target among the hub's entities, so it has to come after the scan in step
        // 13.
        DisableEnemyAttack();
        // SetGold only writes the number and tells nobody, which is why the scene is informed
        // separately.
        SetGold(FactionType::Ally, 10000);
        if (sceneCallback_.GoldCallback) sceneCallback_.GoldCallback(10000);
    } else if (sceneCallback_.GoldCallback) {
        sceneCallback_.GoldCallback(Gold(FactionType::Ally));
    }
    // 17.
    SetStatueDefaultConfig(level);
    ApplyEmpireTalent();
    // 18.
    co_await Host::NextFrame();
    // Up to the wait the managers were built in one go, so code running in later frames finds the
    // whole set and not half of it.
    if (!self) co_return;
    // 19.
    co_await CreateStartMiner(levelMode);
    // Step 20 waits for the start units because they are spawned with the hub still at rest; the
    // battle begins to step only after initialized_ is set below.
    if (!self) co_return;
    // 20.
    if (auto difficulty = Manager::PendingServices::TryResolve<Manager::GameDifficultManager>())
        if (!difficulty->CanEnemyAttack()) DisableEnemyAttack();
    // 21.
    if (Record::IsRoman()) StartCoroutine(FrontCheck());
    // 22.
    initialized_ = true;
}

Host::Routine LevelView::FrontCheck() {
    for (;;) {
        // The wait comes first, so the first check happens a second after the start. Initialize
        // starts this routine only for a Roman player.
        co_yield Host::WaitForSeconds{1};
        CheckAtFront();
    }
}

void LevelView::Step(float delta) {
    // initialized_ is set at the very end of Initialize, so the start miners and bonus troops are
    // in place before the first step runs.
    if (!initialized_ || !entityManager_) return;
    // Written as a negation so that a NaN is turned away along with zero and negative times; once
    // added, a NaN would stay in accumulatedTime_.
    if (!(delta > 0)) return;
    // Time short of a whole TimeStep is kept for the next frame, so the pace of the battle does
    // not depend on the frame rate.
    accumulatedTime_ += delta;
    // A template value of 0 or less still allows one step per frame; otherwise the battle would
    // stand still.
    int32_t cap = std::max<int32_t>(1, maxCatchUpSteps);
    int32_t steps = 0;
    while (accumulatedTime_ >= TimeStep) {
        // With a cap of 3, time worth 5.5 steps runs three of them and drops the other 2.5. Time
        // worth 3.5 steps also runs three, but the loop then ends by itself and the half step is
        // kept.
        if (steps == cap) {
            // A hitch: the battle slows down for that frame instead of running away.
            accumulatedTime_ = 0;
            break;
        }
        accumulatedTime_ -= TimeStep;
        entityManager_->Step(TimeStep);
        ++steps;
        ++stepsRun_;
    }
}

// This is a world coordinate, so the result changes when the scene moves the view. Without the
// point it is 0.
float LevelView::GetLevelLength() const {
    auto* p = enemyProviderPosition.Get();
    return p ? p->position().x : 0;
}

// Before the gold manager exists, this answers with the template's starting gold, or 0 if the
// template's list does not hold two values.
int32_t LevelView::Gold(FactionType side) const {
    if (goldManager_) return goldManager_->Golds()[Index(side)];
    return Golds.size() == 2 ? Golds[Index(side)] : 0;
}

// Overwrites the amount without calling GoldCallback, so the caller has to refresh the display.
// Does nothing before the gold manager exists.
void LevelView::SetGold(FactionType side, int32_t gold) {
    if (goldManager_) goldManager_->Golds()[Index(side)] = gold;
}

// Also gives null when the entry is still there but its timer object has been destroyed, so
// callers test only the result.
Components::Creating* LevelView::Creator(FactionType side, EntityType type) const {
    auto& map = creators_[Index(side)];
    auto it = map.find(type);
    return it == map.end() ? nullptr : it->second.Get();
}

// Answers -1 for a type without a record, so that a caller can ask about an unknown type; RecordOf
// throws in that case.
int32_t LevelView::CostOf(EntityType type) const {
    const auto* record = creatorConfig_ ? creatorConfig_->GetEntityCreator(type) : nullptr;
    return record ? record->Cost() : -1;
}

int32_t LevelView::TotalEntityInScene(EntityType type) const {
    auto it = totalEntityInScene_.find(type);
    return it == totalEntityInScene_.end() ? 0 : it->second;
}

// For code that cannot go on without a record. The reference points into the creator table, not to
// a copy.
const Engine::Strategy::Provider::IEntityCreator& LevelView::RecordOf(EntityType type) const {
    const auto* record = creatorConfig_ ? creatorConfig_->GetEntityCreator(type) : nullptr;
    if (!record) throw std::out_of_range(fmt::format("no creator record for the unit type {}", static_cast<int>(type)));
    return *record;
}

// A type that is absent and one registered with a null factory are treated alike: both throw.
Engine::Strategy::Provider::IProvider& LevelView::ProviderOf(FactionType side, EntityType type) const {
    const auto& map = side == FactionType::Enemy ? providersEnemy_ : providers_;
    auto it = map.find(type);
    if (it == map.end() || !it->second)
        throw std::out_of_range(fmt::format("no unit factory for the unit type {}", static_cast<int>(type)));
    return *it->second;
}

// Returns the seconds and, apart from them, the share that a booster takes off. The share is kept
// separate because the timer gets it through its own SetReduce. Only the player's side has the
// SpeedBuy skill and the booster looked up; the enemy gets the record's time plus its TrainingTime
// stat.
std::pair<float, std::optional<float>> LevelView::GetTrainingTime(EntityType type, FactionType side) const {
    float seconds = RecordOf(type).Time();
    bool ally = side == FactionType::Ally;
    if (skillManager_) {
        auto& stats = ally ? skillManager_->AllyStats() : skillManager_->EnemyStats();
        seconds += stats.GetValue(Engine::StatId::TrainingTime);
    }
    std::optional<float> reduce;
    if (!ally) return {seconds, reduce};
    // SpeedBuy amounts are in thousandths: Amount 200 with Value 3 adds 0.6 seconds, and a
    // negative Amount shortens the training. Unlike CampSize in MaxSoldier, all matching entries
    // add up.
    if (skillManager_) {
        const auto& list = skillManager_->AllySkillList();
        if (auto it = list.find(type); it != list.end())
            for (const auto& e : it->second)
                if (e.Id == Engine::Strategy::Skill::IDSkill::SpeedBuy)
                    seconds += static_cast<float>(e.Amount) / 1000.0f * static_cast<float>(e.Value);
    }
    using Engine::Manager::IDBooster;
    // The training booster is stored under Miner, whatever type is being trained. An amount of 30
    // becomes a share of 0.3.
    if (controlManager_ && controlManager_->IsBoosterEnable(EntityType::Miner, IDBooster::SpeedTraining))
        reduce = static_cast<float>(controlManager_->GetBoosterAmount(EntityType::Miner, IDBooster::SpeedTraining)) / 100.0f;
    return {seconds, reduce};
}

// Takes one training order: pays for it, gives it a place in its side's queue and makes sure that
// its type has a timer. There is one timer per type but one queue entry per order, and only the
// timer of the entry in front is resumed. Returns false without a change if the gold does not
// suffice.
bool LevelView::CreateNewCreator(EntityType type, FactionType side, const std::string& classResult) {
    if (!entityManager_) return false;
    bool ally = side == FactionType::Ally;
    int idx = Index(side);
    // Read before anything is touched: a type without a record throws here, with no gold spent and
    // no soldier counted.
    int32_t cost = RecordOf(type).Cost();
    auto& golds = goldManager_->Golds();
    if (golds[idx] < cost) {
        // The enemy is refused silently; the sound and the notice are for the player.
        if (ally) {
            IBattleServices::Current().PlaySound(Audio::BuyWrong, nullptr);
            if (sceneCallback_.GoldNotEnoughCallback) sceneCallback_.GoldNotEnoughCallback();
        }
        return false;
    }
    EventWillTraining.Invoke(type, side);
    if (ally) {
        IBattleServices::Current().PlaySound(Audio::Tap, nullptr);
        // Counted when ordered, not when the unit appears, so units still in training already take
        // up room. CancelCreateNewCreator takes the one off again.
        if (!IsMercenary(type)) UpdateSoldierCount(+1);
    }
    golds[idx] -= cost;
    if (ally && sceneCallback_.GoldCallback) sceneCallback_.GoldCallback(golds[idx]);
    auto& map = creators_[idx];
    if (auto* existing = Creator(side, type)) {
        // A further order of the same type only lengthens the waiting line of the timer that is
        // there.
        existing->AddWaitMore(1);
    } else {
        auto tpl = creatorTemplate.Get();
        if (!tpl) throw std::runtime_error("no production-timer template");
        auto* go = Host::Instantiate(*tpl, transform());
        auto* creating = go->GetComponent<Components::Creating>();
        auto* creatorEntity = go->GetComponent<Entities::Entity>();
        if (!creating || !creatorEntity) throw std::runtime_error("the production-timer template lacks its timer");
        map[type] = Host::Ref<Components::Creating>(creating);
        entityManager_->AddEntity(creatorEntity);
        Components::ICreateButton* button = nullptr;
        // The enemy's timer gets no button. For the player the Ref is tested first, so that the
        // plain pointer is not used after its button has gone.
        if (ally)
            if (auto it = createButtonPtrs_.find(type); it != createButtonPtrs_.end() && createButtons_[type]) button = it->second;
        // A Ref is captured because the timer may report after the view has been destroyed.
        Host::Ref<LevelView> self(this);
        creating->Initalize(side, type, button,
                            [self](FactionType s, EntityType t, const std::string& c, bool destroy, bool cancel) {
                                if (self) self->CreateDoneCallback(s, t, c, destroy, cancel);
                            });
        creating->IsAlly = ally;
        auto [seconds, reduce] = GetTrainingTime(type, side);
        creating->SetReduce(reduce);
        creating->StartCreate(seconds, 1);
    }
    auto& queue = createQueue_[idx];
    queue.push_back(type);
    // A size of 1 means that the queue was empty before this order, so nothing else is in training
    // and its timer may run at once. Otherwise CreateDoneCallback resumes it when its turn comes.
    if (queue.size() == 1)
        if (auto* c = Creator(side, type)) c->Resume();
    return true;
}

// Called by a timer when a unit is finished or an order cancelled. For a queue of Spear, Miner,
// Spear, the finished spearman leaves Miner, Spear; the Spear timer is paused and the Miner timer
// resumed. With Spear, Spear, Miner the Spear timer is paused and then resumed at once.
void LevelView::CreateDoneCallback(FactionType side, EntityType type, const std::string& classResult,
                                   bool destroyCreator, bool cancel) {
    int idx = Index(side);
    auto& queue = createQueue_[idx];
    if (!cancel) {
        // Only the front entry's timer runs, so the finished order is the first one. On a cancel
        // the queue is left alone, as CancelCreateNewCreator has already taken out its entry.
        if (!queue.empty()) queue.erase(queue.begin());
        if (side == FactionType::Ally) IBattleServices::Current().PlaySound(Audio::Buy, type, transform());
        // The order was counted in when it was placed. The flag does not add to the count; it
        // tells CreateNewEntity to count the unit out again when it dies.
        countNext_ = side == FactionType::Ally && !IsMercenary(type);
        CreateNewEntity(type, side, classResult, std::nullopt, false);
    }
    if (destroyCreator)
        DestroyCreator(side, type);
    else if (auto* c = Creator(side, type))
        c->Pause();
    // Comes last: by now the finished entry is out of the queue and its timer is paused or gone,
    // so two timers of one side do not run together.
    if (!queue.empty())
        if (auto* c = Creator(side, queue.front())) c->Resume();
}

void LevelView::DestroyCreator(FactionType side, EntityType type) {
    auto& map = creators_[Index(side)];
    auto it = map.find(type);
    if (it == map.end()) throw std::out_of_range(fmt::format("no production timer of the unit type {}", static_cast<int>(type)));
    if (auto* c = it->second.Get()) {
        // The hub lets go of the entity before its object is destroyed, so that it is not left
        // with an entry for a dead timer.
        if (auto* e = c->GetComponent<Entities::Entity>()) entityManager_->RemoveEntity(e);
        Host::Destroy(c->gameObject());
    }
    // The entry goes even if its timer object had already disappeared; a later order of this type
    // then builds a new one.
    map.erase(it);
}

void LevelView::CancelCreateNewCreator(EntityType type) {
    // Only an order that is still queued is refunded: a late tap (the unit came out this frame, or
    // a stale cancel button) must not make gold or lower the population.
    auto* creating = Creator(FactionType::Ally, type);
    auto& queue = createQueue_[0];
    // Searched from the back, so the latest order of the type is the one dropped. The order in
    // training is touched only when it is the sole one of its type.
    auto last = std::find(queue.rbegin(), queue.rend(), type);
    if (!creating || last == queue.rend()) return;
    if (!IsMercenary(type)) UpdateSoldierCount(-1);
    auto& golds = goldManager_->Golds();
    // Refunds the full price. The sum goes through SaturatingAdd because a plain addition could
    // overflow an int32_t.
    golds[0] = Engine::Manager::DefaultGoldManager::SaturatingAdd(golds[0], RecordOf(type).Cost());
    if (sceneCallback_.GoldCallback) sceneCallback_.GoldCallback(golds[0]);
    // erase needs a forward iterator, and base() of a reverse iterator points one element further
    // on; std::next makes up for that. In Miner, Spear, Miner a cancelled Miner is found at index
    // 2, and index 2 is what gets erased.
    queue.erase(std::next(last).base());
    // Has to follow the erase: when told of a cancel, CreateDoneCallback does not touch the queue
    // but resumes its front, so the cancelled entry must be gone by then.
    creating->RemoveWait(1);
}

// The player's flags describe the empire being played; the enemy's come from the choice that
// Initialize stored in Record.
void LevelView::SetEmpireFlags(Entities::Entity* e, FactionType side) const {
    if (side == FactionType::Enemy) {
        e->IsRome = Record::IsEnemyRoman();
        e->IsViking = Record::IsEnemyViking();
        e->IsJapan = Record::IsEnemyJapan();
        e->IsEgypt = Record::IsEnemyEgypt();
    } else {
        e->IsRome = Record::IsRoman();
        e->IsViking = Record::IsViking();
        e->IsJapan = Record::IsJapan();
        e->IsEgypt = Record::IsEgypt();
        e->IsMongolia = Record::IsMongolia();
    }
}

// Null until step 12 of Initialize, so units can only be spawned after that.
Engine::Manager::IPositionManager* LevelView::PositionOf(FactionType side) const {
    return side == FactionType::Enemy ? static_cast<Engine::Manager::IPositionManager*>(enemyPositionManager_.get())
                                      : positionManager_.get();
}

// The common way into the battle for ordered, instant, start and boss units. It places the unit,
// hooks up the population count, sets the type's own values and only then hands it to the hub;
// skills and skin follow. The position is local to the view, and without one the side's provider
// point is used. classResult only feeds the statistics.
Entities::Entity* LevelView::CreateNewEntity(EntityType type, FactionType side, const std::string& classResult,
                                             std::optional<Host::Vector3> position, bool isSpecial) {
    // The flag is good for one unit. It is read and cleared before the first return, so a spawn
    // that fails cannot pass it on to the next one, perhaps an enemy.
    bool counted = countNext_;
    countNext_ = false;
    if (!entityManager_) return nullptr;
    bool ally = side == FactionType::Ally;
    Entities::Entity* e = ProviderOf(side, type).CreateInstance(entityManager_.get(), side, &RecordOf(type));
    if (!e) return nullptr;
    // Parented without keeping the world position, because the local position is set straight
    // afterwards.
    e->transform()->SetParent(transform(), false);
    Host::Transform* spawn = ally ? providerPosition.Get() : enemyProviderPosition.Get();
    e->transform()->SetLocalPosition(position ? *position : spawn->localPosition());
    SetEmpireFlags(e, side);
    if (ally) {
        e->IsSpecial = isSpecial;
        e->IsMercenary = IsMercenary(type);
        // A death counts out only a unit that was counted in (an order, an instant spawn, a start
        // unit): not a mercenary, not the statue's bonus troops. A counted unit without its own
        // count-down trigger (a summoned minion) is counted out by its death.
        if (counted && !e->IsMercenary) {
            // The handler outlives this call and may run late in the battle, so it holds a Ref to
            // the view.
            Host::Ref<LevelView> self(this);
            if (auto* countDown = e->GetComponent<Components::CountDown>()) {
                countDown->SoldierCountCallback = [self](int32_t d) {
                    if (self) self->UpdateSoldierCount(d);
                };
            } else {
                e->onDie.Subscribe(Host::Ref<Host::Object>(this), [self](EntityType) {
                    if (self) self->UpdateSoldierCount(-1);
                });
            }
        }
        if (auto* statistics = Services::GameplayStatistical::Instance()) statistics->OnSpawn(type, classResult);
        Host::Ref<LevelView> self(this);
        // Separate from the population above: this tally per type includes mercenaries and bonus
        // troops, and is what the train buttons show.
        e->onDie.Subscribe(Host::Ref<Host::Object>(this), [self, type](EntityType) {
            if (self) self->AddTotalEntityOnScene(type, -1);
        });
        AddTotalEntityOnScene(type, +1);
    }
    // Soldiers and miners both take a place in their side's formation, but only soldiers raise the
    // spawn event. A miner then gets its bag, yield and digging time from the mine record, if
    // there is one.
    if (auto* soldier = dynamic_cast<Entities::Soldier*>(e)) {
        PositionOf(side)->AddNewSoldier(e);
        EventSoldierSpawned.Invoke(soldier, ally);
    } else if (dynamic_cast<Entities::Miner*>(e)) {
        PositionOf(side)->AddNewSoldier(e);
        if (auto* mining = e->GetComponent<Components::Mining>(); mining && creatorConfig_->mine) {
            mining->SetBagGolds(creatorConfig_->mine->BagGold());
            mining->SetGoldsEachDig(creatorConfig_->mine->GoldEachDig());
            mining->SetTimeForEachDig(creatorConfig_->mine->TimeForEachDig());
        }
    }
    // Applies to both sides' wizards. The count of minions starts at 0, so the limit from the
    // record is open in full.
    if (auto* wizard = dynamic_cast<Entities::Wizard*>(e); wizard && creatorConfig_->magic_minion) {
        wizard->SetMaxMinion(creatorConfig_->magic_minion->Minion());
        wizard->SetDelayForMininon(creatorConfig_->magic_minion->Delay());
        wizard->SetCurrentMinion(0);
    }
    // Only now does the hub learn of the unit, with its place, flags and type values already set.
    entityManager_->AddEntity(e);
    // In a trial battle units get no skills and therefore no skin derived from them: SpearLegend
    // wears its own, others a fixed one, and minions keep what they have.
    if (Record::IsTrial()) {
        if (auto* faction = e->GetComponent<Components::FactionComponent>()) {
            if (dynamic_cast<Entities::Minion*>(e)) {
            } else if (type == EntityType::SpearLegend) {
                faction->SetSkin("Legend");
            } else {
                faction->SetSkinManual(3);
            }
        }
    } else {
        ApplySkill(e, ally, side);
    }
    return e;
}

// Applies the side's skills and then picks a skin to match. The skin grows with the unit's total
// skill, except for minions, which stay at 0, and SpearLegend, which has a skin of its own.
void LevelView::ApplySkill(Entities::Entity* e, bool isAlly, FactionType side) {
    if (!skillManager_) return;
    if (isAlly)
        skillManager_->ApplyAllySkill(e);
    else
        skillManager_->ApplyEnemySkill(e);
    auto* faction = e->GetComponent<Components::FactionComponent>();
    if (!faction) return;
    if (dynamic_cast<Entities::Minion*>(e))
        faction->SetSkinWithSkill(0);
    else if (e->Type() == EntityType::SpearLegend)
        faction->SetSkin("Legend");
    else
        faction->SetSkinWithSkill(skillManager_->GetTotalSkill(e, side));
}

Entities::Entity* LevelView::CreateInstantNewEntity(EntityType type, FactionType side, const std::string& classResult,
                                                    std::optional<Host::Vector3> position) {
    if (side == FactionType::Ally) {
        // The unit was never ordered, so it is counted in here. The flag set next makes
        // CreateNewEntity count it out when it dies; both belong together.
        UpdateSoldierCount(+1);
        countNext_ = true;
    }
    return CreateNewEntity(type, side, classResult, position, false);
}

Entities::Entity* LevelView::CreateNewEnemyEntity(EntityType type, std::optional<Host::Vector3> position) {
    return CreateNewEntity(type, FactionType::Enemy, "", position, false);
}

Entities::Entity* LevelView::CreateBoss(FactionType side, const std::string& classResult) {
    auto* boss = CreateNewEntity(EntityType::Boss, side, classResult, std::nullopt, false);
    // Set before the music is raised, because RaiseChangeMusic passes HasBoss on to the scene.
    HasBoss = true;
    RaiseChangeMusic();
    return boss;
}

// The target set on the call is this view, the same one that OnDestroy uses to kill calls still
// waiting.
void LevelView::CreateInstantNewEnemyWithDelay(EntityType type, float delay) {
    Host::Ref<LevelView> self(this);
    // On game time: a pausing dialog holds the spawn too.
    Host::Tweens::DelayedCall(delay, [self, type] {
        if (self) self->CreateNewEnemyEntity(type, std::nullopt);
    })
        .SetUpdate(false)
        .SetTarget(Host::Ref<Host::Object>(this));
}

void LevelView::CreateNewSoldierWithDelay(EntityType type, FactionType side, const std::string& classResult,
                                          float delay) {
    Host::Ref<LevelView> self(this);
    Host::Tweens::DelayedCall(delay, [self, type, side, classResult] {
        // Spawns through the level manager and not directly, so that manager takes part in these
        // units' creation. It is tested because the call fires later.
        if (self && self->levelManager_)
            self->levelManager_->CreateInstantNewSoldier(type, side, classResult, std::nullopt, false);
    })
        .SetUpdate(false)
        .SetTarget(Host::Ref<Host::Object>(this));
}

// Same as above, for a unit that appears at a given place instead of its side's provider point.
void LevelView::CreateNewSoldierWithDelay(EntityType type, FactionType side, const std::string& classResult,
                                          Host::Vector3 position, float delay) {
    Host::Ref<LevelView> self(this);
    Host::Tweens::DelayedCall(delay, [self, type, side, classResult, position] {
        if (self && self->levelManager_)
            self->levelManager_->CreateInstantNewSoldier(type, side, classResult, true, position, false);
    })
        .SetUpdate(false)
        .SetTarget(Host::Ref<Host::Object>(this));
}

bool LevelView::CreateNewEnemyCreator(EntityType type) { return CreateNewCreator(type, FactionType::Enemy, ""); }

// Keeps the population, tells the scene and decides whether the recruit offer is on show. At 30
// soldiers or more the offer is hidden; below that it returns, as when the count falls from 30 to
// 29.
void LevelView::UpdateSoldierCount(int32_t delta) {
    SoldierCount += delta;
    if (soldierCountCallback_.SetCount) soldierCountCallback_.SetCount(SoldierCount);
    if (SoldierCount >= 30) {
        if (adSoldiersButton_) adSoldiersButton_->Hide();
        return;
    }
    // The two offers do not share the screen: while the reinforcement button is showing, the
    // recruit offer is not brought up.
    if (reforcementButton_ && reforcementButton_->IsShowing()) return;
    if (adSoldiersButton_) adSoldiersButton_->Show();
}

// Gets +1 when a player's unit appears and -1 when it dies, and passes the result to that type's
// train button.
void LevelView::AddTotalEntityOnScene(EntityType type, int32_t count) {
    // Giants of a Roman player, and wizards of a Viking or Mongolian one, are left out of the
    // tally, so their buttons get no number from here.
    if (type == EntityType::Giant && Record::IsRoman()) return;
    if (type == EntityType::Wizard && (Record::IsViking() || Record::IsMongolia())) return;
    auto it = totalEntityInScene_.find(type);
    if (it == totalEntityInScene_.end()) return;
    // Held at 0, so a death that was not matched by a spawn cannot show a negative number.
    it->second = std::max(0, it->second + count);
    if (auto b = createButtonPtrs_.find(type); b != createButtonPtrs_.end() && createButtons_[type])
        b->second->UpdateCurrentEntityOnScene(it->second);
}

// The scene chooses the music from both sides' commands and the boss flag, so callers change those
// first and raise this afterwards.
void LevelView::RaiseChangeMusic() {
    if (!sceneCallback_.ChangeMusic || !controlManager_) return;
    sceneCallback_.ChangeMusic(controlManager_->Command(), enemyControlManager_->Command(), HasBoss);
}

void LevelView::Retreat() {
    if (!controlManager_) return;
    EventRetreat.Invoke();
    // Arms the blood blink again; see BlinkBlood. Defense leaves this out on purpose of the
    // one-blink rule: repeating the defence order does not bring a second blink.
    bloodBlinkAble_ = true;
    controlManager_->SetCommand(ControlCommand::Retreat);
    RaiseChangeMusic();
    // Used without a null test: the level manager is built in the same uninterrupted stretch of
    // Initialize as controlManager_, which was tested above.
    levelManager_->SetAttackState(false);
}

void LevelView::Defense() {
    if (!controlManager_) return;
    EventDefense.Invoke();
    controlManager_->SetCommand(ControlCommand::Defense);
    RaiseChangeMusic();
    levelManager_->SetAttackState(false);
}

void LevelView::Attack() {
    if (!controlManager_) return;
    EventAttack.Invoke();
    bloodBlinkAble_ = true;
    controlManager_->SetCommand(ControlCommand::Attack);
    RaiseChangeMusic();
    // Unlike the other two orders, an attack also has the level manager set the enemy's population
    // before the attack state is switched on.
    levelManager_->SetEnemyPopulation();
    levelManager_->SetAttackState(true);
}

void LevelView::EnemyRetreat() {
    if (!enemyControlManager_) return;
    enemyControlManager_->SetCommand(ControlCommand::Retreat);
    RaiseChangeMusic();
}

void LevelView::EnemyDefense() {
    if (!enemyControlManager_) return;
    enemyControlManager_->SetCommand(ControlCommand::Defense);
    RaiseChangeMusic();
}

void LevelView::EnemyAttack() {
    if (!enemyControlManager_) return;
    enemyControlManager_->SetCommand(ControlCommand::Attack);
    RaiseChangeMusic();
}

// Tells whether the enemy's current command is to attack, not whether a blow has landed. False
// before the managers exist.
bool LevelView::IsAttacked() const {
    return enemyControlManager_ && enemyControlManager_->Command() == ControlCommand::Attack;
}

void LevelView::BlinkBlood() {
    // Blinks once per spell of defence. After Attack and then Defense the first call blinks and
    // later ones do nothing, until a Retreat or Attack sets the flag again.
    if (!controlManager_ || controlManager_->Command() != ControlCommand::Defense || !bloodBlinkAble_) return;
    bloodBlinkAble_ = false;
    if (sceneCallback_.BlinkBlood) sceneCallback_.BlinkBlood();
}

// Gives both statues their base values first and then the skills on top. Without a player's statue
// it returns at once and leaves the enemy's as it is.
void LevelView::SetStatueDefaultConfig(int32_t level) {
    auto* ally = AllyStatue.Get();
    if (!ally) return;
    auto& provider = ProviderOf(FactionType::Ally, EntityType::Statue);
    const auto& record = RecordOf(EntityType::Statue);
    // The player's statue factory serves both sides, so the enemy's set of factories need not
    // contain one.
    provider.SetDefaultConfig(FactionType::Ally, ally, &record);
    auto* enemy = EnemyStatue.Get();
    if (enemy) provider.SetDefaultConfig(FactionType::Enemy, enemy, &record);
    ally->SetType(EntityType::Statue);
    int32_t statueSkill = 0;
    // This number only chooses the skin of the player's statue; the skills themselves come from
    // the skill manager. The enemy statue's skin follows the level instead.
    if (auto upgrades = Manager::PendingServices::TryResolve<Manager::UpgradeManager>())
        statueSkill = upgrades->GetTotalSkill(EntityType::Statue);
    if (skillManager_) skillManager_->ApplyAllySkill(ally);
    if (auto* f = ally->GetComponent<Components::FactionComponent>()) f->SetSkinWithSkill(statueSkill);
    if (enemy) {
        enemy->SetType(EntityType::Statue);
        if (skillManager_) skillManager_->ApplyEnemySkill(enemy);
        if (auto* f = enemy->GetComponent<Components::FactionComponent>()) f->SetSkinWithLevel(level);
    }
    ally->ShowSunBeam();
}

void LevelView::GiveStatueHealth(FactionType side, float percent) {
    auto* statue = side == FactionType::Enemy ? EnemyStatue.Get() : AllyStatue.Get();
    if (!statue) return;
    // The percentage is of the full health, not of what is left: 25 with a maximum of 2000 gives
    // 500.
    if (auto* health = statue->GetComponent<Components::Health>()) health->GiveHealth(percent / 100.0f * health->MaxHealth());
}

void LevelView::LevelCompleted(bool win) {
    // Both statues can fall in one step, and a defence level also ends when its last wave is gone:
    // the scene hears of the end once.
    if (completed_) return;
    completed_ = true;
    if (sceneCallback_.OnLevelCompleted) sceneCallback_.OnLevelCompleted(win);
}

void LevelView::ApplyBooster(BoosterType type) {
    if (boosterManager_) boosterManager_->ApplyBooster(type);
}

void LevelView::BoosterProcess(BoosterType type, float value) {
    if (sceneCallback_.BoosterProcess) sceneCallback_.BoosterProcess(type, value);
}

void LevelView::DoClickDefense() {
    // Goes through the scene instead of calling Defense here, so the scene takes part as it does
    // for its own defence control.
    if (sceneCallback_.DoDefense) sceneCallback_.DoDefense();
}

Entities::Statue* LevelView::GetAllyStatue() const { return AllyStatue.Get(); }
Entities::Statue* LevelView::GetEnemyStatue() const { return EnemyStatue.Get(); }

Engine::Manager::ILevelManager* LevelView::GetLevelManager() const { return levelManager_.get(); }

const std::vector<int32_t>& LevelView::GetActiveSoldiers() const {
    // Needs the level manager, so it may only be called after Initialize has built it.
    return levelManager_->GetEnemyStrategy(0).Soldiers();
}

void LevelView::CheckAtFront() {
    if (positionManager_) positionManager_->CheckFront();
}

void LevelView::SetPosition() {
    if (positionManager_) positionManager_->SetPosition();
}

void LevelView::DisableEnemyAttack() {
    if (!entityManager_) return;
    // Works on what is in the hub at the time of the call; a control that is added later is not
    // affected.
    auto list = entityManager_->FindEntities<Entities::EnemyControl>();
    for (auto* control : list) {
        control->SetCanAttack(false);
        return;
    }
}

// Sends in the start units one per frame, which spreads the cost of creating them. Each side gets
// two miners, the enemy none in a defence level. Bonus units left over for the player follow.
Host::Task<void> LevelView::CreateStartMiner(LevelMode levelMode) {
    Host::Ref<LevelView> self(this);
    for (int i = 0; i < 2; ++i) {
        // Counted in by hand, with the flag set for CreateNewEntity, just as
        // CreateInstantNewEntity does it.
        UpdateSoldierCount(+1);
        countNext_ = true;
        CreateNewEntity(EntityType::Miner, FactionType::Ally, "class_ftim", std::nullopt, false);
        co_await Host::NextFrame();
        if (!self) co_return;
        if (levelMode != LevelMode::Defense) {
            CreateNewEnemyEntity(EntityType::Miner, std::nullopt);
            co_await Host::NextFrame();
            if (!self) co_return;
        }
    }
    // Leaves before the stored bonuses are read, so a trial battle, or one without the bonus
    // component, does not use them up.
    if (!creatingBonus_ || Record::IsTrial()) co_return;
    auto bonus = Manager::PendingServices::TryResolve<Manager::BonusManager>();
    if (!bonus) co_return;
    // The stored counts go to 0 before the units come, so leaving the battle mid-way cannot hand
    // the same bonus out twice.
    int32_t miners = bonus->BonusMiner();
    if (miners > 0) {
        bonus->SetBonusMiner(0);
        for (int i = 0; i < miners; ++i) {
            UpdateSoldierCount(+1);
            countNext_ = true;
            CreateNewEntity(EntityType::Miner, FactionType::Ally, "class_fail_reward", std::nullopt, false);
            co_await Host::NextFrame();
            if (!self) co_return;
        }
        // Sent once for the whole group and only after its last unit; leaving the battle earlier
        // skips it.
        IBattleServices::Current().TrackEventBooster("scene_playing", "miner_army", "booster_used", 1);
    }
    int32_t spearmen = bonus->BonusSpearman();
    if (spearmen > 0) {
        bonus->SetBonusSpearman(0);
        for (int i = 0; i < spearmen; ++i) {
            UpdateSoldierCount(+1);
            countNext_ = true;
            // Bonus spearmen are marked special by the last argument; bonus miners are not.
            CreateNewEntity(EntityType::Spear, FactionType::Ally, "class_fail_reward", std::nullopt, true);
            co_await Host::NextFrame();
            if (!self) co_return;
        }
        IBattleServices::Current().TrackEventBooster("scene_playing", "shield_wall", "booster_used", 1);
    }
}

// Called through the hub's tower callback when a unit falls back past its base. The unit is noted,
// towers are added if the number calls for them, and all towers of that side are set to work.
void LevelView::ByPassTheBaseWhenRetreat(Entities::Entity* entity, FactionType side) {
    if (!entity) return;
    auto& list = retreatSoldiers_[side];
    // A unit can pass the base in several retreats; listing it once keeps it from counting twice
    // towards the towers.
    bool listed = std::any_of(list.begin(), list.end(), [entity](const auto& r) { return r.Get() == entity; });
    if (!listed) list.emplace_back(entity);
    FillArcherTower(side);
    ActiveArcherTower(side);
}

void LevelView::FillArcherTower(FactionType side) {
    auto n = static_cast<int>(retreatSoldiers_[side].size());
    if (n == 0) return;
    // One tower for each three soldiers begun, five at the most: 1 to 3 soldiers give one tower, 4
    // to 6 give two, 13 or more give five. bound is the highest index, hence the 4.
    int bound = std::min((n - 1) / 3, 4);
    auto& towers = archerTowerList_[side];
    // Starts at the number of towers already there, so only the missing ones are made and none is
    // built twice.
    for (int i = static_cast<int>(towers.size()); i <= bound; ++i)
        if (auto* tower = CreateNewArcherTower(side)) towers.emplace_back(tower);
}

Entities::Entity* LevelView::CreateNewArcherTower(FactionType side) {
    bool ally = side == FactionType::Ally;
    // Both sides' towers come from the player's factories, so the enemy's set need not hold one; a
    // missing factory throws. The side is given to CreateInstance instead.
    auto& provider = ProviderOf(FactionType::Ally, EntityType::ArcherTower);
    Entities::Entity* tower = provider.CreateInstance(entityManager_.get(), side, &RecordOf(EntityType::ArcherTower));
    if (!tower) return nullptr;
    tower->transform()->SetParent(transform(), false);
    // A tower starts at its side's provider point and is then handed to the tower position
    // manager, which is separate from the one for soldiers.
    tower->transform()->SetLocalPosition(ally ? providerPosition->localPosition() : enemyProviderPosition->localPosition());
    (ally ? towerPositionManager_ : enemyTowerPositionManager_)->AddNewSoldier(tower);
    if (ally)
        skillManager_->ApplyAllySkill(tower);
    else
        skillManager_->ApplyEnemySkill(tower);
    // Towers do not pass through CreateNewEntity, so flags, skills and skin are set here, and they
    // enter neither the population nor the tally per type.
    SetEmpireFlags(tower, side);
    if (auto* f = tower->GetComponent<Components::FactionComponent>())
        f->SetSkinWithSkill(skillManager_->GetTotalSkill(tower, side));
    entityManager_->AddEntity(tower);
    return tower;
}

void LevelView::ActiveArcherTower(FactionType side) {
    for (auto& t : archerTowerList_[side])
        if (auto* tower = dynamic_cast<Entities::ArcherTower*>(t.Get())) tower->IsWait = false;
}

// Towers are only put on hold, not removed; the next retreat wakes the same ones.
void LevelView::DeactiveArcherTower(FactionType side) {
    for (auto& t : archerTowerList_[side])
        if (auto* tower = dynamic_cast<Entities::ArcherTower*>(t.Get())) tower->IsWait = true;
}

void LevelView::TestSpawnArcherTower() {
    FillArcherTower(FactionType::Enemy);
    FillArcherTower(FactionType::Ally);
}

void LevelView::InitAdsSoldierButton(IAdSoldiersOffer* adSoldiers) {
    // Stored even when null, which takes the offer away: UpdateSoldierCount tests the pointer
    // before using it.
    adSoldiersButton_ = adSoldiers;
    if (!adSoldiers) return;
    Host::Ref<LevelView> self(this);
    adSoldiers->Show([self](EntityType t, int32_t amount) {
        if (self) self->OnCreateAdSoldiers(t, amount);
    });
}

// The units come 0.2 seconds apart, and the enemy gets half as many, rounded down. An amount of 5
// gives the player five, at 0 to 0.8 seconds, and the enemy two, at 0 and 0.2.
void LevelView::OnCreateAdSoldiers(EntityType type, int32_t amount) {
    float delay = 0;
    for (int i = 0; i < amount; ++i, delay += 0.2f)
        CreateNewSoldierWithDelay(type, FactionType::Ally, "class_recruited", delay);
    if (amount < 2) return;
    delay = 0;
    for (int i = 0; i < amount / 2; ++i, delay += 0.2f)
        CreateNewSoldierWithDelay(type, FactionType::Enemy, "class_recruited", delay);
}

void LevelView::InitReforcementButton(IReinforcementOffer* reinforcement, IAdSoldiersOffer* adSoldiers) {
    // Stored ahead of the tests below, so UpdateSoldierCount can ask whether the button is showing
    // even in a level without reinforcements.
    reforcementButton_ = reinforcement;
    if (!reinforcement || !levelManager_) return;
    if (!levelManager_->GetEnemyStrategy(0).IsHadReinforcement()) return;
    // May be null if there is no statue or it has no health; it is passed on as it is.
    auto* health = AllyStatue.Get() ? AllyStatue->GetComponent<Components::Health>() : nullptr;
    Host::Ref<LevelView> self(this);
    // The last callback holds a plain pointer to the recruit offer, so that offer has to live as
    // long as this button can call it.
    reinforcement->InitReforcement(
        health, [self] { if (self) self->CallReinforcements(); },
        [adSoldiers] { if (adSoldiers) adSoldiers->Hide(); });
}

// Sends the enemy strategy's reinforcement list to the player's side. The place in the list stands
// for the unit type and the value for how many: {2, 0, 3} means two of the first type and three of
// the third.
void LevelView::CallReinforcements() {
    if (!levelManager_) return;
    const auto& wave = levelManager_->GetEnemyStrategy(0).Reinforcements();
    float delay = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        auto type = Entities::EnemyControl::ConvertToEntityType(static_cast<int32_t>(i));
        // An index that has no unit type is skipped together with its number.
        if (!type) continue;
        // The delay runs on from one type to the next, so units of different types do not arrive
        // at once. In the example above the two come at 0 and 0.2 seconds, the three at 0.4, 0.6
        // and 0.8.
        for (int32_t n = 0; n < wave[i]; ++n, delay += 0.2f)
            CreateNewSoldierWithDelay(*type, FactionType::Ally, "class_reinforced", delay);
    }
    // Help that arrives during a retreat would be ordered back as well, so the side is switched to
    // defence.
    if (controlManager_ && controlManager_->Command() == ControlCommand::Retreat) DoClickDefense();
}

}  // namespace Ironvale::UI
