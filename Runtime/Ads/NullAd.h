#pragma once

#include "Runtime/Ads/AdObservers.h"

namespace Plexo {

/// Stands where no real ad can be made. Never reaches a network and is never loaded: Load waits a
/// second and answers true or false at random, IsLoaded stays false, nothing is dispatched.
class NullAd : public AdObservers, public virtual IAd {
public:
    void Destroy() override {}
    bool IsLoaded() override { return false; }
    Host::Task<bool> Load() override;
};

/// A null banner that keeps its geometry: the anchor point stays where it is when the anchor or
/// the size changes.
class NullBannerAd final : public NullAd, public virtual IBannerAd {
public:
    bool IsVisible() override { return _visible; }
    void SetVisible(bool visible) override { _visible = visible; }
    Host::Vector2 Anchor() override { return _anchor; }
    void SetAnchor(Host::Vector2 anchor) override;
    Host::Vector2 Position() override;
    void SetPosition(Host::Vector2 position) override;
    Host::Vector2 Size() override { return _size; }
    void SetSize(Host::Vector2 size) override;

    /// The point of the banner at anchor (0, 0).
    Host::Vector2 Corner() const { return _position; }

private:
    Host::Vector2 _anchor;
    Host::Vector2 _position;
    Host::Vector2 _size;
    bool _visible = false;
};

/// A null full-screen ad. Show waits a second and draws its result from a fixed table of eight
/// (never Capped). The stack never shows one: it is never loaded, and the decorators and the
/// waterfall only show what is loaded.
class NullFullScreenAd final : public NullAd, public virtual IFullScreenAd {
public:
    Host::Task<AdResult> Show() override;
};

}  // namespace Plexo
