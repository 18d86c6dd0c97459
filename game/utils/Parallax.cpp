/*
 * Shifts a layer along x with the camera, using the offset that Start records. Update computes the
 * position afresh from the camera each frame, so no error builds up.
 */
#include "game/utils/Parallax.h"

#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(Parallax, "Parallax");

void Parallax::Reflect(Host::Fields<Parallax>& f) {
    f.Field("cam", &Parallax::cam).Field("parallexEffect", &Parallax::parallexEffect).Field("startpos", &Parallax::startpos);
}

// Replaces whatever value the reflected field was given.
void Parallax::Start() { startpos = transform()->position().x; }

void Parallax::Update() {
    Host::GameObject* camera = cam.Get();
    // A layer made from a template cannot name the scene's camera: it follows the main one.
    if (!camera)
        if (Host::Render::Camera* main = Host::Render::Camera::main()) camera = main->gameObject();
    if (!camera) return;
    Host::Vector3 p = transform()->position();
    // With the camera at 20, a factor of 0.5 and startpos 3, the layer stands at 13.
    transform()->SetPosition({camera->transform()->position().x * parallexEffect + startpos, p.y, p.z});
}
