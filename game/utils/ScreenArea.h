#pragma once

#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/ui/RectTransform.h"

/// Shrinks the four corner menus on screens narrower than 16:9 once, when its object is created:
/// to 0.7 below an aspect ratio (width / height) of 1.4, to 0.9 from 1.4 to below 1.7, unchanged
/// from 1.7 on. An object without a RectTransform cannot carry one: it is logged and destroyed.
class ScreenArea : public Host::Component {
public:
    static void Reflect(Host::Fields<ScreenArea>& f);

    Host::Ref<Host::UI::RectTransform> Panel;
    Host::Ref<Host::UI::RectTransform> leftMenuTop;
    Host::Ref<Host::UI::RectTransform> rightMenuTop;
    Host::Ref<Host::UI::RectTransform> leftMenuBottom;
    Host::Ref<Host::UI::RectTransform> rightMenuBottom;

protected:
    void Awake() override;
};
