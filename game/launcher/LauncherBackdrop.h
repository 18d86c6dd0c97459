#pragma once

#include "host/render/Renderer.h"
#include "host/ui/Graphic.h"

/// The painted backdrop of the shell's scenes, drawn as vector shapes in its rectangle: a dusk sky,
/// three ranges of hills, a castle on its crag with banners in the army's colour, and the
/// battlefield's edge. `variant` 1 paints the battlefield at noon (the tutorial's placeholder).
class LauncherBackdrop : public Host::UI::Graphic {
public:
    static void Reflect(Host::Fields<LauncherBackdrop>& f);

    int variant = 0;

    /// Not a touch target: the buttons over it take the pointer.
    bool HitTest(Host::Vector2) const override { return false; }

protected:
    void DrawGraphic(Host::Render::Renderer& r, Host::Rect rect, Host::Color c) override;

private:
    void Paint(Host::Render::Renderer& r, Host::Rect rect, Host::Color c) const;

    // The painting only changes with the variant and the colour: kept as a picture between frames.
    Host::Render::LayerCache layer_;
    int paintedVariant_ = -1;
    Host::Color paintedColor_;
};
