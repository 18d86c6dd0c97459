/*
 * Keeps the skill levels of each unit type in memory for all six empires and chooses the record by
 * the selected empire on each access, so a switch needs no reload. Initialize reads the records
 * once; it must come before UpgradeSkill, which writes the chosen record back whole and would
 * otherwise replace stored levels with an almost empty list. Mercenary levels take a separate
 * path: they are read anew from their own record and never written here.
 */
#include "game/manager/DefaultUpgradeManager.h"

#include <cctype>
#include <cstdint>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/manager/StoredRecord.h"
#include "host/core/Log.h"

namespace Ironvale::Manager {
namespace {

// Length of each level list. The messages below say "four" and "0 to 3" in plain text, so they
// must change along with it.
constexpr size_t kSkillCount = 4;

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The value-initialised EntityType only selects which name table to fetch; its value is not
// compared. The first matching name wins.
std::optional<Engine::Entities::EntityType> TypeNamed(std::string_view name) {
    for (const auto& [text, value] : Engine::Entities::JsonEnumNames(Engine::Entities::EntityType{}))
        if (SameName(text, name)) return value;
    return std::nullopt;
}

// Shortens text for log messages only, counting bytes: a key of 100 bytes shows 60 and three dots.
// Lookups use the full key.
std::string Cut(std::string text) {
    constexpr size_t kShown = 60;
    if (text.size() > kShown) text = text.substr(0, kShown) + "...";
    return text;
}

}  // namespace

DefaultUpgradeManager::DefaultUpgradeManager(std::shared_ptr<DataManager> dataManager)
    : dataManager(std::move(dataManager)) {}

Host::Task<bool> DefaultUpgradeManager::Initialize() {
    if (!initializationTask.IsValid()) initializationTask = Load();
    return initializationTask;
}

Host::Task<bool> DefaultUpgradeManager::Load() {
    const StoredRecord::Keeper keep = StoredRecord::In(*dataManager);
    for (int slot = 0; slot < SlotCount; ++slot) {
        const std::string_view key = kKeys[slot];
        const std::string text = dataManager->GetString(key, "{}");
        // Declared inside the loop so that each record reports only its own changes.
        std::vector<std::string> problems;
        records[slot] = Data{};
        StoredRecord::Read(
            "Upgrade Manager", key, text,
            [&](const Host::Json::OrderedJson& json) {
                if (!json.is_object()) throw std::runtime_error("expected an object");
                // Levels are gathered here and moved into the record at the end, so an exception
                // on the way leaves the slot with the empty Data set above. An object without
                // "SkillList" simply gives no levels.
                SkillLevels levels;
                for (auto it = json.begin(); it != json.end(); ++it)
                    if (SameName(it.key(), "SkillList")) levels = NormaliseSkills(it.value(), &problems);
                records[slot].SkillList = std::move(levels);
            },
            keep);
        StoredRecord::ReportNormalised("Upgrade Manager", key, text, problems, keep);
    }
    ReadMercenarySkills();
    co_return true;
}

// Expects the bare map, without the "SkillList" wrapper of the empire records. The empty string
// needs its own exit because it is not valid JSON.
SkillLevels DefaultUpgradeManager::ParseSkills(const std::string& text) {
    SkillLevels levels;
    if (text.empty() || text == "{}") return levels;
    return NormaliseSkills(Host::Json::Parse(text), nullptr);
}

SkillLevels DefaultUpgradeManager::NormaliseSkills(const Host::Json::OrderedJson& map, std::vector<std::string>* problems) {
    if (!map.is_object()) throw std::runtime_error("expected an object of level lists");
    auto problem = [&](std::string text) {
        if (problems) problems->push_back(std::move(text));
    };
    SkillLevels levels;
    // A list [2, -1, 5] becomes [2, 0, 5, 0] with two problems noted, one for the negative level
    // and one for the missing fourth. Two keys that differ only in letter case name the same type,
    // and the later list replaces the earlier.
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::string name = Cut(it.key());
        const auto type = TypeNamed(it.key());
        if (!type) {
            problem(fmt::format("\"{}\" is no unit type: dropped", name));
            continue;
        }
        if (!it.value().is_array()) {
            problem(fmt::format("\"{}\" is no list of levels: dropped", name));
            continue;
        }
        std::vector<int32_t> list;
        for (const auto& level : it.value()) {
            // Tested before a level is added, so a list of exactly four passes without a problem
            // and the fifth entry ends the loop.
            if (list.size() == kSkillCount) {
                problem(fmt::format("\"{}\" has more than four levels: the rest dropped", name));
                break;
            }
            // The upper bound keeps the cast to int32_t from changing the value: 3000000000 fails
            // it and reads as 0, as does a fraction such as 2.5.
            if (level.is_number_integer() && level.get<int64_t>() >= 0 && level.get<int64_t>() <= INT32_MAX) {
                list.push_back(static_cast<int32_t>(level.get<int64_t>()));
            } else {
                problem(fmt::format("\"{}\" level {} is no whole number of at least 0: read as 0", name, list.size()));
                list.push_back(0);
            }
        }
        if (list.size() < kSkillCount) {
            problem(fmt::format("\"{}\" has {} levels: the missing ones read 0", name, list.size()));
            list.resize(kSkillCount, 0);
        }
        levels[*type] = std::move(list);
    }
    return levels;
}

