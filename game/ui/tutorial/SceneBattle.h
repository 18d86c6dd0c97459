#pragma once

#include "game/ui/tutorial/TutorialBattle.h"
#include "host/scene/Fields.h"

namespace Ironvale::UI {
class LevelScene;
}

namespace Ironvale::Tutorial {

/// The tutorials' view of a battle scene: the scene's army coordinator's events passed on as they
/// come, its state and orders. Goes next to the battle scene it names (or the live one).
class SceneBattle : public TutorialBattle {
public:
    static void Reflect(Host::Fields<SceneBattle>& f);

    bool Initialized() const override;
    bool IsAttacked() const override;
    void OnQuit() override;
    void EnemyAttack() override;
    Engine::Components::Health* AllyStatueHealth() const override;
    void RefreshBoosters() override;
    Engine::UI::BoosterContainer* BoosterBar() override;

    Host::Ref<Ironvale::UI::LevelScene> m_LevelScene;

protected:
    void Update() override;

private:
    Ironvale::UI::LevelScene* Scene() const;
    Host::Ref<Host::Object> listenedView_;
    Host::Ref<Engine::UI::BoosterContainer> bar_;
};

}  // namespace Ironvale::Tutorial
