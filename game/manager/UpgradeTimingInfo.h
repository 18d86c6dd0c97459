#pragma once

#include <cstdint>
#include <string>

#include "engine/entities/EntityType.h"
#include "game/manager/StoredTime.h"
#include "host/json/Json.h"

/// One running timed skill upgrade. Stored as a JSON object with the members entityType (number),
/// skillIndex, currentLevel, startTime and endTime (ISO 8601 local time with offset) and
/// upgradeTime (hours).
struct UpgradeTimingInfo {
    using Ticks = Ironvale::Manager::StoredTime::Ticks;

    /// A new upgrade starting now and ending `upgradeTime` hours later (to the millisecond).
    UpgradeTimingInfo(Engine::Entities::EntityType entityType, int32_t skillIndex, int32_t currentLevel,
                      float upgradeTime);
    /// A stored upgrade, with its own start and end.
    UpgradeTimingInfo(Engine::Entities::EntityType entityType, int32_t skillIndex, int32_t currentLevel,
                      Ticks startTime, Ticks endTime, float upgradeTime);

    /// The end is not after now.
    bool IsCompleted() const;

    /// Reads one stored object; throws when a member is of the wrong kind or a time does not read.
    static UpgradeTimingInfo FromJson(const Host::Json::OrderedJson& json);
    Host::Json::OrderedJson ToJson() const;

    Engine::Entities::EntityType entityType;
    int32_t skillIndex;
    /// The skill's level when the upgrade started.
    int32_t currentLevel;
    Ticks startTime;
    Ticks endTime;
    /// Duration in hours.
    float upgradeTime;
};
