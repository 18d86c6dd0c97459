#pragma once

#include "host/core/Component.h"
#include "host/core/Transform.h"
#include "host/scene/Fields.h"
#include "host/tween/Tween.h"
#include "host/ui/Image.h"

/// The hub's hourly-gift button: its box hops now and then to draw the eye. The template binds
/// the two animation calls.
class HourlyGiftButton : public Host::Component {
public:
    static void Reflect(Host::Fields<HourlyGiftButton>& f);

    /// Builds the endless hop on the box's local height around its resting place; does nothing
    /// once a hop was built, stopped ones included.
    void StartMoveAnimation();
    /// Stops the hop and puts the box back at its resting place.
    void StopMoveAnimation();
    const Host::Sequence& MoveSequence() const { return moveSequence; }

    // Set in the template.
    Host::Ref<Host::UI::Image> reminderIcon;
    Host::Ref<Host::Transform> boxImage;
    Host::Vector3 originBoxImagePosition;
    /// The template's binding of StartMoveAnimation to the button's first showing.
    bool hopOnStart = false;

protected:
    void Start() override;

private:
    Host::Sequence moveSequence;
};

/// The hub's button to the gift track; the template drives its reminder icon.
class SubscriptionGiftButton : public Host::Component {
public:
    static void Reflect(Host::Fields<SubscriptionGiftButton>& f);

    Host::Ref<Host::UI::Image> reminderIcon;
};
