#pragma once

#include <memory>
#include <optional>

#include "Runtime/Ads/AdObservers.h"
#include "Runtime/Services/ObserverHandle.h"

namespace Plexo {

/// A banner slot that exists before its ad: remembers what the game asks of it (in the game's
/// convention, origin bottom-left, y upwards) and replays it onto the inner ad when that arrives.
class LazyBannerAd final : public AdObservers, public virtual IBannerAd {
public:
    LazyBannerAd() = default;

    bool IsVisible() override { return _visible; }
    void SetVisible(bool visible) override;
    Host::Vector2 Anchor() override { return _anchor; }
    void SetAnchor(Host::Vector2 anchor) override;
    Host::Vector2 Position() override { return _position; }
    void SetPosition(Host::Vector2 position) override;
    /// The size set, else the inner ad's, else (0, 0).
    Host::Vector2 Size() override;
    void SetSize(Host::Vector2 size) override;
    void Destroy() override;
    bool IsLoaded() override { return _ad && _ad->IsLoaded(); }
    Host::Task<bool> Load() override;

    const std::shared_ptr<IBannerAd>& Ad() const { return _ad; }
    /// Relays the new inner ad (a loaded event re-shows it when the slot is visible), replays the
    /// remembered state onto it and starts its first load. Nothing drops the relay of an old ad
    /// but this; setting nothing keeps the old ad, unrelayed.
    void SetAd(std::shared_ptr<IBannerAd> ad);

private:
    std::shared_ptr<IBannerAd> _ad;
    bool _visible = false;
    Host::Vector2 _anchor;
    Host::Vector2 _position;
    std::optional<Host::Vector2> _size;
    ObserverHandle _handle;
};

/// A full-screen slot that exists before its ad. The display capper is shared by every full-screen
/// slot of one manager: a show locks it, and when the show ends it is unlocked and capped, whatever
/// the result, so one full-screen show runs at a time with a short gap after it.
///
/// No show keeps the slot (and so every slot sharing the capper) locked: a show that throws is
/// logged and ends as Failed, and a show that has not ended within the show time-out ends as Failed
/// (one log line) while the inner show is left to finish on its own.
class LazyFullScreenAd final : public AdObservers, public virtual IFullScreenAd {
public:
    /// Longer than the shared displayer's own time-out, so that one normally ends a lost show first.
    static constexpr float kShowTimeOut = 130.0f;

    explicit LazyFullScreenAd(std::shared_ptr<ICapper> displayCapper, float showTimeOut = kShowTimeOut);

    /// NotInitialized without an ad; Capped while the shared capper holds; else the inner result.
    Host::Task<AdResult> Show() override;
    void Destroy() override;
    bool IsLoaded() override { return _ad && _ad->IsLoaded(); }
    Host::Task<bool> Load() override;

    const std::shared_ptr<IFullScreenAd>& Ad() const { return _ad; }
    void SetAd(std::shared_ptr<IFullScreenAd> ad);
    const std::shared_ptr<ICapper>& DisplayCapper() const { return _displayCapper; }

private:
    static Host::Task<AdResult> ShowWith(std::shared_ptr<LazyFullScreenAd> keep,
                                         std::shared_ptr<IFullScreenAd> ad, std::shared_ptr<ICapper> capper,
                                         float showTimeOut);

    std::shared_ptr<IFullScreenAd> _ad;
    std::shared_ptr<ICapper> _displayCapper;
    float _showTimeOut;
    ObserverHandle _handle;
};

}  // namespace Plexo
