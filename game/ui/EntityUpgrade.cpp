/*
 * Turns stored skill levels into what a unit's row shows and passes its presses outward. Awake
 * reads the levels from UpgradeManager, fills the buttons and picks the skin from their sum. A
 * skill press goes through OnButtonClicked to EventClicked, a lock press through OnLockClicked to
 * the action given to Initialize. Later changes come in through SetSkill and SetSkin, and neither
 * calls the other, so a raised level needs both calls.
 */
#include "game/ui/EntityUpgrade.h"

#include <algorithm>

#include "engine/strategy/skill/ISkillManager.h"
#include "engine/strategy/skill/SkillConfig.h"
#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/dialog/DialogUpgrade.h"
#include "game/manager/AudioManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/manager/UpgradeManager.h"
#include "game/ui/SkeletonGraphic.h"
#include "game/ui/SkillUpBurst.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Selectable.h"

namespace Engine::UI {

HOST_REGISTER_COMPONENT(EntityUpgrade, "EntityUpgrade");

using ET = Engine::Entities::EntityType;

namespace {

constexpr float kRaisedY = 50;

void PlaySound(Ironvale::Manager::Audio audio) {
    if (auto service = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::AudioManager>())
        service->PlaySound(audio);
}

// Searches the enum's name table in order. A value missing from it gives "Unknown", which then
// also ends up in the skeleton path built by Awake.
const char* NameOf(ET type) {
    for (const auto& [value, name] : Host::EnumNames<ET>::values)
        if (value == type) return name;
    return "Unknown";
}

}  // namespace

void EntityUpgrade::Reflect(Host::Fields<EntityUpgrade>& f) {
    f.Field("m_Effect", &EntityUpgrade::m_Effect)
        .Field("m_EntityName", &EntityUpgrade::m_EntityName)
        .Field("m_EntityType", &EntityUpgrade::m_EntityType)
        .Field("m_Graphic", &EntityUpgrade::m_Graphic)
        .Field("m_LayoutLock", &EntityUpgrade::m_LayoutLock)
        .Field("m_RequiredLevel", &EntityUpgrade::m_RequiredLevel)
        .Field("m_Skills", &EntityUpgrade::m_Skills)
        .Field("m_SkinPrefix", &EntityUpgrade::m_SkinPrefix)
        .Field("m_SoldierDescription", &EntityUpgrade::m_SoldierDescription)
        .Field("m_SoldierTitle", &EntityUpgrade::m_SoldierTitle)
        .Field("m_UnlockRequiredSoldier", &EntityUpgrade::m_UnlockRequiredSoldier);
}

// These keys are what Initialize hands to IsSoldierUnlocked, so a changed key changes which lock
// shows.
std::string EntityUpgrade::Convert(ET type) {
    switch (type) {
        case ET::Miner: return "miner";
        case ET::Sword: return "sword";
        case ET::Archer: return "archer";
        case ET::Spear: return "spear";
        case ET::Wizard: return "wizard";
        case ET::Giant: return "giant";
        case ET::Statue: return "statue";
        case ET::Catapult: return "catapult";
        case ET::Minotaur: return "minotaur";
        case ET::Troll: return "troll";
        case ET::Werewolf: return "werewolf";
        default:
            Host::Log::Error(std::string("[EntityUpgrade] no name for the unit type ") + NameOf(type));
            return "";
    }
}

void EntityUpgrade::Awake() {
    // A path already set on the figure wins. This comes before the SetSkin at the end of Awake, so
    // the skin is applied to a figure that has its skeleton path.
    if (auto* figure = m_Graphic.Get(); figure && figure->skeletonPath().empty())
        figure->SetSkeletonPath(std::string("Skeletons/") + NameOf(m_EntityType));
    // The handlers hold a reference and test it before the call, so a press that arrives after the
    // row is gone does nothing.
    Host::Ref<EntityUpgrade> self(this);
    if (auto* lock = m_LayoutLock.Get())
        if (auto* button = lock->GetComponent<Host::UI::Button>())
            button->onClick.Subscribe(self, [self] { if (self) self->OnLockClicked(); });

    // The row's levels from the regular store (rows never show a mercenary).
    std::vector<int32_t> levels;
    if (auto store = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::UpgradeManager>()) {
        const auto& skills = store->GetSkills();
        if (auto it = skills.find(m_EntityType); it != skills.end()) levels = it->second;
    }
    // Buttons beyond the stored levels count as 0: levels 3 and 2 on four buttons show 3, 2, 0, 0,
    // total 5 and wear skin 0.
    int32_t total = 0;
    for (size_t i = 0; i < m_Skills.size(); ++i) {
        ButtonSkill* button = m_Skills[i].Get();
        if (!button) continue;
        const int32_t level = i < levels.size() ? levels[i] : 0;
        button->SetSkill(level);
        total += level;
        // A second run of Awake refreshes the levels without subscribing the skill buttons twice.
        if (!listening_)
            button->EventClicked.Subscribe(self, [self](int32_t index, const Host::Render::SpriteRef& icon) {
                if (self) self->OnButtonClicked(index, icon);
            });
    }
    listening_ = true;
    SetSkin(total);
}

void EntityUpgrade::Initialize(LockAction onLockClicked) {
    if (auto* lock = m_LayoutLock.Get()) lock->SetActive(!Ironvale::Module::Empire().IsSoldierUnlocked(EntityTypeS()));
    _onLockClicked = std::move(onLockClicked);
}

// Reads the lock object's own active flag, which Initialize sets; before that it is whatever the
// template holds. A row without a lock object counts as unlocked.
bool EntityUpgrade::IsLock() const {
    auto* lock = m_LayoutLock.Get();
    return lock && lock->activeSelf();
}

void EntityUpgrade::SetOn(bool value) { SetPositionY(value ? kRaisedY : 0); }

void EntityUpgrade::SetPositionY(float y) {
    // Only the height changes. It is an absolute local value, so SetOn(false) lands on 0 however
    // the row was raised.
    Host::Vector3 p = transform()->localPosition();
    p.y = y;
    transform()->SetLocalPosition(p);
}

void EntityUpgrade::SetEntityName(const std::string& name) {
    if (auto* t = m_EntityName.Get()) t->SetText(name);
}

// Null means either an index out of range or an empty slot, and the callers here test for it. The
// negative test must come before the cast to size_t.
ButtonSkill* EntityUpgrade::Skill(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_Skills.size())) return nullptr;
    return m_Skills[static_cast<size_t>(index)].Get();
}

