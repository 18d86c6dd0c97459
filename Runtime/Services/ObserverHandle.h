#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Runtime/Services/IObserverManager.h"
#include "Runtime/Services/ScopeGuard.h"

namespace Plexo {

template <typename T>
class ObserverBinder;

/// Undoes, all at once, the registrations an object made with several observer registries:
/// Bind a registry, AddObserver on the binder, and Clear when letting the registries go.
///
/// The handle owns its guards. Registries are held weakly: a registry that is gone by the time of
/// Clear has nothing left to remove. Destroying the handle runs every rollback still recorded
/// (one that throws writes one exception entry to the log and the others still run), so an observer that
/// points back at its owner is never called after the owner and its handle are gone. Main thread only.
class ObserverHandle {
public:
    ObserverHandle() = default;
    ObserverHandle(const ObserverHandle&) = delete;
    ObserverHandle& operator=(const ObserverHandle&) = delete;
    ~ObserverHandle();

    /// A binder that registers with `manager` and records each removal here. Must not outlive
    /// this handle.
    template <typename M>
    ObserverBinder<M> Bind(std::shared_ptr<IObserverManager<M>> manager);

    /// Records `rollback` to run on Clear.
    void Add(std::function<void()> rollback);

    /// Runs every recorded rollback in the order added, then forgets them. When one throws, the
    /// exception propagates and nothing is forgotten: a later Clear runs the one that threw and
    /// those after it, not those that already ran. Rollbacks recorded meanwhile are kept.
    void Clear();

    size_t Count() const { return guards_.size(); }

private:
    std::vector<std::unique_ptr<ScopeGuard>> guards_;
};

/// Adds observers to one registry on behalf of an ObserverHandle.
template <typename T>
class ObserverBinder {
public:
    ObserverBinder(ObserverHandle& handle, std::shared_ptr<IObserverManager<T>> manager)
        : handle_(handle), manager_(std::move(manager)) {}

    /// Adds `observer` to the registry and records its removal on the handle; chains.
    ObserverBinder& AddObserver(T observer) {
        int id = manager_->AddObserver(std::move(observer));
        std::weak_ptr<IObserverManager<T>> manager = manager_;
        handle_.Add([manager, id] {
            if (auto m = manager.lock()) m->RemoveObserver(id);
        });
        return *this;
    }

private:
    ObserverHandle& handle_;
    std::shared_ptr<IObserverManager<T>> manager_;
};

template <typename M>
ObserverBinder<M> ObserverHandle::Bind(std::shared_ptr<IObserverManager<M>> manager) {
    return ObserverBinder<M>(*this, std::move(manager));
}

}  // namespace Plexo
