#pragma once

#include <string>

namespace Ironvale::UI {

/// The menu's icons, drawn as vector shapes like the built-in ones: a booster icon per booster
/// ("Icons/Booster/MinerHarder" ... "Icons/Booster/Training") and an emblem per empire
/// ("Icons/Empire/base" ... "Icons/Empire/mongolia"). Registered with the sprites on first use and
/// again after the sprite table was cleared.
void RegisterMenuArt();

/// The sprite path of an empire's emblem.
std::string EmpireEmblem(const std::string& empire);

}  // namespace Ironvale::UI
