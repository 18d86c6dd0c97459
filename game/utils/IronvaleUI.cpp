/*
 * Keeps one UI root across scene changes and serves its canvas and transform through static
 * accessors, which look up the shared instance_ at each call.
 */
#include "game/utils/IronvaleUI.h"

#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(IronvaleUI, "IronvaleUI");

void IronvaleUI::Reflect(Host::Fields<IronvaleUI>& f) { f.Field("m_Canvas", &IronvaleUI::m_Canvas); }

void IronvaleUI::Awake() {
    Host::DontDestroyOnLoad(gameObject());
    instance_ = this;
}

Host::UI::Canvas* IronvaleUI::Canvas() {
    IronvaleUI* ui = Instance();
    // Also null when the root exists but its m_Canvas is not set.
    return ui ? ui->m_Canvas.Get() : nullptr;
}

Host::Transform* IronvaleUI::Transform() {
    IronvaleUI* ui = Instance();
    return ui ? ui->transform() : nullptr;
}
