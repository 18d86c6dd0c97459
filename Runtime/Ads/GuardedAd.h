#pragma once

#include <memory>

#include "Runtime/Ads/AdObservers.h"
#include "Runtime/Services/ObserverHandle.h"

namespace Plexo {

/// Sits directly on a network's ad: keeps its own loaded flag (the inner ad's is never read) and
/// refuses overlapping loads and shows.
///
/// The flag is set by a load that succeeded and also by the inner ad's loaded event (a network that
/// gets an ad ready on its own reports only the event), except while displaying. An inner load or
/// show that throws is logged and counts as a failure; the guard's flags are cleared either way.
/// Keep it in a shared_ptr.
class GuardedAd : public AdObservers, public virtual IAd {
public:
    explicit GuardedAd(std::shared_ptr<IAd> ad);

    void Destroy() override;
    bool IsLoaded() override { return _loaded; }
    /// True at once when loaded; false at once while displaying or loading.
    Host::Task<bool> Load() override;

    virtual bool IsDisplaying() = 0;
    bool IsLoading() const { return _loading; }

    const std::shared_ptr<IAd>& Inner() const { return _ad; }

protected:
    void SetLoaded(bool loaded) { _loaded = loaded; }

private:
    Host::Task<bool> LoadWith(std::shared_ptr<GuardedAd> keep);

    std::shared_ptr<IAd> _ad;
    ObserverHandle _handle;
    bool _loading = false;
    bool _loaded = false;
};

/// A guarded banner: never displaying, so loaded for good once a load succeeded. The accessors pass
/// straight through.
class GuardedBannerAd final : public GuardedAd, public virtual IBannerAd {
public:
    explicit GuardedBannerAd(std::shared_ptr<IBannerAd> ad);

    bool IsDisplaying() override { return false; }
    bool IsVisible() override { return _banner->IsVisible(); }
    void SetVisible(bool visible) override { _banner->SetVisible(visible); }
    Host::Vector2 Anchor() override { return _banner->Anchor(); }
    void SetAnchor(Host::Vector2 anchor) override { _banner->SetAnchor(anchor); }
    Host::Vector2 Position() override { return _banner->Position(); }
    void SetPosition(Host::Vector2 position) override { _banner->SetPosition(position); }
    Host::Vector2 Size() override { return _banner->Size(); }
    void SetSize(Host::Vector2 size) override { _banner->SetSize(size); }

private:
    std::shared_ptr<IBannerAd> _banner;
};

/// A guarded full-screen ad: Failed unless loaded, not loading and not displaying; a show clears
/// the loaded flag as it starts.
class GuardedFullScreenAd final : public GuardedAd, public virtual IFullScreenAd {
public:
    explicit GuardedFullScreenAd(std::shared_ptr<IFullScreenAd> ad);

    bool IsDisplaying() override { return _displaying; }
    Host::Task<AdResult> Show() override;

private:
    Host::Task<AdResult> ShowWith(std::shared_ptr<GuardedFullScreenAd> keep);

    std::shared_ptr<IFullScreenAd> _fullScreen;
    bool _displaying = false;
};

}  // namespace Plexo
