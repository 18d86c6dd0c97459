/*
 * Runs a timed burst: Play rewinds the clock, Update advances it until the duration is over, and
 * DrawGraphic derives size and fading from the elapsed share alone.
 */
#include "game/ui/SkillUpBurst.h"

#include <algorithm>
#include <cmath>

#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale::UI {

HOST_REGISTER_COMPONENT(SkillUpBurst, "SkillUpBurst");

void SkillUpBurst::Reflect(Host::Fields<SkillUpBurst>& f) {
    ReflectGraphic(f);
    f.Field("duration", &SkillUpBurst::duration_);
}

void SkillUpBurst::Play() {
    playing_ = true;
    time_ = 0;
    ++plays_;
}

void SkillUpBurst::Stop() { playing_ = false; }

void SkillUpBurst::Update() {
    if (!playing_) return;
    time_ += Host::Time::UnscaledDeltaTime();
    if (time_ >= duration_) playing_ = false;
}

void SkillUpBurst::DrawGraphic(Host::Render::Renderer& r, Host::Rect rect, Host::Color c) {
    if (!playing_ || duration_ <= 0) return;
    const float t = std::clamp(time_ / duration_, 0.0f, 1.0f);
    // The ring grows from 30% to 100% of half the shorter side: from 9 to 30 in a 100 by 60
    // rectangle.
    const float reach = std::min(rect.width, rect.height) * 0.5f * (0.3f + 0.7f * t);
    const Host::Vector2 centre = rect.Center();
    Host::Color fade = c;
    fade.a *= 1.0f - t;
    r.DrawCircle(centre, reach, fade, std::max(2.0f, reach * 0.08f));
    for (int i = 0; i < 8; ++i) {
        // The sparks sit an eighth of a turn apart, and adding t turns them by up to one radian.
        const float a = static_cast<float>(i) * 0.785398f + t;
        const Host::Vector2 p{centre.x + std::cos(a) * reach * 1.1f, centre.y + std::sin(a) * reach * 1.1f};
        r.FillCircle(p, std::max(1.5f, reach * 0.07f), fade);
    }
}

}  // namespace Ironvale::UI
