/*
 * Sets prewarm on the referenced particle system before playing it, and does nothing when the
 * reference is empty.
 */
#include "game/utils/Prewarm.h"

#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(Prewarm, "Prewarm");

void Prewarm::Reflect(Host::Fields<Prewarm>& f) { f.Field("particle", &Prewarm::particle); }

void Prewarm::Start() {
    if (auto* system = particle.Get()) {
        system->prewarm = true;
        system->Play();
    }
}
