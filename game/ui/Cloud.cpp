/*
 * Scrolls a cloud to the left and wraps it round. Awake measures the wrap distance once, and
 * Update repeats its test on the transform to choose between UI and world coordinates.
 */
#include "game/ui/Cloud.h"

#include <cmath>

#include "game/ui/BackgroundArt.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/RectTransform.h"

namespace Ironvale::UI {

void Cloud::Reflect(Host::Fields<Cloud>& f) { f.Field("speed", &Cloud::speed); }

void Cloud::Awake() {
    if (auto* rect = dynamic_cast<Host::UI::RectTransform*>(transform())) {
        length = rect->rect().width;
    } else if (auto* art = gameObject()->GetComponent<BackgroundArt>()) {
        // The absolute value matters for a mirrored object: a negative scale would make the length
        // negative and break the wrap test.
        length = art->Bounds().width * std::fabs(transform()->lossyScale().x);
    }
}

void Cloud::Update() {
    if (Host::Mathf::Approximately(Host::Time::TimeScale(), 0)) return;
    if (auto* rect = dynamic_cast<Host::UI::RectTransform*>(transform())) {
        Host::Vector2 at = rect->anchoredPosition();
        at.x -= speed;
        // With a length of 10, an x of -10.5 becomes 10; the overshoot is dropped.
        if (at.x < -length) at.x = length;
        rect->SetAnchoredPosition(at);
        return;
    }
    Host::Vector3 at = transform()->localPosition();
    at.x -= speed;
    if (at.x < -length) at.x = length;
    transform()->SetLocalPosition(at);
}

HOST_REGISTER_COMPONENT(Cloud, "Cloud");

}  // namespace Ironvale::UI