// Takes the total of all levels, not one skill. Integer division truncates toward zero, so 0 gives
// -1/10 = 0; 10 gives 0, 11 gives 1, 31 gives 3, and 45 gives 4, clamped to 3.
void EntityUpgrade::SetSkin(int32_t skill) {
    // Totals 0 to 10 wear the first skin, then one more per ten, at most the fourth.
    const int32_t index = std::clamp((skill - 1) / 10, 0, 3);
    const std::string name = m_SkinPrefix + std::to_string(index);
    // An empty skinName marks the first skin, set while the row is built, which stays silent.
    // Setting the same skin again is silent too.
    if (!skinName.empty() && skinName != name) PlaySound(Ironvale::Manager::Audio::ChangeSkin);
    skinName = name;
    if (auto* figure = m_Graphic.Get()) figure->SetSkin(name);
}

// An index without a button returns before the burst, so no effect plays for a level that cannot
// be shown.
void EntityUpgrade::SetSkill(int32_t index, int32_t value) {
    ButtonSkill* button = Skill(index);
    if (!button) return;
    PlaySkillUpParticle();
    button->SetSkill(value);
}

void EntityUpgrade::PlaySkillUpParticle() {
    if (auto* effect = m_Effect.Get()) {
        effect->Stop();
        effect->Play();
    }
}

// Adds a highlight and leaves the earlier ones lit; ClearAllHighlight removes them.
void EntityUpgrade::OnGotFocus(int32_t index) { SetHighlightOn(index); }

void EntityUpgrade::SetHighlightOn(int32_t index) {
    if (ButtonSkill* button = Skill(index)) button->SetHighlight(true);
}

void EntityUpgrade::ClearAllHighlight() {
    for (auto& button : m_Skills)
        if (button) button->SetHighlight(false);
}

// Looks levels up by each button's own Index(), not by its slot in m_Skills. With 500 coins, a
// cost of 300 and level 4 of 5 the dot shows; at level 5 it does not. Without a store the coins
// count as 0.
void EntityUpgrade::UpdateAllRedDot(const Strategy::Skill::ISkillManager& skillManager,
                                    Ironvale::Manager::UpgradeManager& upgradeManager) {
    auto store = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::StoreManager>();
    const int32_t coins = store ? store->Coins() : 0;
    const Strategy::Skill::EntitySkill* skills = skillManager.GetEntitySkill(m_EntityType);
    const auto& levels = upgradeManager.GetSkills();
    auto it = levels.find(m_EntityType);
    for (auto& ref : m_Skills) {
        ButtonSkill* button = ref.Get();
        if (!button) continue;
        const int32_t i = button->Index();
        const bool known = skills && i >= 0 && i < static_cast<int32_t>(skills->Skills().size());
        const int32_t level =
            it != levels.end() && i >= 0 && i < static_cast<int32_t>(it->second.size()) ? it->second[static_cast<size_t>(i)] : 0;
        // The known test must stay first: it proves that the skill list exists and that i lies
        // inside it.
        const bool belowMax = known && level < skills->Skills()[static_cast<size_t>(i)].max;
        const int32_t cost = Ironvale::Dialog::DialogUpgrade::GetUpgradeCost(skillManager, upgradeManager, m_EntityType, i);
        button->ShowRedDot(known && coins >= cost && belowMax);
    }
}

void EntityUpgrade::ShowUpgrading(int32_t skillIndex, bool shown) {
    if (ButtonSkill* button = Skill(skillIndex)) button->ShowUpgradingIcon(shown);
}

void EntityUpgrade::StartCountDown(int32_t skillIndex, TimeSpan timeSpan) {
    if (ButtonSkill* button = Skill(skillIndex)) button->StartCountDown(timeSpan);
}

void EntityUpgrade::OnLockClicked() {
    if (_onLockClicked) _onLockClicked(this);
}

void EntityUpgrade::OnButtonClicked(int32_t index, const Host::Render::SpriteRef& icon) {
    PlaySound(Ironvale::Manager::Audio::Tap);
    EventClicked.Invoke(m_EntityType, index, icon);
}

}  // namespace Engine::UI
