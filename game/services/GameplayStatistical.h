#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/entities/EntityType.h"

namespace Ironvale::Services {

/// One counted kind of allied unit: its type and how it was obtained ("class_buy_done", ...).
struct GameplayStatisticalValue {
    Engine::Entities::EntityType Entity;
    std::string Result;
    int32_t Value = 0;
};

/// The allied units created in one battle, by type and by how they were obtained, sent as
/// analytics events when the battle ends. The battle scene makes one when a battle starts (it
/// becomes Instance()) and owns it; the battle view calls OnSpawn for every allied unit it makes.
/// Main thread only.
class GameplayStatistical {
public:
    GameplayStatistical();
    ~GameplayStatistical();
    GameplayStatistical(const GameplayStatistical&) = delete;
    GameplayStatistical& operator=(const GameplayStatistical&) = delete;

    /// The statistics of the battle under way; null between battles.
    static GameplayStatistical* Instance() { return instance_; }

    /// Counts one unit of `entity` obtained as `classResult`; values keep their first appearance's order.
    void OnSpawn(Engine::Entities::EntityType entity, const std::string& classResult);
    /// "track_play" with `result` ("play_completed" / "play_fail"), then one "track_class" per value
    /// in order; then Instance() is cleared. `category` is not sent.
    void OnGameOver(const std::string& category, const std::string& result);
    /// Clears Instance() without sending anything.
    void Release();

    const std::vector<GameplayStatisticalValue>& Values() const { return m_Values; }

    /// The unit type's name in the events ("archer_tower", ...); an error line and the empty text
    /// for a type without one.
    static std::string EntityName(Engine::Entities::EntityType entity);

private:
    static inline GameplayStatistical* instance_ = nullptr;
    std::vector<GameplayStatisticalValue> m_Values;
};

}  // namespace Ironvale::Services
