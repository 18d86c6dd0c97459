/*
 * Sends an ad's loaded, load-result and clicked events to its registered observers, and builds the
 * observers that pass an inner ad's events on to the same registry. The dispatchers are static and
 * take the registry as an argument, so a relay needs no pointer to the ad itself.
 */
#include "Runtime/Ads/AdObservers.h"

namespace Plexo {

void AdObservers::DispatchLoaded(const std::shared_ptr<Registry>& registry) {
    registry->DispatchEvent([](const AdObserver& o) {
        if (o.OnLoaded) o.OnLoaded();
    });
}

void AdObservers::DispatchLoadResult(const std::shared_ptr<Registry>& registry, const AdLoadResult& result) {
    registry->DispatchEvent([&result](const AdObserver& o) {
        if (o.OnLoadResult) o.OnLoadResult(result);
    });
}

void AdObservers::DispatchClicked(const std::shared_ptr<Registry>& registry) {
    registry->DispatchEvent([](const AdObserver& o) {
        if (o.OnClicked) o.OnClicked();
    });
}

AdObserver AdObservers::Relay() const {
    return RelayAfter(nullptr);
}

AdObserver AdObservers::RelayAfter(std::function<void()> onLoaded) const {
    std::weak_ptr<Registry> weak = _registry;
    AdObserver relay;
    // The locked pointer keeps the registry alive through the callback, so the observers still
    // hear the event if onLoaded destroys the ad.
    relay.OnLoaded = [weak, onLoaded = std::move(onLoaded)] {
        auto registry = weak.lock();
        if (!registry) return;
        if (onLoaded) onLoaded();
        DispatchLoaded(registry);
    };
    relay.OnLoadResult = [weak](const AdLoadResult& result) {
        if (auto registry = weak.lock()) DispatchLoadResult(registry, result);
    };
    relay.OnClicked = [weak] {
        if (auto registry = weak.lock()) DispatchClicked(registry);
    };
    return relay;
}

}  // namespace Plexo
