#pragma once

#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"

/// Fits a background picture to its canvas when it first becomes active: on a canvas wider than
/// the picture the image gives up its aspect and its AspectRatioFitter takes the canvas's ratio,
/// otherwise the image keeps its aspect and the fitter takes the picture's ratio. `bg` is an image
/// with an AspectRatioFitter on its object.
class BackgroundScaler : public Host::Component {
public:
    static void Reflect(Host::Fields<BackgroundScaler>& f);

    Host::Ref<Host::UI::Canvas> canvas;
    Host::Ref<Host::UI::Image> bg;

protected:
    void Start() override;
};
