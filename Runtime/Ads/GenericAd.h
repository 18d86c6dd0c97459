#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Ads/AdObservers.h"
#include "Runtime/Services/ObserverHandle.h"

namespace Plexo {

/// The configured ad's decorator: loads go through the load capper, and a failed load is handed to
/// the retrier. Relays the inner ad's events unchanged. Keep it in a shared_ptr.
class GenericAd : public AdObservers, public virtual IAd {
public:
    GenericAd(std::shared_ptr<IAd> ad, std::shared_ptr<ICapper> loadCapper,
              std::shared_ptr<IRetrier> loadRetrier);

    void Destroy() override;
    bool IsLoaded() override { return _ad->IsLoaded(); }
    /// A capped load yields false without reaching the inner ad; a false load starts the retrier
    /// (a loop that already runs is left alone), a true one stops it.
    Host::Task<bool> Load() override;

    const std::shared_ptr<IAd>& Inner() const { return _ad; }
    const std::shared_ptr<ICapper>& LoadCapper() const { return _loadCapper; }
    const std::shared_ptr<IRetrier>& LoadRetrier() const { return _loadRetrier; }

protected:
    Host::Task<bool> LoadInternal();
    /// Starts this object's own Load without waiting for it.
    void StartLoad();

private:
    Host::Task<bool> LoadWith(std::shared_ptr<GenericAd> keep);
    static Host::Task<bool> RetryLoad(std::weak_ptr<GenericAd> weak);

    std::shared_ptr<IAd> _ad;
    std::shared_ptr<ICapper> _loadCapper;
    std::shared_ptr<IRetrier> _loadRetrier;
    ObserverHandle _handle;
};

/// The generic banner: also converts coordinates. Outside, the origin is the bottom-left corner
/// with y upwards; inside, the top-left corner with y downwards. The view height is read once, here.
class GenericBannerAd final : public GenericAd, public virtual IBannerAd {
public:
    GenericBannerAd(std::shared_ptr<IBannerAd> ad, std::shared_ptr<ICapper> loadCapper,
                    std::shared_ptr<IRetrier> loadRetrier);

    bool IsVisible() override { return _banner->IsVisible(); }
    void SetVisible(bool visible) override { _banner->SetVisible(visible); }
    Host::Vector2 Anchor() override;
    void SetAnchor(Host::Vector2 anchor) override;
    Host::Vector2 Position() override;
    void SetPosition(Host::Vector2 position) override;
    Host::Vector2 Size() override { return _banner->Size(); }
    void SetSize(Host::Vector2 size) override { _banner->SetSize(size); }

private:
    std::shared_ptr<IBannerAd> _banner;
    int32_t _screenHeight;
};

/// The generic full-screen ad: the display capper, a connectivity test, a short wait for a late
/// load, and a reload after every show.
class GenericFullScreenAd final : public GenericAd, public virtual IFullScreenAd {
public:
    /// The wait for a load when nothing is loaded at Show, and the connectivity test's time-out.
    static constexpr int64_t kLateLoadWaitMilliseconds = 100;
    static constexpr float kConnectionTimeOut = 0.2f;

    GenericFullScreenAd(std::shared_ptr<IFullScreenAd> ad, std::shared_ptr<ICapper> displayCapper,
                        std::shared_ptr<ICapper> loadCapper, std::shared_ptr<IRetrier> loadRetrier);

    /// Capped while the display capper holds; NoInternet when the test fails; NotLoaded when nothing
    /// is loaded after the wait; else the inner show's result (a show that throws is logged and
    /// counts as Failed). Completed caps the display capper. Never takes much longer than the inner
    /// show plus 0.2 s.
    Host::Task<AdResult> Show() override;

    const std::shared_ptr<ICapper>& DisplayCapper() const { return _displayCapper; }

    /// Platform::TestConnection against the test host, false when it has not answered within
    /// `timeOut` seconds or fails.
    static Host::Task<bool> TestConnection(float timeOut);
    /// The well-known public host that the connectivity test asks about.
    static const std::string& ConnectionTestHost();
    static void SetConnectionTestHost(std::string host);

private:
    Host::Task<AdResult> ShowWith(std::shared_ptr<GenericFullScreenAd> keep);

    std::shared_ptr<IFullScreenAd> _fullScreen;
    std::shared_ptr<ICapper> _displayCapper;
};

}  // namespace Plexo
