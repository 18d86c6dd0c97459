#pragma once

#include <cstdint>

#include "game/utils/TimeSpan.h"
#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/core/Event.h"
#include "host/render/Sprite.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace Engine::UI {

/// One skill button of an upgrade row: the skill's icon and level, a highlight while it is the
/// selected skill, a red dot while it is affordable and not at its maximum, and the remaining
/// time while a timed upgrade of it runs (the upgrading state, which hides the red dot). The
/// Button on the same object calls OnButtonClicked. Main thread only.
class ButtonSkill : public Host::Component {
public:
    using TimeSpan = Ironvale::Utils::TimeSpan;

    static void Reflect(Host::Fields<ButtonSkill>& f);

    /// Raised with the button's index and its icon's sprite.
    Host::Event<int32_t, const Host::Render::SpriteRef&> EventClicked;

    int32_t Index() const { return index; }
    int32_t Skill() const { return skill; }
    bool IsUpgrading() const { return isShowUpgradingPanel; }

    /// Shows level `value`.
    void SetSkill(int32_t value);
    void SetHighlight(bool value);
    /// The red dot shows when `value` is set and the button is not upgrading.
    void ShowRedDot(bool value);
    /// Enters or leaves the upgrading state; the countdown panel hides until the countdown shows
    /// it, and entering it hides the red dot.
    void ShowUpgradingIcon(bool isShow);
    /// Restarts the countdown with `timeSpan` left, once the button has become active.
    void StartCountDown(TimeSpan timeSpan);
    /// Writes the countdown text.
    void UpdateTimingText(const std::string& text);
    void OnButtonClicked();

    // Set in the template.
    Host::Ref<Host::UI::Image> icon;
    int32_t index = 0;
    Host::Ref<Host::UI::Image> Highlight;
    Host::Ref<Host::UI::Text> SkillText;
    Host::Ref<Host::GameObject> upgradingPanel;
    Host::Ref<Host::UI::Text> timingText;
    Host::Ref<Host::GameObject> redDot;

protected:
    void Awake() override;

private:
    // Once a second while upgrading: the time it was started with, or the end of the state at 0.
    static Host::Routine CountDown(Host::Ref<ButtonSkill> self, TimeSpan timeSpan);

    bool isShowUpgradingPanel = false;
    int32_t skill = 0;
    bool initialized = false;
    Host::RoutineHandle countDown{};
};

}  // namespace Engine::UI
