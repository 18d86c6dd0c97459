#pragma once

namespace Engine::Utils {

/// A pool of reusable instances of one template.
template <typename T>
class IObjectPool {
public:
    virtual ~IObjectPool() = default;
    /// An active instance: a reused one when one is inactive, else a new one.
    virtual T* Instantiate() = 0;
    /// Takes an active instance back; an instance that is not active changes nothing.
    virtual void Destroy(T* instance) = 0;
};

}  // namespace Engine::Utils
