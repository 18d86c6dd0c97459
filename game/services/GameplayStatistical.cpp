/*
 * Counts the units spawned in one battle by the pair of type and origin, then reports the totals
 * to analytics when the battle is over. The constructor publishes the object through a static
 * pointer, OnSpawn fills the list, and OnGameOver sends it and drops the pointer. The list itself
 * is not emptied by that, so Values() can still be read afterwards.
 */
#include "game/services/GameplayStatistical.h"

#include "game/manager/AnalyticsController.h"
#include "host/core/Log.h"

namespace Ironvale::Services {

using Engine::Entities::EntityType;

GameplayStatistical::GameplayStatistical() { instance_ = this; }

GameplayStatistical::~GameplayStatistical() {
    // The check keeps the end of an older object from clearing the pointer of a newer one that has
    // since replaced it.
    if (instance_ == this) instance_ = nullptr;
}

std::string GameplayStatistical::EntityName(EntityType entity) {
    switch (entity) {
        case EntityType::Miner: return "miner";
        case EntityType::Sword: return "sword";
        case EntityType::Archer: return "archer";
        case EntityType::Spear: return "spear";
        case EntityType::Wizard: return "wizard";
        case EntityType::Giant: return "giant";
        case EntityType::ArcherTower: return "archer_tower";
        case EntityType::Minion: return "minion";
        case EntityType::Boss: return "boss";
        case EntityType::Healer: return "healer";
        case EntityType::Catapult: return "catapult";
        case EntityType::Minotaur: return "minotaur";
        case EntityType::Troll: return "troll";
        case EntityType::Werewolf: return "werewolf";
        default: break;
    }
    Host::Log::Errorf("[GameplayStatistical] no analytics name for the unit type {}", static_cast<int32_t>(entity));
    return {};
}

void GameplayStatistical::OnSpawn(EntityType entity, const std::string& classResult) {
    // Both parts must match: two archers spawned with "class_buy_done" make one entry with the
    // value 2, while an archer with another text opens an entry of its own.
    for (GameplayStatisticalValue& value : m_Values)
        if (value.Entity == entity && value.Result == classResult) {
            ++value.Value;
            return;
        }
    m_Values.push_back({entity, classResult, 1});
}

void GameplayStatistical::OnGameOver(const std::string&, const std::string& result) {
    auto& analytics = Manager::AnalyticsController::GetInstance();
    analytics.TrackEventPlay(result);
    for (const GameplayStatisticalValue& value : m_Values)
        analytics.TrackEventClass(result, EntityName(value.Entity), value.Result, value.Value);
    Release();
}

void GameplayStatistical::Release() {
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace Ironvale::Services
