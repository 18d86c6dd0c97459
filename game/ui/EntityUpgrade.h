#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/entities/EntityType.h"
#include "game/ui/ButtonSkill.h"
#include "game/ui/SkillHandlers.h"
#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/core/Event.h"
#include "host/render/Sprite.h"
#include "host/ui/Text.h"

namespace Engine::Strategy::Skill {
class ISkillManager;
}
namespace Ironvale::Manager {
class UpgradeManager;
}
namespace Ironvale::UI {
class SkeletonGraphic;
class SkillUpBurst;
}  // namespace Ironvale::UI

namespace Engine::UI {

/// One unit type's row on the upgrade screen: the unit's figure in a skin that grows with its
/// total of skill levels ("<prefix>0" for totals up to 10, then one step per ten, "<prefix>3"
/// above 30), its name, a lock while the empire has not unlocked the soldier, and four skill
/// buttons. Without a skeleton of its own, the figure shows "Skeletons/<type name>". Main thread only.
class EntityUpgrade : public Host::Component,
                      public Ironvale::ISkillGotFocusHandler,
                      public Ironvale::ISkillSetHandler,
                      public Ironvale::ISkinSetHandler {
public:
    using TimeSpan = Ironvale::Utils::TimeSpan;
    using LockAction = std::function<void(EntityUpgrade*)>;

    static void Reflect(Host::Fields<EntityUpgrade>& f);

    /// Raised with the row's type, the skill index and the skill's icon.
    Host::Event<Entities::EntityType, int32_t, const Host::Render::SpriteRef&> EventClicked;

    /// The lock shows while the empire has not unlocked this soldier; `onLockClicked` runs when
    /// the lock is pressed (none: the press does nothing).
    void Initialize(LockAction onLockClicked);
    /// Raised rows stand 50 units above their place.
    void SetOn(bool value);
    void SetPositionY(float y);
    void SetEntityName(const std::string& name);
    Entities::EntityType EntityType() const { return m_EntityType; }
    /// The soldier's name for the empire module ("sword", ...).
    std::string EntityTypeS() const { return Convert(m_EntityType); }
    bool IsLock() const;
    const std::string& SkinName() const { return skinName; }
    const std::string& SoldierDescription() const { return m_SoldierDescription; }
    const std::string& SoldierTitle() const { return m_SoldierTitle; }
    const std::string& UnlockRequiredSoldier() const { return m_UnlockRequiredSoldier; }
    ButtonSkill* Skill(int32_t index) const;

    /// The name key of a unit type; the empty text (logged) for a type without one.
    static std::string Convert(Entities::EntityType type);

    void SetSkin(int32_t skill) override;
    void SetSkill(int32_t index, int32_t value) override;
    void OnGotFocus(int32_t index) override;
    void SetHighlightOn(int32_t index);
    void ClearAllHighlight();
    /// Red dot on each skill the coins pay for and that is below its maximum.
    void UpdateAllRedDot(const Strategy::Skill::ISkillManager& skillManager,
                         Ironvale::Manager::UpgradeManager& upgradeManager);
    void ShowUpgrading(int32_t skillIndex, bool shown);
    void StartCountDown(int32_t skillIndex, TimeSpan timeSpan);
    void PlaySkillUpParticle();
    void OnLockClicked();
    void OnButtonClicked(int32_t index, const Host::Render::SpriteRef& icon);

    // Set in the template.
    Host::Ref<Ironvale::UI::SkillUpBurst> m_Effect;
    Host::Ref<Host::UI::Text> m_EntityName;
    Entities::EntityType m_EntityType = Entities::EntityType::Unknown;
    Host::Ref<Ironvale::UI::SkeletonGraphic> m_Graphic;
    Host::Ref<Host::GameObject> m_LayoutLock;
    Host::Ref<Host::UI::Text> m_RequiredLevel;
    std::vector<Host::Ref<ButtonSkill>> m_Skills;
    std::string m_SkinPrefix = "Level";
    std::string m_SoldierDescription;
    std::string m_SoldierTitle;
    std::string m_UnlockRequiredSoldier;

protected:
    void Awake() override;

private:
    std::string skinName;
    LockAction _onLockClicked;
    bool listening_ = false;
};

}  // namespace Engine::UI
