/*
 * Decides once, in Start, how a background image and its aspect fitter fill the canvas. It
 * measures the canvas, compares its width-to-height ratio with the sprite's and sets image and
 * fitter together. Nothing here repeats the choice when the canvas changes size later.
 */
#include "game/utils/BackgroundScaler.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/RectTransform.h"

HOST_REGISTER_COMPONENT(BackgroundScaler, "BackgroundScaler");

void BackgroundScaler::Reflect(Host::Fields<BackgroundScaler>& f) {
    f.Field("canvas", &BackgroundScaler::canvas).Field("bg", &BackgroundScaler::bg);
}

void BackgroundScaler::Start() {
    Host::UI::Image* image = bg.Get();
    Host::UI::Canvas* on = canvas.Get();
    const Host::Render::Sprite* sprite = image ? image->sprite().Get() : nullptr;
    auto* fitter = image ? image->GetComponent<Host::UI::AspectRatioFitter>() : nullptr;
    Host::Vector2 canvasSize;
    if (on && on->rectTransform()) {
        on->UpdateLayout();  // the canvas takes the screen's size in its layout pass, which may not have run yet
        canvasSize = on->rectTransform()->size();
    }
    // Also keeps both divisions below from dividing by zero.
    if (!sprite || sprite->height <= 0 || !fitter || canvasSize.y <= 0) {
        Host::Log::Warningf("[BackgroundScaler] {}: needs a canvas and an image with a sprite and an aspect fitter", name());
        return;
    }
    float imageRatio = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    float canvasRatio = canvasSize.x / canvasSize.y;
    // For a 1920x1080 picture (1.78), a 2400x1080 canvas (2.22) stretches it to 2.22, while a
    // 1024x768 canvas (1.33) leaves it at 1.78. Equal ratios take the else branch.
    if (canvasRatio > imageRatio) {
        image->SetPreserveAspect(false);
        fitter->aspectRatio = canvasRatio;
    } else {
        image->SetPreserveAspect(true);
        fitter->aspectRatio = imageRatio;
    }
}
