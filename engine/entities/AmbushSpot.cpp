/*
 * Computes the spot's drop area from its size and its transform's local scale, read on each call,
 * so a rescaled spot reports its new area at once.
 */
#include "engine/entities/AmbushSpot.h"

#include "host/core/Transform.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

void AmbushSpot::Reflect(Host::Fields<AmbushSpot>& f) {
    f.Field("m_Center", &AmbushSpot::m_Center).Field("m_Size", &AmbushSpot::m_Size);
}

float AmbushSpot::Width() const {
    return m_Size.x * transform()->localScale().x;
}
float AmbushSpot::Depth() const {
    return m_Size.z * transform()->localScale().z;
}

// A size of (2, 1, 3) under a local scale of (4, 1, 1) gives (8, 1, 3).
Host::Vector3 AmbushSpot::ScaledSize() const {
    Host::Vector3 s = transform()->localScale();
    return {m_Size.x * s.x, m_Size.y * s.y, m_Size.z * s.z};
}

HOST_REGISTER_COMPONENT(AmbushSpot, "AmbushSpot");

}  // namespace Engine::Entities
