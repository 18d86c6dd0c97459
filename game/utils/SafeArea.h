#pragma once

#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"
#include "host/ui/RectTransform.h"

/// Keeps the side menus clear of notches and rounded corners: the menus on the left move right by
/// the left inset of the screen's safe area, those on the right move left by the right inset, in
/// the units of a layout 800 units wide. Only the horizontal insets count. Checked every frame and
/// applied when the safe area changes; then EventApplySafeArea is raised (handlers are bound in
/// code). An object without a RectTransform cannot carry one: it is logged and destroyed.
class SafeArea : public Host::Component {
public:
    static void Reflect(Host::Fields<SafeArea>& f);

    /// Applies the screen's safe area when it differs from the one applied last.
    void Refresh();
    void ApplySafeArea(Host::Rect r);
    /// The screen's safe area, in screen pixels.
    Host::Rect GetSafeArea() const;

    Host::Ref<Host::UI::RectTransform> Panel;
    Host::Rect LastSafeArea{0, 0, 0, 0};
    // Each may be absent.
    Host::Ref<Host::UI::RectTransform> leftMenuTop;
    Host::Ref<Host::UI::RectTransform> leftMenuBottom;
    Host::Ref<Host::UI::RectTransform> rightMenuTop;
    Host::Ref<Host::UI::RectTransform> rightMenuBottom;
    Host::Event<> EventApplySafeArea;

protected:
    void Awake() override;
    void Update() override { Refresh(); }
};
