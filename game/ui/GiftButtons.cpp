/*
 * Plays a repeating hop on the gift box and binds the buttons' template fields. Start begins the
 * hop if the template asks for it, and the two animation calls can also be made from outside.
 */
#include "game/ui/GiftButtons.h"

#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/TweenShortcuts.h"

HOST_REGISTER_COMPONENT(HourlyGiftButton, "HourlyGiftButton");
HOST_REGISTER_COMPONENT(SubscriptionGiftButton, "SubscriptionGiftButton");

void HourlyGiftButton::Reflect(Host::Fields<HourlyGiftButton>& f) {
    f.Field("reminderIcon", &HourlyGiftButton::reminderIcon)
        .Field("boxImage", &HourlyGiftButton::boxImage)
        .Field("originBoxImagePosition", &HourlyGiftButton::originBoxImagePosition)
        .Field("hopOnStart", &HourlyGiftButton::hopOnStart);
}

void HourlyGiftButton::Start() {
    if (hopOnStart) StartMoveAnimation();
}

void HourlyGiftButton::StartMoveAnimation() {
    Host::Transform* box = boxImage.Get();
    if (!box || moveSequence.IsValid()) return;
    const Host::Vector3 rest = originBoxImagePosition;
    // Each target is measured from the resting place, not from where the box stands, so repeated
    // loops cannot make it drift.
    auto to = [box, rest](float up, float seconds) {
        return Host::UI::LocalMoveTo(box, {rest.x, rest.y + up, rest.z}, seconds);
    };
    moveSequence = Host::Tweens::Sequence();
    // One round lasts 3 s: a 2 s rest, then hops of 10, 5 and 2 units that take 1 s together with
    // the short pause at the top of the first.
    moveSequence.AppendInterval(2.0f)
        .Append(to(10, 0.2f))
        .AppendInterval(0.1f)
        .Append(to(0, 0.2f))
        .Append(to(5, 0.15f))
        .Append(to(0, 0.15f))
        .Append(to(2, 0.1f))
        .Append(to(0, 0.1f));
    moveSequence.SetLoops(-1).SetTarget(Host::Ref<Host::Object>(this));
}

void HourlyGiftButton::StopMoveAnimation() {
    moveSequence.Kill();
    // Killing the sequence can leave the box in mid-hop, so its position is set back by hand.
    if (Host::Transform* box = boxImage.Get()) box->SetLocalPosition(originBoxImagePosition);
}

void SubscriptionGiftButton::Reflect(Host::Fields<SubscriptionGiftButton>& f) {
    f.Field("reminderIcon", &SubscriptionGiftButton::reminderIcon);
}
