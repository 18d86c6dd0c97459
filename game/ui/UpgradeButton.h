#pragma once

#include <memory>
#include <vector>

#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/ui/Image.h"

namespace Engine::Strategy::Skill {
class ISkillManager;
}
namespace Engine::UI {
class EntityUpgrade;
}
namespace Ironvale::Manager {
class StoreManager;
class UpgradeManager;
}  // namespace Ironvale::Manager

/// A menu button that can tell whether some upgrade is affordable now: an active row of
/// `entities` with a skill whose next level the coins pay for and that is below its maximum. Its
/// reminder icon follows that answer whenever the coins change. Main thread only.
class UpgradeButton : public Host::Component {
public:
    static void Reflect(Host::Fields<UpgradeButton>& f);

    /// False until a skill manager is given.
    bool CanUpgrade() const;
    int Coin() const;
    /// The tables the answer is read from (the preload service's, through a skill manager).
    void SetSkills(std::shared_ptr<const Engine::Strategy::Skill::ISkillManager> skills);

    // Set in the template.
    Host::Ref<Host::UI::Image> reminderIcon;
    std::vector<Host::Ref<Engine::UI::EntityUpgrade>> entities;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Refresh();

    std::shared_ptr<const Engine::Strategy::Skill::ISkillManager> skillManager;
    std::shared_ptr<Ironvale::Manager::UpgradeManager> upgradeManager;
    std::shared_ptr<Ironvale::Manager::StoreManager> storeManager;
    int subscription = -1;
};
