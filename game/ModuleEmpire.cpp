/*
 * Answers what the player has selected and unlocked, reading Record and the preferences on each
 * call and caching nothing. Empire flags are stored per empire, whereas the soldier methods work
 * on the list of the empire selected at that moment, so a change of selection switches lists.
 */
#include "game/ModuleEmpire.h"

#include <fmt/format.h>

#include "game/Module.h"
#include "game/Record.h"
#include "host/core/Log.h"
#include "host/json/Json.h"
#include "host/prefs/Preferences.h"

namespace Ironvale {
namespace {

std::string UnlockKey(std::string_view empire) { return std::string(empire) + "-empire-unlocked"; }

}  // namespace

std::string ModuleEmpire::Value() const { return Record::SelectedEmpire(); }

void ModuleEmpire::SetValue(std::string_view empire) {
    if (empire == Record::SelectedEmpire()) return;
    Record::SetSelectedEmpire(empire);
    eventChanged.Invoke();
}

void ModuleEmpire::Initialize() {
    // Writes to Record directly, so filling in the default raises no change event.
    if (Record::SelectedEmpire().empty()) Record::SetSelectedEmpire(Basic);
}

bool ModuleEmpire::IsEmpireUnlocked(std::string_view empire) const {
    if (empire.empty() || empire == Basic) return true;
    // A missing flag reads as 0 and counts as locked.
    return Host::Preferences::GetInt(UnlockKey(empire), 0) > 0;
}

void ModuleEmpire::UnlockEmpire(std::string_view empire) {
    // Counting an empire that is already unlocked would overstate the count.
    if (!IsEmpireUnlocked(empire)) {
        ModuleUser& user = Module::User();
        user.SetUnlockedEmpireCount(user.UnlockedEmpireCount() + 1);
    }
    // Has to come after the check above, which reads this same flag; stored earlier, it would make
    // each empire look unlocked and the count would never rise.
    Host::Preferences::SetInt(UnlockKey(empire), 1);
}

bool ModuleEmpire::IsJapan() const { return Record::IsJapan(); }

std::string ModuleEmpire::UnlockedSoldierKey() const {
    return fmt::format("unlocked-soldier-{}", Record::SelectedEmpire());
}

std::string ModuleEmpire::UnlockedSoldierRaw() const { return Host::Preferences::GetString(UnlockedSoldierKey(), ""); }

std::vector<std::string> ModuleEmpire::UnlockedSoldier() const {
    const std::string raw = UnlockedSoldierRaw();
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = raw.find('&', start);
        // For the last piece `end` is npos, and npos - start is still large enough for substr to
        // take the rest. "archer&giant" yields both names, and an empty text yields one empty
        // piece.
        pieces.push_back(raw.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

bool ModuleEmpire::IsSoldierUnlocked(std::string_view soldier) const {
    // These three count as unlocked in each empire without being in its list.
    if (soldier == "statue" || soldier == "miner" || soldier == "sword") return true;
    for (const std::string& piece : UnlockedSoldier())
        if (piece == soldier) return true;
    return false;
}

void ModuleEmpire::UnlockSoldier(std::string_view soldier) {
    const std::string key = UnlockedSoldierKey();
    const std::string raw = UnlockedSoldierRaw();
    // The first entry gets no separator, since a leading "&" would split into an extra empty
    // piece.
    const std::string text = raw.empty() ? std::string(soldier) : raw + "&" + std::string(soldier);
    Host::Log::Infof("{} - {}", key, Host::Json::Excerpt(text));
    Host::Preferences::SetString(key, text);
}

}  // namespace Ironvale
