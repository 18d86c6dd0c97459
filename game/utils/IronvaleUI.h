#pragma once

#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/ui/Canvas.h"

/// The UI root that lives through every scene change: its canvas carries the dialogs that services
/// open without a screen of their own (the ads service's waiting dialog). Made persistent when
/// its object is created; the newest one is the Instance.
class IronvaleUI : public Host::Component {
public:
    static void Reflect(Host::Fields<IronvaleUI>& f);

    /// The newest root, or null when there is none (or it is gone).
    static IronvaleUI* Instance() { return instance_.Get(); }
    /// The Instance's canvas and transform, or null without an Instance.
    static Host::UI::Canvas* Canvas();
    static Host::Transform* Transform();

    Host::Ref<Host::UI::Canvas> m_Canvas;

protected:
    void Awake() override;

private:
    static inline Host::Ref<IronvaleUI> instance_;
};
