#pragma once

namespace Engine::Components {
class Shootable;
}

namespace Engine::Strategy::Caster {

/// Keeps a cast effect (the statue's ray) going while its weapon is on.
class ICaster {
public:
    virtual ~ICaster() = default;
    virtual void Begin(Components::Shootable* shootable) = 0;
    virtual void End() = 0;
    virtual void Update(Components::Shootable* shootable) = 0;
};

}  // namespace Engine::Strategy::Caster
