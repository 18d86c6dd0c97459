#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/entities/EntityType.h"

namespace Ironvale::Analytics {

/// Analytics names of game objects.
class ConvertTotName {
public:
    /// The analytics name of skill `skillIndex` of a unit type ("buy_speed" for the archer's skill
    /// 1); nothing for a type or slot the name table lacks, whose events are not sent.
    static std::optional<std::string> ConvertToUpgradeName(Engine::Entities::EntityType entityType,
                                                           int32_t skillIndex);
};

}  // namespace Ironvale::Analytics
