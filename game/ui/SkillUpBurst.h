#pragma once

#include "host/ui/Graphic.h"

namespace Ironvale::UI {

/// The level-up burst of a skill row, drawn on the canvas: a ring and eight sparks that grow out
/// of the rectangle's centre and fade over `duration` seconds of unscaled time. Plays only when
/// told; draws nothing at rest. Main thread only.
class SkillUpBurst : public Host::UI::Graphic {
public:
    static void Reflect(Host::Fields<SkillUpBurst>& f);

    /// Starts the burst from its beginning.
    void Play();
    /// Ends it; nothing more is drawn.
    void Stop();
    bool isPlaying() const { return playing_; }
    /// How many times Play was called (what tests look at).
    int plays() const { return plays_; }

protected:
    void Update() override;
    void DrawGraphic(Host::Render::Renderer& r, Host::Rect rect, Host::Color c) override;
    bool HitTest(Host::Vector2) const override { return false; }

private:
    float duration_ = 0.6f;
    float time_ = 0;
    bool playing_ = false;
    int plays_ = 0;
};

}  // namespace Ironvale::UI
