#pragma once

#include <cstdint>

#include "engine/components/ActionAnimation.h"
#include "host/core/Component.h"

namespace Engine::Manager {

/// A unit's online component: what it sends the other client about itself. The online battle's
/// component implements it; offline no unit carries one, and the units only look for it in an
/// online battle (an online level view exists when they are made). Main thread, inside the step.
class IEntityPvp : public Host::Component {
public:
    /// The entity id both clients share.
    virtual int32_t EntityId() const = 0;
    virtual void SendAnimation(Components::ActionAnimation animation) = 0;
    virtual void SendFightInformation(int32_t enemyId, Components::ActionAnimation animation) = 0;
    virtual void SendTakeDame(float amount) = 0;
    virtual void SendDie() = 0;
    virtual void SendStopFighting() = 0;
    virtual void SendSpawnInformation() = 0;
};

}  // namespace Engine::Manager
