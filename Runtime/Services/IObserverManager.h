#pragma once

#include <functional>

namespace Plexo {

/// A registry of observers held under integer ids.
///
/// T is held by value and dispatches work on copies, so use a value type (a struct of callbacks)
/// or a shared_ptr, never a raw pointer: an observer removed or destroyed during a dispatch must
/// still be safe to call for the rest of it.
template <typename T>
class IObserverManager {
public:
    using ObserverType = T;

    virtual ~IObserverManager() = default;

    /// Adds `observer`; returns its id. The same observer added twice holds two ids.
    virtual int AddObserver(T observer) = 0;
    /// Removes the observer held under `id`; false when there was none.
    virtual bool RemoveObserver(int id) = 0;
    /// Calls `dispatcher` once for each observer held when the dispatch starts.
    virtual void DispatchEvent(const std::function<void(const T&)>& dispatcher) = 0;
};

}  // namespace Plexo
