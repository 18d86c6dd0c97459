#pragma once

#include "game/ui/LevelView.h"

/// The army coordinator of the tutorial battle: it starts the battle with 5000 gold, holds the
/// enemy's attack back and gives the enemy two miners and the player none (the tutorial asks for
/// them). Everything else is the ordinary battle's.
class LevelViewTutorial : public Ironvale::UI::LevelView {
public:
    static constexpr int32_t kStartGold = 5000;
    static void Reflect(Host::Fields<LevelViewTutorial>& f);

    Host::Task<void> Initialize(int32_t level, Ironvale::UI::LevelMode levelMode,
                                std::vector<Ironvale::UI::CreateButton*> createButtons,
                                Engine::Components::CreatingBonus* creatingBonus,
                                Ironvale::UI::SceneCallback sceneCallback,
                                Ironvale::UI::SoldierCountCallback soldierCountCallback) override;
    Host::Task<void> CreateStartMiner(Ironvale::UI::LevelMode levelMode) override;
};
