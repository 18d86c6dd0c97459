#pragma once

#include <cstdint>
#include <vector>

#include "engine/entities/EntityType.h"

namespace Ironvale::UI {

class LevelScene;

/// A plain player for headless battles: trains miners first, then a mixed army in a fixed turn
/// (swordsman, swordsman, archer, spearman, swordsman, archer, mage, spearman, giant), each as soon
/// as the gold pays for it (a swordsman at once while outnumbered), holds in defence and attacks
/// once its army on the field outnumbers the enemy's; on a defence level it holds until it has twice
/// the enemy's number, but meets a wave in its own half that it outnumbers. Presses only the train
/// buttons the HUD shows, through the scene's own handlers. Call Tick once per frame.
class ScriptedPlayer {
public:
    /// Miners it keeps before it trains soldiers.
    int32_t miners = 8;
    /// The same on a defence level.
    int32_t defenseMiners = 2;
    /// It attacks when its fighters outnumber the enemy's by this many.
    int32_t lead = 1;

    void Tick(LevelScene& scene);

    /// Orders given and commands switched (tests).
    int32_t orders = 0;
    int32_t attacks = 0;

private:
    size_t next_ = 0;
    int32_t cooldown_ = 0;
    enum class Command { Retreat, Defense, Attack };
    Command command_ = Command::Defense;
    float hiddenFor_ = 0, holdFor_ = 0;
};

}  // namespace Ironvale::UI
