#pragma once

#include "host/ui/Graphic.h"

/// The tutorials' pointing hand: a gloved hand drawn as vector shapes in its rectangle, its index
/// finger up with the tip at the top, or down with the tip at the bottom (`pointDown`, for the
/// buttons along the screen's lower edge). Set the pivot on the tip, (0.4, 0.97) or (0.4, 0.03), so
/// that placing the hand on a button puts the fingertip on it. It bobs and sends a tap ripple from
/// the fingertip on unscaled time, so it moves while the game is paused. Not a touch target.
class TutorialHand : public Host::UI::Graphic {
public:
    static void Reflect(Host::Fields<TutorialHand>& f);

    bool HitTest(Host::Vector2) const override { return false; }

    /// Seconds of one bob and one ripple.
    float period = 1.1f;
    bool pointDown = false;

protected:
    void DrawGraphic(Host::Render::Renderer& r, Host::Rect rect, Host::Color c) override;
};
