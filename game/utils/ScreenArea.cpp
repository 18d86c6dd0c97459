/*
 * Picks one uniform scale from the screen's aspect ratio and gives it to the corner menus that are
 * set. The work happens once in Awake; a later change of screen size is not followed.
 */
#include "game/utils/ScreenArea.h"

#include "game/utils/ScreenUtils.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(ScreenArea, "ScreenArea");

void ScreenArea::Reflect(Host::Fields<ScreenArea>& f) {
    f.Field("Panel", &ScreenArea::Panel)
        .Field("leftMenuTop", &ScreenArea::leftMenuTop)
        .Field("rightMenuTop", &ScreenArea::rightMenuTop)
        .Field("leftMenuBottom", &ScreenArea::leftMenuBottom)
        .Field("rightMenuBottom", &ScreenArea::rightMenuBottom);
}

void ScreenArea::Awake() {
    Panel = dynamic_cast<Host::UI::RectTransform*>(transform());
    if (!Panel) {
        Host::Log::Errorf("Cannot apply scale fit - no RectTransform found on {}", name());
        Host::Destroy(gameObject());
        return;
    }
    // Single precision, so a screen of exactly 1.4 or 1.7 falls on the upper side.
    float ratio = ScreenUtils::PhysicScreenWidth() / ScreenUtils::PhysicSreenHeight();
    if (ratio >= 1.7f) return;
    // A 4:3 screen (1.33) gets 0.7 and a 16:10 screen (1.6) gets 0.9; 16:9 (1.78) has returned
    // above, leaving the menus' own scale alone.
    float scale = ratio < 1.4f ? 0.7f : 0.9f;
    for (Host::UI::RectTransform* menu : {leftMenuTop.Get(), rightMenuTop.Get(), leftMenuBottom.Get(), rightMenuBottom.Get()})
        if (menu) menu->SetLocalScale({scale, scale, scale});
}
