/*
 * Keeps a fill sprite sized and placed inside a frame sprite. SetProgress stores the fraction and
 * hands over to UpdateProgress, which reads the frame's width afresh each time. SetSprites only
 * stores its two sprites, so SetFaction and UpdateProgress have to come after it to take effect on
 * them.
 */
#include "engine/ui/HealthBar.h"

#include "engine/ui/WorldSprite.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/Transform.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::UI {

void HealthBar::Reflect(Host::Fields<HealthBar>& f) {
    f.Field("background", &HealthBar::background_)
        .Field("bar", &HealthBar::bar_)
        .Field("progress", &HealthBar::progress_);
}

WorldSprite* HealthBar::Background() const {
    return background_.Get();
}
WorldSprite* HealthBar::Bar() const {
    return bar_.Get();
}

void HealthBar::SetSprites(WorldSprite* background, WorldSprite* bar) {
    background_ = background;
    bar_ = bar;
}

void HealthBar::SetFaction(Components::FactionType faction) {
    faction_ = faction;
    if (auto* bar = Bar())
        bar->SetSprite(Host::Render::SpriteRef(std::string("Textures/UI/health_bar_") +
                                               (faction == Components::FactionType::Ally ? "green" : "red")));
}

void HealthBar::SetProgress(float progress) {
    // A bar starts at 1, so a first call with 1 returns here: no layout and no count.
    if (Host::Mathf::Approximately(progress, progress_)) return;
    progress_ = progress;
    ++updates_;
    UpdateProgress();
}

void HealthBar::UpdateProgress() {
    auto* background = Background();
    auto* bar = Bar();
    if (!background || !bar) return;
    float w = background->size.x;
    bar->size = {w * progress_, bar->size.y};
    Host::Transform* t = bar->transform();
    Host::Vector3 p = t->localPosition();
    // With a frame 2 wide and a fraction of 0.25, the fill is 0.5 wide at x = 0.25 - 1 = -0.75. It
    // then spans -1 to -0.5, starting at the left end of a frame centred on local 0.
    t->SetLocalPosition({w * progress_ * 0.5f - w * 0.5f, p.y, p.z});
}

HOST_REGISTER_COMPONENT(HealthBar, "HealthBar");

}  // namespace Engine::UI
