#pragma once

#include <functional>
#include <memory>

#include "Runtime/Ads/IAd.h"
#include "Runtime/Services/ObserverManager.h"

namespace Plexo {

/// The observer registry part of every ad class, and the relaying of an inner ad's events.
///
/// The registry is held by a shared_ptr that doubles as the ad's liveness token: relay observers
/// placed on inner ads hold it weakly, so an event that reaches a relay after its holder is gone
/// (a dispatch works on a snapshot) does nothing.
class AdObservers : public virtual IObserverManager<AdObserver> {
public:
    int AddObserver(AdObserver observer) override { return _registry->AddObserver(std::move(observer)); }
    bool RemoveObserver(int id) override { return _registry->RemoveObserver(id); }
    void DispatchEvent(const std::function<void(const AdObserver&)>& dispatcher) override {
        _registry->DispatchEvent(dispatcher);
    }

protected:
    void DispatchLoaded() { DispatchLoaded(_registry); }
    void DispatchLoadResult(const AdLoadResult& result) { DispatchLoadResult(_registry, result); }
    void DispatchClicked() { DispatchClicked(_registry); }

    /// Relays all three events unchanged to this object's observers.
    AdObserver Relay() const;
    /// As Relay, with `onLoaded` run first on a loaded event while this object is alive.
    AdObserver RelayAfter(std::function<void()> onLoaded) const;

    /// Expires when this object is destroyed.
    std::weak_ptr<void> Token() const { return _registry; }

private:
    using Registry = ObserverManager<AdObserver>;

    static void DispatchLoaded(const std::shared_ptr<Registry>& registry);
    static void DispatchLoadResult(const std::shared_ptr<Registry>& registry, const AdLoadResult& result);
    static void DispatchClicked(const std::shared_ptr<Registry>& registry);

    std::shared_ptr<Registry> _registry = std::make_shared<Registry>();
};

/// The ad as a shared_ptr of its own type, or null when it is not held by one.
template <typename T>
std::shared_ptr<T> KeepAlive(T* ad) {
    return std::dynamic_pointer_cast<T>(ad->weak_from_this().lock());
}

}  // namespace Plexo
