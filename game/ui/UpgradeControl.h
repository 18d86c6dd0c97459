#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/entities/EntityType.h"
#include "game/utils/TimeSpan.h"
#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/ui/Text.h"

struct UpgradeTimingInfo;

namespace Engine::Strategy::Skill {
class ISkillManager;
}
namespace Ironvale::Dialog {
class DialogUpgrade;
}
namespace Ironvale::Manager {
class IPreloadManager;
class IUpgradeSkillsTimingManager;
class StoreManager;
class UpgradeManager;
}  // namespace Ironvale::Manager

/// The upgrade screen's timed upgrades: a bought skill levels up when its time has come (two
/// minutes per level it reaches), at most two run at a time, and the selected skill shows its
/// remaining time and the offers to finish it early (free below level 2, a rewarded ad with ten
/// minutes or less left, else a gem per whole minute left). Schedules and cancels the reminders.
///
/// Records live in the timing service: the regular units' in the selected empire's list, the
/// mercenaries' in the mercenary list (mercenaries are shared by every empire, so their upgrades
/// complete whichever empire is selected). A skill with a running upgrade cannot be bought again,
/// a completed record leaves its list before the screen refreshes, and no level is raised past
/// the skill's maximum. Main thread only.
class UpgradeControl : public Host::Component {
public:
    using EntityType = Engine::Entities::EntityType;
    using TimeSpan = Ironvale::Utils::TimeSpan;

    static void Reflect(Host::Fields<UpgradeControl>& f);

    /// Starts a timed upgrade when the queue has room and the skill is not upgrading, then
    /// refreshes the panels; false when nothing started.
    bool OnUpgradeButtonClick(EntityType type, int32_t skillIndex);
    /// Fewer than two upgrades run (both lists together).
    bool CanStartUpgrade(EntityType type) const;
    /// A timed upgrade of this skill runs.
    bool IsUpgrading(EntityType type, int32_t skillIndex) const;
    /// Refreshes the panels for a newly selected skill.
    void OnSkillClick(EntityType type, int32_t skillIndex);
    /// Hides the countdown, the three skip offers and the queue-full notice.
    void OnClearUI();

    /// The screen's opening, once: the mercenary records of the empire's list move to the
    /// mercenary list and every record whose end has come completes without display. The screen
    /// calls it before its rows read their levels; Start calls it too.
    void Begin();
    /// Completes every record whose end has come (with the screen's display or straight in the
    /// stores) and shows the countdowns of the others.
    void CheckUpgradeCompleted(bool withAnimation);
    /// A new timed upgrade of the skill, from its current level; false when the skill is unknown.
    bool StartUpgrade(EntityType type, int32_t skillIndex);
    /// Raises the skill one level: through the screen with animation, else in the store of the type.
    void UpgradeSkill(EntityType type, int32_t skillIndex, bool withAnimation);
    /// Drops every record of the skill and saves.
    void RemoveFromQueue(EntityType type, int32_t skillIndex);
    void UpdateTimingText();
    void UpdateSkipPanel();

    /// Bound to the skip offers' buttons.
    void OnSkipFreeButtonClick();
    void OnSkipByAdsButtonClick();
    void OnSkipByGemButtonClick();

    /// Minotaur, troll and werewolf.
    static bool IsMercenary(EntityType type);
    /// "1:0:30s", "4:5s" or "9s": the span's hours, minutes and seconds, no leading zeros.
    static std::string ConvertTimeSpanToString(TimeSpan timeSpan);
    /// The store that holds a type's levels: the mercenary store for the three mercenaries (null
    /// when there is none), else `regular`.
    static Ironvale::Manager::UpgradeManager* StoreOf(EntityType type, Ironvale::Manager::UpgradeManager* regular);
    /// Raises the level in the store of the type unless the skill is unknown or already at its
    /// maximum (logged); true when it rose.
    static bool RaiseLevel(const Engine::Strategy::Skill::ISkillManager& skills,
                           Ironvale::Manager::UpgradeManager* regular, EntityType type, int32_t skillIndex);
    /// The start of the menu: completes, without display, every record whose end has come and
    /// saves when one did; the number completed.
    /// Moves mercenary records kept in the empire's list (older saves) to the mercenary list;
    /// true when one moved (the caller saves).
    static bool MoveMercenaryRecords(Ironvale::Manager::IUpgradeSkillsTimingManager& timing);
    static int CompleteDueUpgrades(Ironvale::Manager::IUpgradeSkillsTimingManager& timing,
                                   const Engine::Strategy::Skill::ISkillManager& skills,
                                   Ironvale::Manager::UpgradeManager* regular);

    const TimeSpan& TimingRemain() const { return _timingRemain; }
    int32_t GemsSkipCost() const { return _gemsSkipCost; }

    // Set in the template.
    Host::Ref<Host::UI::Text> timingText;
    Host::Ref<Host::GameObject> timingPanel;
    Host::Ref<Host::GameObject> skipByAdsPanel;
    Host::Ref<Host::GameObject> skipByGemsPanel;
    Host::Ref<Host::GameObject> skipFreePanel;
    Host::Ref<Host::GameObject> fullQueuePanel;
    Host::Ref<Host::UI::Text> gemsText;
    Host::Ref<Ironvale::Dialog::DialogUpgrade> dialogUpgrade;

protected:
    void Awake() override;
    void Start() override;

private:
    static Host::Routine EverySecond(Host::Ref<UpgradeControl> self);
    // The list that holds a type's records.
    std::vector<UpgradeTimingInfo>& ListOf(EntityType type) const;
    // The first running record of the skill, or null.
    const UpgradeTimingInfo* Find(EntityType type, int32_t skillIndex) const;
    void OnWatchRewardVideoSuccess(EntityType type, int32_t skillIndex);
    void ShowNoVideoDialog(const std::string& text);
    // Ends the selected skill's upgrade now (a skip): the level rises once and the record goes.
    void FinishSelected(EntityType type, int32_t skillIndex);

    std::shared_ptr<Ironvale::Manager::UpgradeManager> _upgradeManager;
    std::shared_ptr<Ironvale::Manager::StoreManager> _storeManager;
    std::shared_ptr<Ironvale::Manager::IPreloadManager> _preloadManager;
    std::shared_ptr<Ironvale::Manager::IUpgradeSkillsTimingManager> _upgradeSkillsTimingManager;
    std::unique_ptr<Engine::Strategy::Skill::ISkillManager> _skillManager;
    TimeSpan _timingRemain{};
    int32_t _gemsSkipCost = 0;
    bool _lockAdsButton = false;
    bool begun_ = false;
};
