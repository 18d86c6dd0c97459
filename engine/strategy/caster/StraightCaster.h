#pragma once

#include "engine/strategy/caster/ICaster.h"
#include "host/core/Object.h"

namespace Engine::Entities {
class Entity;
}
namespace Engine::Strategy::Provider {
class IProvider;
}

namespace Engine::Strategy::Caster {

/// Casts a ray entity from the provider's template: made a child of the shooting entity at its
/// muzzle and registered with the battle while casting; destroyed when the cast ends. The provider
/// is not owned and outlives the caster (the battle's preloaded factories).
class StraightCaster : public ICaster {
public:
    explicit StraightCaster(Provider::IProvider* provider) : provider_(provider) {}

    void Begin(Components::Shootable* shootable) override;
    void End() override;
    void Update(Components::Shootable* shootable) override {}

    Entities::Entity* Ray() const;
    bool IsCasting() const { return casting_; }

private:
    Provider::IProvider* provider_;
    Host::Ref<Host::Object> ray_;
    bool casting_ = false;
};

}  // namespace Engine::Strategy::Caster
