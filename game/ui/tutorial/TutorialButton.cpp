/*
 * Links a name to a button; onClick hands out the button's own event, so subscribers must check
 * for null and not keep the pointer.
 */
#include "game/ui/tutorial/TutorialButton.h"

#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(TutorialButton, "TutorialButton");

void TutorialButton::Reflect(Host::Fields<TutorialButton>& f) {
    f.Field("m_ButtonName", &TutorialButton::m_ButtonName).Field("m_Button", &TutorialButton::m_Button);
}

Host::Event<>* TutorialButton::onClick() const {
    Host::UI::Button* button = m_Button.Get();
    return button ? &button->onClick : nullptr;
}
