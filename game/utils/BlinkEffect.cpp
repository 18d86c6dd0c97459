/*
 * Blinks an image with two timers that Update advances: the total timer decides when the blink
 * ends, the short one when the alpha flips. StartBlink only shows the image and sets the end for
 * Update to find.
 */
#include "game/utils/BlinkEffect.h"

#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(BlinkEffect, "BlinkEffect");

void BlinkEffect::Reflect(Host::Fields<BlinkEffect>& f) {
    f.Field("blinker", &BlinkEffect::blinker)
        .Field("spriteBlinkingTimer", &BlinkEffect::spriteBlinkingTimer)
        .Field("spriteBlinkingMiniDuration", &BlinkEffect::spriteBlinkingMiniDuration)
        .Field("spriteBlinkingTotalTimer", &BlinkEffect::spriteBlinkingTotalTimer)
        .Field("spriteBlinkingTotalDuration", &BlinkEffect::spriteBlinkingTotalDuration)
        .Field("isBlinking", &BlinkEffect::isBlinking);
}

void BlinkEffect::StartBlink(float duration) {
    if (isBlinking) return;
    // Measured against the total timer as it stands: with 1.0 s already on it, a duration of 2.4
    // leaves about 1.4 s of blinking.
    spriteBlinkingTotalDuration = duration;
    if (auto* image = blinker.Get()) image->gameObject()->SetActive(true);
    isBlinking = true;
}

void BlinkEffect::Update() {
    float dt = Host::Time::DeltaTime();
    spriteBlinkingTotalTimer += dt;
    if (spriteBlinkingTotalTimer >= spriteBlinkingTotalDuration) {
        isBlinking = false;
        spriteBlinkingTotalTimer = 0;
        if (auto* image = blinker.Get()) image->gameObject()->SetActive(false);
        return;
    }
    spriteBlinkingTimer += dt;
    if (spriteBlinkingTimer >= spriteBlinkingMiniDuration) {
        // Time beyond the interval is dropped, not carried into the next one.
        spriteBlinkingTimer = 0;
        // An alpha other than exactly 0 goes to 0 first.
        if (auto* image = blinker.Get()) image->SetAlpha(image->color().a == 0 ? 1.0f : 0.0f);
    }
}
