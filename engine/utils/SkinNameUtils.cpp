/*
 * Builds a skin name from a unit's type, culture flags and side. GetSpecialSkinName picks the
 * prefix, testing the flags in a fixed order so that the first one set wins, and Tier supplies the
 * digit appended for swordsmen, towers and bosses. Minion names carry no digit.
 */
#include "engine/utils/SkinNameUtils.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/entities/Entity.h"

namespace Engine::Utils {

using Entities::EntityType;

// Levels 1 to 10 give 0, 11 to 20 give 1, and 31 upwards stay at 3. Level 0 also gives 0, as -1 /
// 10 truncates to zero; the lower bound matters from level -9 down.
int SkinNameUtils::Tier(int skill) { return std::clamp((skill - 1) / 10, 0, 3); }

std::optional<std::string> SkinNameUtils::GetSpecialSkinName(Components::FactionType faction,
                                                             const Entities::Entity& e, int skill) {
    bool ally = faction == Components::FactionType::Ally;
    int tier = Tier(skill);
    auto tiered = [tier](const char* prefix) { return fmt::format("{}{}", prefix, tier); };
    switch (e.Type()) {
        case EntityType::Sword:
            if (e.IsEgypt) return tiered(ally ? "egypt" : "Enemy_egypt");
            if (e.IsJapan) {
                if (ally) return tiered("japan");
                // An enemy swordsman of this culture gets no special name instead of falling
                // through to the plain "Enemy" one.
                return std::nullopt;
            }
            if (e.IsRome) return tiered(ally ? "lama" : "Enemy_lama");
            if (e.IsViking) return tiered(ally ? "viking" : "Enemy_viking");
            if (e.IsMongolia) return tiered(ally ? "mongolia" : "Enemy_mongolia");
            return tiered(ally ? "Level" : "Enemy");
        case EntityType::ArcherTower:
            // Enemy towers ignore culture: at level 25 each is "Enemy2".
            if (!ally) return tiered("Enemy");
            if (e.IsEgypt) return tiered("egypt");
            if (e.IsJapan) return tiered("japan");
            if (e.IsRome) return tiered("lama");
            if (e.IsViking) return tiered("ice");
            return tiered("Level");
        case EntityType::Minion:
            if (e.IsEgypt) return std::string(ally ? "Egypt" : "Enemy_Egypt");
            if (e.IsJapan) return std::string(ally ? "ninja" : "Minion");
            if (e.IsRome) return std::string(ally ? "lama" : "Enemy_lama");
            if (e.IsViking) return std::string(ally ? "Ice" : "Enemy_ice");
            return std::string(ally ? "Minion" : "Enemy_minion");
        case EntityType::Boss:
            return tiered(ally ? "Level" : "Enemy");
        default:
            return std::nullopt;
    }
}

}  // namespace Engine::Utils
