#pragma once

#include "host/core/Component.h"
#include "host/scene/Fields.h"

/// A background layer that follows the camera at a fraction of its pace: every frame its x is
/// the camera's x times parallexEffect plus where the layer stood when it first became active
/// (y and z stay). A factor of 1 keeps it fixed on the screen, 0 fixed in the world.
class Parallax : public Host::Component {
public:
    static void Reflect(Host::Fields<Parallax>& f);

    /// The camera's object; when none is set, the main camera's.
    Host::Ref<Host::GameObject> cam;
    float parallexEffect = 0;
    float startpos = 0;

protected:
    void Start() override;
    void Update() override;
};
