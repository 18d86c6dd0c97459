#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/Event.h"

namespace Ironvale {

/// The player's empire and what is unlocked in it. Reached as Module::Empire(); main thread only.
///
/// Stored straight in the preferences: "<empire>-empire-unlocked" (1 when unlocked) and
/// "unlocked-soldier-<empire>" (unit identifiers joined by "&").
class ModuleEmpire {
public:
    static constexpr std::string_view Basic = "base";
    static constexpr std::string_view Roman = "roman";
    static constexpr std::string_view Viking = "viking";
    static constexpr std::string_view Japan = "japan";
    static constexpr std::string_view Egypt = "egypt";
    static constexpr std::string_view Mongolia = "mongolia";

    /// Raised when Value changes, also during a trial (when nothing is stored).
    Host::Event<>& EventChanged() { return eventChanged; }

    /// Record::SelectedEmpire().
    std::string Value() const;
    void SetValue(std::string_view empire);

    /// Makes an empty selection "base"; called once at start-up.
    void Initialize();

    /// True for "" and "base"; else whether the empire's unlock flag is stored.
    bool IsEmpireUnlocked(std::string_view empire) const;
    /// Stores the empire's unlock flag and, when it was locked, counts it in the user record.
    void UnlockEmpire(std::string_view empire);

    bool IsJapan() const;

    /// "unlocked-soldier-<selected empire>".
    std::string UnlockedSoldierKey() const;
    std::string UnlockedSoldierRaw() const;
    /// The raw text split at "&", empty pieces kept.
    std::vector<std::string> UnlockedSoldier() const;
    /// True for "statue", "miner" and "sword"; else whether one piece equals `soldier`.
    bool IsSoldierUnlocked(std::string_view soldier) const;
    /// Appends `soldier` to the selected empire's list (a second unlock appends it again).
    void UnlockSoldier(std::string_view soldier);

private:
    Host::Event<> eventChanged;
};

}  // namespace Ironvale
