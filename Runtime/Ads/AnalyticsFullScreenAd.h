#pragma once

#include <memory>

#include "Runtime/Ads/AdObservers.h"
#include "Runtime/Analytics/AnalyticsManagers.h"
#include "Runtime/Services/ObserverHandle.h"

namespace Plexo {

/// The outermost layer of a full-screen slot: one "plexo_ad" event with the slot's format and the
/// result after every show, whatever the result. A show that throws below is logged and reported
/// as Failed; an analytics manager that throws is logged and the result still returned.
class AnalyticsFullScreenAd final : public AdObservers, public virtual IFullScreenAd {
public:
    AnalyticsFullScreenAd(std::shared_ptr<IFullScreenAd> ad, std::shared_ptr<IAnalyticsManager> manager,
                          AdFormat format);

    Host::Task<AdResult> Show() override;
    void Destroy() override;
    bool IsLoaded() override { return _ad->IsLoaded(); }
    Host::Task<bool> Load() override { return _ad->Load(); }

    const std::shared_ptr<IFullScreenAd>& Inner() const { return _ad; }
    AdFormat Format() const { return _format; }

private:
    Host::Task<AdResult> ShowWith(std::shared_ptr<AnalyticsFullScreenAd> keep);

    std::shared_ptr<IFullScreenAd> _ad;
    std::shared_ptr<IAnalyticsManager> _manager;
    AdFormat _format;
    ObserverHandle _handle;
};

}  // namespace Plexo
