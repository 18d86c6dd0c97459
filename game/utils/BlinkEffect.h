#pragma once

#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/ui/Image.h"

/// An image that blinks for a while (the battle's blood overlay): shown by StartBlink, its alpha
/// flips between 0 and 1 every spriteBlinkingMiniDuration seconds, and it is hidden again once the
/// total timer reaches spriteBlinkingTotalDuration. Both timers run on scaled time every frame the
/// component is active, blinking or not, and StartBlink resets neither, so a blink ends when the
/// running total timer reaches the new duration.
class BlinkEffect : public Host::Component {
public:
    static void Reflect(Host::Fields<BlinkEffect>& f);

    /// Shows the blinker for `duration` seconds of the total timer; ignored while a blink runs.
    void StartBlink(float duration);

    Host::Ref<Host::UI::Image> blinker;
    float spriteBlinkingTimer = 0;
    float spriteBlinkingMiniDuration = 0.4f;
    float spriteBlinkingTotalTimer = 0;
    float spriteBlinkingTotalDuration = 2.4f;
    bool isBlinking = false;

protected:
    void Update() override;
};
