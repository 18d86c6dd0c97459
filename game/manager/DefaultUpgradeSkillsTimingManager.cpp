/*
 * Keeps two lists of running timed upgrades, the selected empire's and the mercenaries', and moves
 * them between memory and the preferences. Initialize subscribes to empire changes and loads both;
 * each change then reloads only the empire list. Callers edit the lists through the returned
 * references and must call Save themselves, before an empire change replaces the contents. Saving
 * before Initialize would write empty lists over the stored ones.
 */
#include "game/manager/DefaultUpgradeSkillsTimingManager.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/manager/StoredRecord.h"
#include "host/json/Json.h"
#include "host/prefs/Preferences.h"

namespace Ironvale::Manager {

// The subscribed lambda captures this, so it must be removed before the object is gone.
DefaultUpgradeSkillsTimingManager::~DefaultUpgradeSkillsTimingManager() { Destroy(); }

std::string_view DefaultUpgradeSkillsTimingManager::KeyOf(std::string_view empire) {
    if (empire == ModuleEmpire::Roman) return KUpgradeInfoRoman;
    if (empire == ModuleEmpire::Viking) return KUpgradeInfoViking;
    if (empire == ModuleEmpire::Japan) return KUpgradeInfoJapan;
    if (empire == ModuleEmpire::Egypt) return KUpgradeInfoEgypt;
    if (empire == ModuleEmpire::Mongolia) return KUpgradeInfoMongolia;
    return KUpgradeInfoBasic;
}

Host::Task<bool> DefaultUpgradeSkillsTimingManager::Initialize() {
    // A negative id means not subscribed. The test keeps a repeated Initialize from subscribing
    // twice, though it does load both lists again.
    if (subscription < 0) subscription = Module::Empire().EventChanged().Subscribe([this] { LoadCurrent(); });
    LoadCurrent();
    _mercenaryUpgradeSkills = LoadList(KUpgradeInfoMercenary);
    return Host::Task<bool>::FromResult(true);
}

void DefaultUpgradeSkillsTimingManager::Destroy() {
    if (subscription < 0) return;
    Module::Empire().EventChanged().Unsubscribe(subscription);
    // Resetting the id makes a second Destroy harmless and lets a later Initialize subscribe
    // again.
    subscription = -1;
}

// Refills the same vector, so references to the list stay valid, but references and iterators to
// its elements do not.
void DefaultUpgradeSkillsTimingManager::LoadCurrent() {
    currentKey = std::string(KeyOf(Module::Empire().Value()));
    _currentUpgradeSkills = LoadList(currentKey);
}

std::vector<UpgradeTimingInfo> DefaultUpgradeSkillsTimingManager::LoadList(std::string_view key) {
    const std::string text = Host::Preferences::GetString(key, "");
    std::vector<UpgradeTimingInfo> list;
    // Blank text leaves before the parser sees it, since it would otherwise count as unreadable
    // JSON.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return list;
    const StoredRecord::Keeper keep = StoredRecord::InPreferences();
    std::vector<std::string> problems;
    StoredRecord::Read(
        "Upgrade Skills Timing Manager", key, text,
        [&](const Host::Json::OrderedJson& json) {
            if (!json.is_array()) throw std::runtime_error("expected an array of upgrades");
            // Filled apart from the result and moved over at the end, so an exception leaves the
            // returned list empty.
            std::vector<UpgradeTimingInfo> read;
            for (size_t i = 0; i < json.size(); ++i) {
                std::optional<UpgradeTimingInfo> info;
                // The inner try confines a bad entry to itself; without it one failure would lose
                // the whole list.
                try {
                    info = UpgradeTimingInfo::FromJson(json[i]);
                } catch (const std::exception& error) {
                    problems.push_back(fmt::format("upgrade {} does not read ({}): dropped", i, error.what()));
                    continue;
                }
                if (!IsUpgradable(info->entityType) || info->skillIndex < 0 || info->skillIndex > 3) {
                    problems.push_back(fmt::format("upgrade {} names no skill of a unit: dropped", i));
                    continue;
                }
                // The first entry for a unit and skill wins. Of Archer 1, Archer 1 and Archer 2,
                // the second is dropped and reported as upgrade 1, since positions count from 0.
                const bool twice = std::any_of(read.begin(), read.end(), [&](const UpgradeTimingInfo& other) {
                    return other.entityType == info->entityType && other.skillIndex == info->skillIndex;
                });
                if (twice) {
                    problems.push_back(fmt::format("upgrade {} repeats a running skill: dropped", i));
                    continue;
                }
                read.push_back(*info);
            }
            list = std::move(read);
        },
        keep);
    StoredRecord::ReportNormalised("Upgrade Skills Timing Manager", key, text, problems, keep);
    return list;
}

// A new unit type with skills must be added here, or its running upgrades are dropped at the next
// load.
bool DefaultUpgradeSkillsTimingManager::IsUpgradable(Engine::Entities::EntityType type) {
    using E = Engine::Entities::EntityType;
    switch (type) {
        case E::Statue: case E::Miner: case E::Sword: case E::Archer: case E::Spear: case E::Wizard:
        case E::Giant: case E::Catapult: case E::Minotaur: case E::Troll: case E::Werewolf:
            return true;
        default:
            return false;
    }
}

void DefaultUpgradeSkillsTimingManager::SaveList(std::string_view key, const std::vector<UpgradeTimingInfo>& list) {
    // Made an array explicitly so that an empty list is stored as [], which LoadList accepts; a
    // default JSON value would be null and be rejected there.
    Host::Json::OrderedJson json = Host::Json::OrderedJson::array();
    for (const auto& info : list) json.push_back(info.ToJson());
    Host::Preferences::SetString(key, Host::Json::Dump(json));
}

void DefaultUpgradeSkillsTimingManager::Save() {
    SaveList(currentKey, _currentUpgradeSkills);
    SaveList(KUpgradeInfoMercenary, _mercenaryUpgradeSkills);
    // SaveList only sets the values, so this one call follows both lists.
    Host::Preferences::Save();
}

}  // namespace Ironvale::Manager
