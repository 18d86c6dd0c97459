#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/Event.h"

namespace Ironvale {

/// The unlocked mercenaries ("minotaur", "troll", "werewolf") and the selected one, straight in the
/// preferences: "unlocked-mercenaries" (a JSON array of ids in unlocking order) and
/// "selected-mercenary" (plain text; empty means none). Not a registered service: the object that
/// start-up creates is reached through Instance(). Main thread only.
class MercenaryManager {
public:
    static constexpr std::string_view KeyUnlockedMercenaries = "unlocked-mercenaries";
    static constexpr std::string_view KeySelectedMercenary = "selected-mercenary";

    /// Becomes Instance() and reads the unlocked list: absent or empty text gives an empty list, and
    /// so does text that cannot be read (logged, kept under "unlocked-mercenaries.unreadable"); an
    /// id listed twice counts once (logged, the text kept the same way).
    MercenaryManager();
    ~MercenaryManager();
    MercenaryManager(const MercenaryManager&) = delete;
    MercenaryManager& operator=(const MercenaryManager&) = delete;

    /// The newest MercenaryManager still alive, or null.
    static MercenaryManager* Instance();

    const std::vector<std::string>& UnlockedMercenaries() const { return unlockedMercenaries; }
    std::string SelectedMercenary() const;
    /// Stores a changed selection, then raises EventMercenaryChanged, EventMercenaryUnlockedUI and
    /// EventMercenarySelectChange in this order; an unchanged one does nothing.
    void SetSelectedMercenary(std::string_view id);
    /// No mercenary is selected.
    bool IsEmpty() const;
    /// Appends `id`, stores the list, then raises EventMercenaryUnlocked and
    /// EventMercenaryUnlockedUI; an id already unlocked changes nothing.
    void UnlockMercenary(std::string_view id);

    Host::Event<const std::string&>& EventMercenaryChanged() { return eventMercenaryChanged; }
    Host::Event<const std::string&>& EventMercenaryUnlocked() { return eventMercenaryUnlocked; }
    Host::Event<>& EventMercenaryUnlockedUI() { return eventMercenaryUnlockedUI; }
    Host::Event<>& EventMercenarySelectChange() { return eventMercenarySelectChange; }

private:
    std::vector<std::string> unlockedMercenaries;
    Host::Event<const std::string&> eventMercenaryChanged;
    Host::Event<const std::string&> eventMercenaryUnlocked;
    Host::Event<> eventMercenaryUnlockedUI;
    Host::Event<> eventMercenarySelectChange;
};

}  // namespace Ironvale
