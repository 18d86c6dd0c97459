#pragma once

#include "host/core/Component.h"
#include "host/scene/Fields.h"

namespace Ironvale::UI {

/// A cloud that drifts left by `speed` units every frame (not every second) and, once its x is
/// below -length, comes back in at +length; it stands still while the game's time scale is about
/// 0. On a UI object it moves its anchored x and `length` is its rectangle's width; on a world
/// object (a background layer) it moves its local x and `length` is the width of its painting
/// (BackgroundArt) times its scale. The width is measured when it first becomes active.
class Cloud : public Host::Component {
public:
    static void Reflect(Host::Fields<Cloud>& f);

    float speed = 0;
    float length = 0;

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Ironvale::UI
