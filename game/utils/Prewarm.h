#pragma once

#include "host/core/Component.h"
#include "host/render/ParticleSystem.h"
#include "host/scene/Fields.h"

/// Starts a particle system already in motion: when it first becomes active it switches the
/// system's prewarm on and plays it, so the first frame shows a system that has run a full cycle.
class Prewarm : public Host::Component {
public:
    static void Reflect(Host::Fields<Prewarm>& f);

    Host::Ref<Host::Render::ParticleSystem> particle;

protected:
    void Start() override;
};
