#include "engine/ui/HealthBar.h"

#include "host/core/Math.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::UI {

void HealthBar::Reflect(Host::Fields<HealthBar>& f) { f.Field("progress", &HealthBar::progress_); }

void HealthBar::SetProgress(float progress) {
    if (Host::Mathf::Approximately(progress, progress_)) return;
    progress_ = progress;
    ++updates_;
}

HOST_REGISTER_COMPONENT(HealthBar, "HealthBar");

}  // namespace Engine::UI
