#include "game/ui/FieldPan.h"

#include "game/ui/LevelScene.h"
#include "host/render/Camera.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale::UI {

HOST_REGISTER_COMPONENT(FieldPan, "FieldPan");

void FieldPan::Reflect(Host::Fields<FieldPan>& f) { f.Field("m_LevelScene", &FieldPan::m_LevelScene); }

void FieldPan::OnBeginDrag(const Host::UI::PointerEventData& e) {
    dragging_ = true;
    // The way under the drag threshold counts too: the field stays under the pointer.
    PanBetween(e.pressPosition, e.position - e.delta);
}

void FieldPan::OnDrag(const Host::UI::PointerEventData& e) {
    if (dragging_) PanBetween(e.position - e.delta, e.position);
}

void FieldPan::PanBetween(Host::Vector2 from, Host::Vector2 to) {
    LevelScene* scene = m_LevelScene.Get();
    if (!scene || !scene->Initialized || scene->Paused || scene->Completed()) return;
    Host::Render::Camera* camera = scene->myCamera.Get();
    if (!camera) return;
    // Both points through the camera where it stands now, before it moves.
    const float dx = camera->ScreenToWorldPoint(to).x - camera->ScreenToWorldPoint(from).x;
    scene->Pan(-dx);
}

}  // namespace Ironvale::UI
