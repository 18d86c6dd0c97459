#pragma once

#include "host/core/Component.h"

namespace Engine::Components {

/// The flash a unit shows when its shield blocks a hit. The battle HUD's block effect implements
/// it; a unit without one blocks without the flash.
class IBlockUI : public Host::Component {
public:
    virtual void OnBlock() = 0;
};

}  // namespace Engine::Components
