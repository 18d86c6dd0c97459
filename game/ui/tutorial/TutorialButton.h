#pragma once

#include <string>

#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/ui/Selectable.h"

/// Names a HUD button so that the tutorial overlays can find it by name.
class TutorialButton : public Host::Component {
public:
    static void Reflect(Host::Fields<TutorialButton>& f);

    const std::string& Name() const { return m_ButtonName; }
    Host::UI::Button* Button() const { return m_Button.Get(); }
    /// The button's click event; null when the button is gone.
    Host::Event<>* onClick() const;

    std::string m_ButtonName;
    Host::Ref<Host::UI::Button> m_Button;
};
