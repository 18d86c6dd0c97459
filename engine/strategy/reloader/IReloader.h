#pragma once

namespace Engine::Strategy::Reloader {

/// A weapon's reload timer.
class IReloader {
public:
    virtual ~IReloader() = default;
    /// Elapsed share of the cooldown, 0 to 1.
    virtual float Progress() const = 0;
    virtual bool IsReady() const = 0;
    /// Starts over when ready; false (and nothing changes) otherwise.
    virtual bool Reload() = 0;
    virtual void Update(float delta) = 0;
};

}  // namespace Engine::Strategy::Reloader
