/*
 * Shows the selected mercenary and its skill buttons on the upgrade screen. UpdateUI chooses
 * between locked, empty and filled looks and sets entityType, which the click and red dot code
 * depend on; Unknown there means that no mercenary is shown. Levels come from
 * MercenaryUpgradeManager, and a change of mercenary redraws everything through the manager's
 * event. Clicks go outwards, the panel's own through the Init callback and a skill's through
 * EventClicked, so the owner decides on the upgrade and reports back through calls such as
 * SetSkill.
 */
#include "game/ui/UIUpgradeMercenary.h"

#include <fmt/format.h>

#include "engine/strategy/skill/ISkillManager.h"
#include "engine/strategy/skill/SkillConfig.h"
#include "game/MercenaryManager.h"
#include "game/MercenaryUpgradeManager.h"
#include "game/dialog/DialogUpgrade.h"
#include "game/manager/AudioManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/ui/SkillUpBurst.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Selectable.h"

namespace Ironvale {

HOST_REGISTER_COMPONENT(UIUpgradeMercenary, "UIUpgradeMercenary");

using ET = Engine::Entities::EntityType;

namespace {

void SetActive(const Host::Ref<Host::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

const char* NameOf(ET type) {
    for (const auto& [value, name] : Host::EnumNames<ET>::values)
        if (value == type) return name;
    return "Unknown";
}

// "Minotaur=[1,0,2,0], Werewolf=[0,0,1,0]".
std::string Joined(const Manager::SkillLevels& levels) {
    std::string out;
    for (const auto& [type, list] : levels) {
        if (!out.empty()) out += ", ";
        out += fmt::format("{}=[{}]", NameOf(type), fmt::join(list, ","));
    }
    return out;
}

}  // namespace

void UIUpgradeMercenary::Reflect(Host::Fields<UIUpgradeMercenary>& f) {
    f.Field("m_Default", &UIUpgradeMercenary::m_Default)
        .Field("m_Empty", &UIUpgradeMercenary::m_Empty)
        .Field("m_lock", &UIUpgradeMercenary::m_lock)
        .Field("m_Effect", &UIUpgradeMercenary::m_Effect)
        .Field("m_Graphic", &UIUpgradeMercenary::m_Graphic)
        .Field("m_Skills", &UIUpgradeMercenary::m_Skills);
}

// Ids match exactly, in lower case. An unknown one is logged, cut to 100 characters, and gives
// Unknown, which turns off skill clicks and red dots.
ET UIUpgradeMercenary::Convert(const std::string& id) {
    if (id == "minotaur") return ET::Minotaur;
    if (id == "troll") return ET::Troll;
    if (id == "werewolf") return ET::Werewolf;
    Host::Log::Error("[UIUpgradeMercenary] no mercenary \"" + id.substr(0, 100) + "\"");
    return ET::Unknown;
}

void UIUpgradeMercenary::Awake() {
    m_Manager = MercenaryManager::Instance();
    Host::Ref<UIUpgradeMercenary> self(this);
    if (auto* button = gameObject()->GetComponent<Host::UI::Button>())
        button->onClick.Subscribe(self, [self] { if (self) self->OnClicked(); });
    if (m_Manager)
        subscription_ = m_Manager->EventMercenaryChanged().Subscribe(
            self, [self](const std::string& id) { if (self) self->OnMercenaryChanged(id); });
    UpdateUI();
}

void UIUpgradeMercenary::OnDestroy() {
    // The saved pointer is used only while it is still the live instance. If the manager was
    // destroyed or replaced, the subscription number means nothing to the new one.
    if (m_Manager && MercenaryManager::Instance() == m_Manager && subscription_ >= 0)
        m_Manager->EventMercenaryChanged().Unsubscribe(subscription_);
    subscription_ = -1;
}

void UIUpgradeMercenary::Init(std::function<void(UIUpgradeMercenary*)> onClicked) { _onClicked = std::move(onClicked); }

void UIUpgradeMercenary::OnClicked() {
    if (_onClicked) _onClicked(this);
}

// A missing manager counts as empty, so UpdateUI can use the instance without a null check once
// this has returned false.
bool UIUpgradeMercenary::IsEmpty() const {
    MercenaryManager* manager = MercenaryManager::Instance();
    return !manager || manager->IsEmpty();
}

void UIUpgradeMercenary::OnMercenaryChanged(const std::string&) { UpdateUI(); }

void UIUpgradeMercenary::UpdateUI() {
    auto levels = Manager::PendingServices::TryResolve<Manager::LevelStoreManager>();
    // Without a level store the last level counts as 0.
    const int32_t lastLevel = levels ? levels->GetLastLevel() : 0;
    if (lastLevel < kRequiredLevel) {
        SetActive(m_Default, false);
        SetActive(m_Empty, false);
        SetActive(m_lock, true);
        // Reset along with the look, so that skills of a mercenary shown earlier can't be clicked
        // or given red dots.
        entityType = ET::Unknown;
        return;
    }
    SetActive(m_lock, false);
    if (IsEmpty()) {
        SetActive(m_Default, false);
        SetActive(m_Empty, true);
        entityType = ET::Unknown;
        return;
    }
    const std::string id = MercenaryManager::Instance()->SelectedMercenary();
    entityType = Convert(id);
    // Each picture is matched by its object's name, which has to equal the mercenary id exactly;
    // the others are hidden.
    for (auto& picture : m_Graphic)
        if (auto* object = picture.Get()) object->SetActive(object->name() == id);
    SetActive(m_Default, true);
    SetActive(m_Empty, false);
    UpdateUISkill();
}

void UIUpgradeMercenary::UpdateUISkill() {
    MercenaryUpgradeManager* store = MercenaryUpgradeManager::Instance();
    // Stands in when there is no store, so the lookup below finds nothing and the buttons show
    // level 0.
    const Manager::SkillLevels empty;
    const Manager::SkillLevels& levels = store ? store->GetSkills() : empty;
    Host::Log::Debug("========" + Joined(levels));
    auto it = levels.find(entityType);
    for (size_t i = 0; i < m_Skills.size(); ++i) {
        Engine::UI::ButtonSkill* button = m_Skills[i].Get();
        if (!button) continue;
        // Skills without a stored level show 0: stored levels [1,2] on four buttons give 1, 2, 0,
        // 0.
        button->SetSkill(it != levels.end() && i < it->second.size() ? it->second[i] : 0);
    }
    // This method runs again on each change of mercenary, but the buttons are subscribed only
    // once. Without the flag one click would be reported several times.
    if (listening_) return;
    listening_ = true;
    Host::Ref<UIUpgradeMercenary> self(this);
    for (auto& ref : m_Skills)
        if (auto* button = ref.Get())
            button->EventClicked.Subscribe(self, [self](int32_t index, const Host::Render::SpriteRef& icon) {
                if (self) self->OnSkillClicked(index, icon);
            });
}

void UIUpgradeMercenary::OnSkillClicked(int32_t index, const Host::Render::SpriteRef& icon) {
    Host::Log::Debug(fmt::format("{} - {}", index, icon.path()));
    if (auto audio = Manager::PendingServices::TryResolve<Manager::AudioManager>()) audio->PlaySound(Manager::Audio::Tap);
    // The tap is heard even when there is no mercenary to upgrade; only the event is held back.
    if (entityType == ET::Unknown) return;
    EventClicked.Invoke(entityType, index, icon);
}

// Marks the skills that can be upgraded right now. It reads coins and levels at the time of the
// call and doesn't subscribe to either, so it has to be called again after they change.
void UIUpgradeMercenary::UpdateAllRedDot(const Engine::Strategy::Skill::ISkillManager& skillManager) {
    if (entityType == ET::Unknown) return;
    MercenaryUpgradeManager* store = MercenaryUpgradeManager::Instance();
    if (!store) return;
    auto wallet = Manager::PendingServices::TryResolve<Manager::StoreManager>();
    const int32_t coins = wallet ? wallet->Coins() : 0;
    const auto& levels = store->GetSkills();
    Host::Log::Debug("--------" + Joined(levels));
    const Engine::Strategy::Skill::EntitySkill* skills = skillManager.GetEntitySkill(entityType);
    auto it = levels.find(entityType);
    for (auto& ref : m_Skills) {
        Engine::UI::ButtonSkill* button = ref.Get();
        if (!button) continue;
        // Levels and limits are looked up by the button's own index, while UpdateUISkill and Skill
        // go by position in m_Skills. The two have to agree for dot and level to describe the same
        // skill.
        const int32_t i = button->Index();
        const bool known = skills && i >= 0 && i < static_cast<int32_t>(skills->Skills().size());
        const int32_t level = it != levels.end() && i >= 0 && i < static_cast<int32_t>(it->second.size())
                                  ? it->second[static_cast<size_t>(i)]
                                  : 0;
        // The known check comes first, as it keeps the index inside the skill list.
        const bool belowMax = known && level < skills->Skills()[static_cast<size_t>(i)].max;
        const int32_t cost = Dialog::DialogUpgrade::GetUpgradeCost(skillManager, *store, entityType, i);
        // A dot needs both room to grow and enough coins: at level 2 of 5 with a cost of 300, 300
        // coins show it and 299 don't; at level 5 no amount does.
        button->ShowRedDot(belowMax && coins >= cost);
    }
}

// Gives null for an index outside the list or an unset button, and the methods below then do
// nothing.
Engine::UI::ButtonSkill* UIUpgradeMercenary::Skill(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_Skills.size())) return nullptr;
    return m_Skills[static_cast<size_t>(index)].Get();
}

