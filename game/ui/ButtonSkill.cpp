/*
 * Shows one skill's level, highlight, red dot and upgrade panel, and raises EventClicked on a tap.
 * The flag isShowUpgradingPanel joins the parts: ShowUpgradingIcon sets it, ShowRedDot gives way
 * to it, and CountDown runs only while it holds. ShowUpgradingIcon(true) therefore has to come
 * before StartCountDown, or the routine ends at its first test.
 */
#include "game/ui/ButtonSkill.h"

#include "game/ui/UpgradeControl.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Selectable.h"

namespace Engine::UI {

HOST_REGISTER_COMPONENT(ButtonSkill, "ButtonSkill");

namespace {

void SetActive(const Host::Ref<Host::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

}  // namespace

void ButtonSkill::Reflect(Host::Fields<ButtonSkill>& f) {
    f.Field("icon", &ButtonSkill::icon)
        .Field("index", &ButtonSkill::index)
        .Field("Highlight", &ButtonSkill::Highlight)
        .Field("SkillText", &ButtonSkill::SkillText)
        .Field("upgradingPanel", &ButtonSkill::upgradingPanel)
        .Field("timingText", &ButtonSkill::timingText)
        .Field("redDot", &ButtonSkill::redDot);
}

void ButtonSkill::Awake() {
    initialized = true;
    if (auto* button = gameObject()->GetComponent<Host::UI::Button>()) {
        Host::Ref<ButtonSkill> self(this);
        button->onClick.Subscribe(self, [self] { if (self) self->OnButtonClicked(); });
    }
}

void ButtonSkill::SetSkill(int32_t value) {
    skill = value;
    if (auto* t = SkillText.Get()) t->SetText(std::to_string(value));
}

void ButtonSkill::SetHighlight(bool value) {
    if (auto* h = Highlight.Get()) h->gameObject()->SetActive(value);
}

void ButtonSkill::ShowRedDot(bool value) { SetActive(redDot, value && !isShowUpgradingPanel); }

void ButtonSkill::ShowUpgradingIcon(bool isShow) {
    isShowUpgradingPanel = isShow;
    // The panel is hidden in both cases; CountDown shows it right after writing its text, so an
    // old time does not appear.
    SetActive(upgradingPanel, false);
    if (isShow) SetActive(redDot, false);
}

void ButtonSkill::StartCountDown(TimeSpan timeSpan) {
    // A call before Awake is dropped, not kept for later, so the caller has to make it again.
    if (!initialized) return;
    // Stops the earlier routine, or two would write the same text.
    StopCoroutine(countDown);
    countDown = StartCoroutine(CountDown(Host::Ref<ButtonSkill>(this), timeSpan));
}

void ButtonSkill::UpdateTimingText(const std::string& text) {
    if (auto* t = timingText.Get()) t->SetText(text);
}

Host::Routine ButtonSkill::CountDown(Host::Ref<ButtonSkill> self, TimeSpan timeSpan) {
    while (self && self->isShowUpgradingPanel) {
        if (timeSpan <= TimeSpan::zero()) {
            self->UpdateTimingText("");
            // Clearing the flag ends the loop at its next test and lets ShowRedDot show the dot
            // again.
            self->isShowUpgradingPanel = false;
            SetActive(self->upgradingPanel, false);
        } else {
            self->UpdateTimingText(UpgradeControl::ConvertTimeSpanToString(timeSpan));
            SetActive(self->upgradingPanel, true);
        }
        co_yield Host::WaitForSeconds{1};
    }
}

void ButtonSkill::OnButtonClicked() {
    if (EventClicked.Empty()) return;
    Host::Render::SpriteRef sprite;
    // A button without an icon still raises the event, with an empty sprite.
    if (auto* i = icon.Get()) sprite = i->sprite();
    EventClicked.Invoke(index, sprite);
}

}  // namespace Engine::UI
