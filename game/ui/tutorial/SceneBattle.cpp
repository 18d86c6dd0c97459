/*
 * Stands between the tutorials and a live battle scene. Update finds the scene's view once it
 * exists and hooks its four events, which are then raised again as this component's own, so
 * tutorials can subscribe here before the view is there. Queries and orders look the scene up
 * afresh on each call and turn into false, null or no action while a link is missing.
 */
#include "game/ui/tutorial/SceneBattle.h"

#include "engine/components/Health.h"
#include "engine/entities/Statue.h"
#include "game/ui/BoosterContainer.h"
#include "game/ui/LevelScene.h"
#include "game/ui/LevelView.h"
#include "host/core/Runtime.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale::Tutorial {

HOST_REGISTER_COMPONENT(SceneBattle, "Tutorial.SceneBattle");

void SceneBattle::Reflect(Host::Fields<SceneBattle>& f) { f.Field("m_LevelScene", &SceneBattle::m_LevelScene); }

Ironvale::UI::LevelScene* SceneBattle::Scene() const {
    // The scene bound in the editor data wins; the live instance is used only when that reference
    // is unset or gone.
    if (auto* scene = m_LevelScene.Get()) return scene;
    return Ironvale::UI::LevelScene::Instance();
}

void SceneBattle::Update() {
    // The view comes with the level, some frames after the scene: listen once it is there.
    Ironvale::UI::LevelScene* scene = Scene();
    Ironvale::UI::LevelView* view = scene ? scene->levelView() : nullptr;
    // Without the comparison each Update would subscribe again and one event would be forwarded
    // many times. A different view later passes the test and is hooked in turn.
    if (!view || listenedView_.Get() == view) return;
    listenedView_ = Host::Ref<Host::Object>(view);
    // The handlers capture this Ref rather than a bare pointer, so an event that arrives after the
    // component is gone is dropped.
    Host::Ref<SceneBattle> self(this);
    Host::Ref<Host::Object> owner(this);
    view->EventWillTraining.Subscribe(owner, [self](Engine::Entities::EntityType type, Engine::Components::FactionType side) {
        if (self) self->EventWillTraining.Invoke(type, side);
    });
    view->EventSoldierSpawned.Subscribe(owner, [self](Engine::Entities::Soldier* soldier, bool ally) {
        if (self) self->EventSoldierSpawned.Invoke(soldier, ally);
    });
    view->EventAttack.Subscribe(owner, [self] {
        if (self) self->EventAttack.Invoke();
    });
    view->EventRetreat.Subscribe(owner, [self] {
        if (self) self->EventRetreat.Invoke();
    });
}

bool SceneBattle::Initialized() const {
    Ironvale::UI::LevelScene* scene = Scene();
    return scene && scene->Initialized;
}

bool SceneBattle::IsAttacked() const {
    Ironvale::UI::LevelScene* scene = Scene();
    return scene && scene->IsAttacked();
}

void SceneBattle::OnQuit() {
    if (Ironvale::UI::LevelScene* scene = Scene()) scene->OnQuit();
}

void SceneBattle::EnemyAttack() {
    Ironvale::UI::LevelScene* scene = Scene();
    if (Ironvale::UI::LevelView* view = scene ? scene->levelView() : nullptr) view->EnemyAttack();
}

Engine::Components::Health* SceneBattle::AllyStatueHealth() const {
    Ironvale::UI::LevelScene* scene = Scene();
    Ironvale::UI::LevelView* view = scene ? scene->levelView() : nullptr;
    Engine::Entities::Statue* statue = view ? view->AllyStatue.Get() : nullptr;
    // Null covers a missing scene, view, statue or health component alike. Tutorial::Run reads
    // null as a lost statue and moves on.
    return statue ? statue->GetComponent<Engine::Components::Health>() : nullptr;
}

void SceneBattle::RefreshBoosters() {
    if (auto* bar = BoosterBar()) bar->UpdateBoosterValue();
}

Engine::UI::BoosterContainer* SceneBattle::BoosterBar() {
    // Kept once seen: a tutorial may hide the bar, and hidden objects are not found.
    if (auto* bar = bar_.Get()) return bar;
    // Stored only when found, so a call made before the HUD has its bar leaves the search open for
    // the next call.
    if (auto* bar = Host::Runtime::Current().FindObjectOfType<Engine::UI::BoosterContainer>()) bar_ = bar;
    return bar_.Get();
}

}  // namespace Ironvale::Tutorial
