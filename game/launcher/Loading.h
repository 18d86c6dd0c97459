#pragma once

#include <functional>
#include <string>

#include "game/launcher/LoadingSkeleton.h"
#include "host/core/Component.h"
#include "host/tween/Tween.h"
#include "host/ui/Canvas.h"
#include "host/ui/Text.h"

/// The persistent curtain over scene changes: a canvas of its own (enabled only while shown), a
/// group whose alpha fades it, the animated emblem in the selected empire's skin and a caption.
/// Everything runs on unscaled time, so it also works from a paused battle.
///
/// Show(action) runs `action` once the curtain is up: after the 0.5 s fade-in, one play of the
/// emblem's clip and the 0.5 s caption fade. A later Show replaces a callback not yet run; a Hide
/// drops it (the curtain coming down must not start what the curtain going up was for).
/// Main thread only.
class Loading : public Host::Component {
public:
    static void Reflect(Host::Fields<Loading>& f);

    void Show(std::function<void()> action);
    void Hide(std::function<void()> callback = {});

    /// The skin of an empire identifier (the basic army for any other).
    static const char* SkinOf(const std::string& empire);

    bool IsShown() const;

    Host::Ref<Host::UI::Canvas> canvas;
    Host::Ref<Host::UI::CanvasGroup> canvasGroup;
    Host::Ref<LoadingSkeleton> skeletonGraphic;
    Host::Ref<Host::UI::Text> loadingText;

protected:
    void Awake() override;
    void Start() override;

private:
    void OnAnimationComplete();
    void SetCaptionAlpha(float alpha);
    float CaptionAlpha() const;
    float GroupAlpha() const;
    void SetGroupAlpha(float alpha);

    std::function<void()> _completedCallback;
    Host::Sequence _sequence;
    Host::Tween captionTween_;
    bool hiding_ = false;
    bool subscribed_ = false;
};
