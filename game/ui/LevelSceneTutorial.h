#pragma once

#include "game/ui/LevelScene.h"
#include "game/ui/tutorial/TutorialLevels.h"

/// The tutorial battle, the first launch's battle: an ordinary single-player battle that always
/// plays the tutorial level template, starts the first battle's tutorial when the begin dialog
/// has closed, and hands the player a Griffon and a Mine-harder booster to try each time it starts.
class LevelSceneTutorial : public Ironvale::UI::LevelScene {
public:
    static constexpr const char* kLevelTemplate = "Prefabs/Levels/LevelTutorial";
    static void Reflect(Host::Fields<LevelSceneTutorial>& f);

    Host::Task<void> LoadLevel() override;
    void OnShowDialogBeginGame() override;

    Host::Ref<Ironvale::TutorialLevel1> m_TutorialLevel1;

protected:
    void Start() override;
};
