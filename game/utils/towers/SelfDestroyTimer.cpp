/*
 * Runs a coroutine that waits and then destroys the component's object. Play passes m_Time by
 * value, so changing the field later does not alter a countdown already started.
 */
#include "game/utils/towers/SelfDestroyTimer.h"

#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

namespace TowerDefense::Towers {

HOST_REGISTER_COMPONENT(SelfDestroyTimer, "SelfDestroyTimer");

void SelfDestroyTimer::Reflect(Host::Fields<SelfDestroyTimer>& f) {
    f.Field("m_PlayOnAwake", &SelfDestroyTimer::m_PlayOnAwake).Field("m_Time", &SelfDestroyTimer::m_Time);
}

void SelfDestroyTimer::Awake() {
    if (m_PlayOnAwake) Play();
}

void SelfDestroyTimer::Play() { StartCoroutine(DestroyAfter(Host::Ref<SelfDestroyTimer>(this), m_Time)); }

Host::Routine SelfDestroyTimer::DestroyAfter(Host::Ref<SelfDestroyTimer> self, float seconds) {
    if (seconds > 0) co_yield Host::WaitForSeconds{seconds};
    // Tested after the wait, because the component may have been destroyed in the meantime.
    if (self) Host::Destroy(self->gameObject());
}

}  // namespace TowerDefense::Towers
