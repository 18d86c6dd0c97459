#pragma once

#include <optional>
#include <string>

#include "engine/components/FactionComponent.h"

namespace Engine::Entities {
class Entity;
}

namespace Engine::Utils {

/// The skins that follow their own naming (swordsmen, archer towers, minions, bosses).
struct SkinNameUtils {
    /// The special skin for the unit at upgrade level `skill`, or nothing for other types.
    static std::optional<std::string> GetSpecialSkinName(Components::FactionType faction,
                                                         const Entities::Entity& entity, int skill);
    /// (skill - 1) / 10 truncated, from 0 to 3.
    static int Tier(int skill);
};

}  // namespace Engine::Utils
