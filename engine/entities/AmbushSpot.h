#pragma once

#include "engine/entities/BoosterControl.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"

namespace Engine::Entities {

/// The scene marker (not an entity) of the area where the ambush booster drops its troops: a size
/// scaled by the spot's own local scale, centred on the spot. Set on the level's scene.
class AmbushSpot : public Host::Component, public IAmbushArea {
public:
    static void Reflect(Host::Fields<AmbushSpot>& fields);

    Host::Vector3 m_Center;
    Host::Vector3 m_Size = Host::Vector3::One();

    /// The size's x times the spot's local scale x.
    float Width() const;
    /// The size's z times the spot's local scale z.
    float Depth() const;
    /// The size times the local scale, per axis.
    Host::Vector3 ScaledSize() const override;
};

}  // namespace Engine::Entities