void DefaultUpgradeManager::ReadMercenarySkills() {
    const std::string text = dataManager->GetString(k_MercenaryUpgradeManager, "");
    try {
        mercenarySkillsList = ParseSkills(text);
    } catch (const std::exception& error) {
        // The mercenary store owns this record and keeps the unreadable text; only read here.
        Host::Log::Errorf("[Upgrade Manager] The stored record \"{}\" is unreadable ({}); no mercenary levels",
                          k_MercenaryUpgradeManager, Host::Json::Excerpt(error.what()));
        // Without this the levels of an earlier successful read would remain and be returned as
        // current.
        mercenarySkillsList.clear();
    }
}

// An empty identifier means the basic army and is not logged, unlike an unknown one.
DefaultUpgradeManager::Slot DefaultUpgradeManager::Current() {
    const std::string empire = Module::Empire().Value();
    if (empire == ModuleEmpire::Egypt) return Egypt;
    if (empire == ModuleEmpire::Basic || empire.empty()) return Base;
    if (empire == ModuleEmpire::Viking) return Viking;
    if (empire == ModuleEmpire::Japan) return Japan;
    if (empire == ModuleEmpire::Mongolia) return Mongolia;
    if (empire == ModuleEmpire::Roman) return Roman;
    Host::Log::Errorf("[Upgrade Manager] Unknown empire \"{}\"; using the basic army's levels",
                      Host::Json::Excerpt(empire));
    return Base;
}

// Returns the live list, so later upgrades for that empire show through the reference. After an
// empire switch it still refers to the old empire; call again to get the new one.
const SkillLevels& DefaultUpgradeManager::GetSkills() { return records[Current()].SkillList; }

// Each call refills the same member, so a reference from an earlier call sees the new contents,
// and iterators into it must not be kept.
const SkillLevels& DefaultUpgradeManager::GetMercenarySkills() {
    ReadMercenarySkills();
    return mercenarySkillsList;
}

void DefaultUpgradeManager::UpgradeSkill(Engine::Entities::EntityType entityType, int32_t index) {
    // Checked before the map is touched, because operator[] below would insert an entry for the
    // type even when the index is refused.
    if (index < 0 || static_cast<size_t>(index) >= kSkillCount)
        throw std::out_of_range(fmt::format("Skill index {} is outside 0 to 3", index));
    // Taken once so that the record changed and the key written belong to the same empire.
    const Slot slot = Current();
    std::vector<int32_t>& levels = records[slot].SkillList[entityType];
    // A type without levels starts as an empty list. Its first upgrade, at index 2, gives [0, 0,
    // 1, 0].
    if (levels.size() < kSkillCount) levels.resize(kSkillCount, 0);
    ++levels[static_cast<size_t>(index)];
    dataManager->SetString(kKeys[slot], StoredRecord::Write(records[slot]));
}

// Sums the selected empire's levels, without the mercenaries': [2, 0, 5, 0] gives 7, and a type
// with no entry gives 0.
int32_t DefaultUpgradeManager::GetTotalSkill(Engine::Entities::EntityType entityType) {
    const SkillLevels& skills = GetSkills();
    auto it = skills.find(entityType);
    if (it == skills.end()) return 0;
    return std::accumulate(it->second.begin(), it->second.end(), 0);
}

}  // namespace Ironvale::Manager
