/*
 * Publishes the UI root to Module when it wakes and fits its canvas scaler to the screen. Without
 * a scaler or a positive reference resolution, Aspect and Ratio keep their defaults.
 */
#include "game/ModuleUI.h"

#include "game/Module.h"
#include "host/render/Screen.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale {

HOST_REGISTER_COMPONENT(ModuleUI, "ModuleUI");

void ModuleUI::Reflect(Host::Fields<ModuleUI>& f) {
    f.Field("m_Scaler", &ModuleUI::m_Scaler).Field("m_Transform", &ModuleUI::m_Transform);
}

void ModuleUI::Awake() {
    Module::SetUI(this);
    Host::UI::CanvasScaler* scaler = m_Scaler.Get();
    if (!scaler) return;
    const Host::Vector2 reference = scaler->referenceResolution();
    if (reference.x <= 0 || reference.y <= 0) return;
    const float width = Host::Render::Screen::width();
    const float height = Host::Render::Screen::height();
    Aspect = reference.x / reference.y;
    Ratio = {width / reference.x, height / reference.y};
    const float screenAspect = height > 0 ? width / height : Aspect;
    // 0 matches the width, 1 the height. With a 1280x720 reference (1.78), a 1024x768 screen
    // (1.33) is narrower and gets 0.
    scaler->SetMatchWidthOrHeight(Aspect > screenAspect ? 0.0f : 1.0f);
}

void ModuleUI::OnDestroy() {
    // Another root may have registered itself meanwhile; its pointer must not be cleared.
    if (Module::UI() == this) Module::SetUI(nullptr);
}

Host::Vector2 ModuleUI::Size() const {
    const Host::UI::RectTransform* rt = m_Transform.Get();
    return rt ? rt->size() : Host::Vector2{};
}

}  // namespace Ironvale
