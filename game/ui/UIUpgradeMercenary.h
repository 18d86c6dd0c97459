#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/entities/EntityType.h"
#include "game/ui/ButtonSkill.h"
#include "game/ui/SkillHandlers.h"
#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/core/Event.h"

namespace Engine::Strategy::Skill {
class ISkillManager;
}
namespace Ironvale::UI {
class SkillUpBurst;
}

namespace Ironvale {

class MercenaryManager;

/// The mercenary panel of the upgrade screen: below level 10 a lock; from level 10 the selected
/// mercenary's picture and its four skill buttons (levels from the mercenary store), or, with none
/// selected, an invitation to choose one. Pressing the panel runs the action given to Init (the
/// screen opens the mercenary dialog). Main thread only.
class UIUpgradeMercenary : public Host::Component,
                           public ISkillGotFocusHandler,
                           public ISkillSetHandler,
                           public ISkinSetHandler {
public:
    using TimeSpan = Utils::TimeSpan;
    static constexpr int32_t kRequiredLevel = 10;

    static void Reflect(Host::Fields<UIUpgradeMercenary>& f);

    /// Raised with the shown mercenary's type, the skill index and the skill's icon.
    Host::Event<Engine::Entities::EntityType, int32_t, const Host::Render::SpriteRef&> EventClicked;

    Engine::Entities::EntityType EntityType() const { return entityType; }

    void Init(std::function<void(UIUpgradeMercenary*)> onClicked);
    /// Bound to the panel.
    void OnClicked();
    void UpdateUI();
    void UpdateUISkill();
    /// Red dot on each skill the coins pay for and that is below its maximum.
    void UpdateAllRedDot(const Engine::Strategy::Skill::ISkillManager& skillManager);
    void ClearAllHighlight();
    void SetHighlightOn(int32_t index);
    void OnGotFocus(int32_t index) override;
    void SetSkill(int32_t index, int32_t value) override;
    /// Mercenaries keep one look: only logged.
    void SetSkin(int32_t skill) override;
    void PlaySkillUpParticle();
    void ShowUpgrading(int32_t skillIndex, bool shown);
    void StartCountDown(int32_t skillIndex, TimeSpan timeSpan);
    void OnSkillClicked(int32_t index, const Host::Render::SpriteRef& icon);
    void OnMercenaryChanged(const std::string& id);
    bool IsEmpty() const;
    Engine::UI::ButtonSkill* Skill(int32_t index) const;

    /// The unit type of a mercenary id; Unknown (logged) for any other text.
    static Engine::Entities::EntityType Convert(const std::string& id);

    // Set in the template.
    Host::Ref<Host::GameObject> m_Default;
    Host::Ref<Host::GameObject> m_Empty;
    Host::Ref<Host::GameObject> m_lock;
    Host::Ref<UI::SkillUpBurst> m_Effect;
    std::vector<Host::Ref<Host::GameObject>> m_Graphic;
    std::vector<Host::Ref<Engine::UI::ButtonSkill>> m_Skills;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Entities::EntityType entityType = Engine::Entities::EntityType::Unknown;
    MercenaryManager* m_Manager = nullptr;
    std::function<void(UIUpgradeMercenary*)> _onClicked;
    int subscription_ = -1;
    bool listening_ = false;
};

}  // namespace Ironvale
