#pragma once

#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/task/Routine.h"

namespace TowerDefense::Towers {

/// Destroys its own object after m_Time seconds of game time (the wait stands still while the time
/// scale is 0), counted from Play, which runs when the object is created unless m_PlayOnAwake is
/// off. With m_Time at or below 0 the object goes at once (at the end of the frame).
class SelfDestroyTimer : public Host::Component {
public:
    static void Reflect(Host::Fields<SelfDestroyTimer>& f);

    /// Starts the countdown.
    void Play();

    bool m_PlayOnAwake = true;
    float m_Time = 0;

protected:
    void Awake() override;

private:
    static Host::Routine DestroyAfter(Host::Ref<SelfDestroyTimer> self, float seconds);
};

}  // namespace TowerDefense::Towers
