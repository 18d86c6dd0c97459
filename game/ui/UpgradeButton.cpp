#include "game/ui/UpgradeButton.h"

#include "engine/strategy/skill/ISkillManager.h"
#include "engine/strategy/skill/SkillConfig.h"
#include "game/Module.h"
#include "game/ModuleUser.h"
#include "game/dialog/DialogUpgrade.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/manager/UpgradeManager.h"
#include "game/ui/EntityUpgrade.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(UpgradeButton, "UpgradeButton");

void UpgradeButton::Reflect(Host::Fields<UpgradeButton>& f) {
    f.Field("reminderIcon", &UpgradeButton::reminderIcon).Field("entities", &UpgradeButton::entities);
}

void UpgradeButton::Start() {
    upgradeManager = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::UpgradeManager>();
    storeManager = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::StoreManager>();
    Host::Ref<UpgradeButton> self(this);
    subscription = Ironvale::Module::User().EventCoinChanged().Subscribe(self, [self](int32_t, int32_t) {
        if (self) self->Refresh();
    });
    Refresh();
}

void UpgradeButton::OnDestroy() {
    if (subscription >= 0) Ironvale::Module::User().EventCoinChanged().Unsubscribe(subscription);
    subscription = -1;
}

void UpgradeButton::SetSkills(std::shared_ptr<const Engine::Strategy::Skill::ISkillManager> skills) {
    skillManager = std::move(skills);
    Refresh();
}

int UpgradeButton::Coin() const { return storeManager ? storeManager->Coins() : 0; }

bool UpgradeButton::CanUpgrade() const {
    if (!skillManager || !upgradeManager) return false;
    const int coins = Coin();
    const auto& levels = upgradeManager->GetSkills();
    for (const auto& ref : entities) {
        const Engine::UI::EntityUpgrade* row = ref.Get();
        if (!row || !row->gameObject()->activeInHierarchy()) continue;
        const Engine::Strategy::Skill::EntitySkill* skills = skillManager->GetEntitySkill(row->EntityType());
        if (!skills) continue;
        auto it = levels.find(row->EntityType());
        for (int32_t i = 0; i < static_cast<int32_t>(skills->Skills().size()); ++i) {
            const int32_t level =
                it != levels.end() && i < static_cast<int32_t>(it->second.size()) ? it->second[static_cast<size_t>(i)] : 0;
            if (level >= skills->Skills()[static_cast<size_t>(i)].max) continue;
            const int32_t cost = Ironvale::Dialog::DialogUpgrade::GetUpgradeCost(*skillManager, *upgradeManager,
                                                                                row->EntityType(), i);
            if (coins >= cost) return true;
        }
    }
    return false;
}

void UpgradeButton::Refresh() {
    if (auto* icon = reminderIcon.Get()) icon->gameObject()->SetActive(CanUpgrade());
}
