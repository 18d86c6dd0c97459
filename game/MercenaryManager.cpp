/*
 * Keeps the unlocked list in memory and writes it out whole after each addition, while the
 * selection has no copy here and is read from the preferences on each request. Both setters store
 * first and raise their events afterwards, so a handler that asks the manager sees the new state.
 */
#include "game/MercenaryManager.h"

#include <algorithm>

#include "game/manager/StoredRecord.h"
#include "host/prefs/Preferences.h"

namespace Ironvale {
namespace {

MercenaryManager* s_Instance = nullptr;

}  // namespace

MercenaryManager::MercenaryManager() {
    s_Instance = this;
    const std::string text = Host::Preferences::GetString(KeyUnlockedMercenaries, "");
    // Empty text is not valid JSON, so a first start has to leave before the reader would treat it
    // as unreadable.
    if (text.empty()) return;
    Manager::StoredRecord::Read(
        "Mercenary Manager", KeyUnlockedMercenaries, text,
        [&](const Host::Json::OrderedJson& json) {
            unlockedMercenaries = Host::Json::Bind<std::vector<std::string>>(json, KeyUnlockedMercenaries);
        },
        Manager::StoredRecord::InPreferences());
    // An id listed twice (older saves) counts once.
    std::vector<std::string> unique;
    // The first occurrence stays, which preserves the unlocking order: troll, minotaur, troll
    // becomes troll, minotaur, and the sizes 2 and 3 then trigger the report.
    for (const auto& id : unlockedMercenaries)
        if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
    if (unique.size() != unlockedMercenaries.size())
        Manager::StoredRecord::ReportNormalised("Mercenary Manager", KeyUnlockedMercenaries, text,
                                                {"an id is listed more than once: kept once"},
                                                Manager::StoredRecord::InPreferences());
    unlockedMercenaries = std::move(unique);
}

MercenaryManager::~MercenaryManager() {
    // A newer manager may have taken the slot already; destroying the older one must not clear it.
    if (s_Instance == this) s_Instance = nullptr;
}

MercenaryManager* MercenaryManager::Instance() { return s_Instance; }

std::string MercenaryManager::SelectedMercenary() const {
    return Host::Preferences::GetString(KeySelectedMercenary, "");
}

void MercenaryManager::SetSelectedMercenary(std::string_view id) {
    if (id == SelectedMercenary()) return;
    // The events take a std::string reference, so the view is copied once and the copy serves both
    // the store and the handlers.
    const std::string value(id);
    Host::Preferences::SetString(KeySelectedMercenary, value);
    eventMercenaryChanged.Invoke(value);
    eventMercenaryUnlockedUI.Invoke();
    eventMercenarySelectChange.Invoke();
}

bool MercenaryManager::IsEmpty() const { return SelectedMercenary().empty(); }

void MercenaryManager::UnlockMercenary(std::string_view id) {
    const std::string value(id);
    // Unlocked once: a second unlock changes nothing and raises nothing.
    if (std::find(unlockedMercenaries.begin(), unlockedMercenaries.end(), value) != unlockedMercenaries.end()) return;
    // The list must grow before the write below, which serialises the whole vector.
    unlockedMercenaries.push_back(value);
    Host::Preferences::SetString(KeyUnlockedMercenaries, Manager::StoredRecord::Write(unlockedMercenaries));
    eventMercenaryUnlocked.Invoke(value);
    eventMercenaryUnlockedUI.Invoke();
}

}  // namespace Ironvale
