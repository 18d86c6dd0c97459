#pragma once

#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/ui/EventSystem.h"

namespace Ironvale::UI {

class LevelScene;

/// The battle field under the HUD: dragging it pans the battle camera sideways, the field
/// following the pointer, within the battle's scroll range. It lies behind every HUD widget, so a
/// press that starts on a button never pans, and a press that moves less than the drag threshold
/// is a tap, not a drag. Nothing pans while the battle is paused or over. Main thread only.
class FieldPan : public Host::Component,
                 public Host::UI::IBeginDragHandler,
                 public Host::UI::IDragHandler,
                 public Host::UI::IEndDragHandler {
public:
    static void Reflect(Host::Fields<FieldPan>& f);

    void OnBeginDrag(const Host::UI::PointerEventData& e) override;
    void OnDrag(const Host::UI::PointerEventData& e) override;
    void OnEndDrag(const Host::UI::PointerEventData&) override { dragging_ = false; }

    // Set in the template.
    Host::Ref<LevelScene> m_LevelScene;

private:
    // Pans by the world distance between two screen points.
    void PanBetween(Host::Vector2 from, Host::Vector2 to);

    bool dragging_ = false;
};

}  // namespace Ironvale::UI
