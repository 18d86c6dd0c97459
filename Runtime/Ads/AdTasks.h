#pragma once

#include <memory>
#include <set>
#include <vector>

#include "Runtime/Ads/IAd.h"

namespace Plexo::Internal {

/// The ad's show, awaited: one that throws, when called or through its task, is logged and ends
/// Failed. The ad is only used to start the show; the caller keeps it alive.
Host::Task<AdResult> ShowOrFailed(IFullScreenAd& ad);

/// The ad's load, awaited: one that throws, when called or through its task, is logged and ends
/// false. The ad is only used to start the load; the caller keeps it alive.
Host::Task<bool> LoadOrFalse(IAd& ad);

/// Starts the ad's load without waiting for it. The ad is held weakly, since the callable is kept
/// until the load ends: a load that never ends does not keep its ad alive for good.
void LoadWithoutWaiting(const std::shared_ptr<IAd>& ad);

/// Destroys every distinct ad of `ads` once (one may stand twice in a list), after emptying the
/// list, so a destroy that reaches back finds it empty.
template <typename T>
void DestroyEachOnce(std::vector<std::shared_ptr<T>>& ads) {
    const std::vector<std::shared_ptr<T>> taken = std::move(ads);
    ads.clear();
    std::set<const IAd*> destroyed;
    for (const auto& ad : taken)
        if (destroyed.insert(ad.get()).second) ad->Destroy();
}

}  // namespace Plexo::Internal