void UIUpgradeMercenary::ClearAllHighlight() {
    for (auto& button : m_Skills)
        if (button) button->SetHighlight(false);
}

// Adds a highlight without removing another, so a caller moving the selection uses
// ClearAllHighlight first.
void UIUpgradeMercenary::SetHighlightOn(int32_t index) {
    if (auto* button = Skill(index)) button->SetHighlight(true);
}

void UIUpgradeMercenary::OnGotFocus(int32_t index) { SetHighlightOn(index); }

// Changes only what is shown: the burst plays and the button gets the new level, but the store
// isn't written.
void UIUpgradeMercenary::SetSkill(int32_t index, int32_t value) {
    auto* button = Skill(index);
    if (!button) return;
    PlaySkillUpParticle();
    button->SetSkill(value);
}

void UIUpgradeMercenary::SetSkin(int32_t) { Host::Log::Warning("[UIUpgradeMercenary] SetSkin: not implemented"); }

void UIUpgradeMercenary::PlaySkillUpParticle() {
    if (auto* effect = m_Effect.Get()) {
        // Play starts again from zero, so a level-up during a running burst restarts it.
        effect->Stop();
        effect->Play();
    }
}

void UIUpgradeMercenary::ShowUpgrading(int32_t skillIndex, bool shown) {
    if (auto* button = Skill(skillIndex)) button->ShowUpgradingIcon(shown);
}

void UIUpgradeMercenary::StartCountDown(int32_t skillIndex, TimeSpan timeSpan) {
    if (auto* button = Skill(skillIndex)) button->StartCountDown(timeSpan);
}

}  // namespace Ironvale
