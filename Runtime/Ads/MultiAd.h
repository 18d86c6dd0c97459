#pragma once

#include <memory>
#include <set>
#include <vector>

#include "Runtime/Ads/AdObservers.h"
#include "Runtime/Services/ObserverHandle.h"

namespace Plexo {

/// A banner waterfall: shows the earliest child (in waterfall order) that has ever loaded. Anchor
/// and position are kept in the convention below the generic banner (origin top-left, y down) and
/// passed to every child; sizes go to every child. Owns its children.
class MultiBannerAd final : public AdObservers, public virtual IBannerAd, public IMultiAd<IBannerAd> {
public:
    bool IsVisible() override { return _visible; }
    /// Shows or hides the active child and asks every child that never loaded to load.
    void SetVisible(bool visible) override;
    Host::Vector2 Anchor() override { return _anchor; }
    void SetAnchor(Host::Vector2 anchor) override;
    Host::Vector2 Position() override { return _position; }
    void SetPosition(Host::Vector2 position) override;
    /// The largest width and the largest height over the children, each taken separately.
    Host::Vector2 Size() override;
    void SetSize(Host::Vector2 size) override;
    void Destroy() override;
    bool IsLoaded() override;
    /// Loads every child at once; true as soon as one yields true. A child that loaded before
    /// yields true at once, except the one on display, which is not reloaded and yields false.
    Host::Task<bool> Load() override;
    void AddItem(std::shared_ptr<IBannerAd> item) override;

    const std::vector<std::shared_ptr<IBannerAd>>& Items() const { return _items; }
    const std::shared_ptr<IBannerAd>& ActiveItem() const { return _activeItem; }

private:
    void Invalidate();
    bool HasLoaded(const std::shared_ptr<IBannerAd>& item) const {
        return _loadedItems.count(item.get()) > 0;
    }

    bool _visible = false;
    Host::Vector2 _anchor;
    Host::Vector2 _position;
    std::vector<std::shared_ptr<IBannerAd>> _items;
    ObserverHandle _handle;
    std::shared_ptr<IBannerAd> _activeItem;
    std::set<const IBannerAd*> _loadedItems;
};

/// A full-screen waterfall: shows its loaded children in order until one ends other than Failed;
/// a child that is not loaded is passed over (asking it would only fail, and a null child would make
/// up a result). After the show every child that is not loaded is asked to load. Owns its children.
class MultiFullScreenAd final : public AdObservers,
                                public virtual IFullScreenAd,
                                public IMultiAd<IFullScreenAd> {
public:
    /// Failed when no child showed; a child's show that throws is logged and counts as Failed.
    Host::Task<AdResult> Show() override;
    void Destroy() override;
    bool IsLoaded() override;
    /// Loads every child at once; true as soon as one yields true (a loaded child at once).
    Host::Task<bool> Load() override;
    void AddItem(std::shared_ptr<IFullScreenAd> item) override;

    const std::vector<std::shared_ptr<IFullScreenAd>>& Items() const { return _items; }

private:
    static Host::Task<AdResult> ShowWith(std::shared_ptr<MultiFullScreenAd> keep,
                                         std::vector<std::shared_ptr<IFullScreenAd>> items);

    std::vector<std::shared_ptr<IFullScreenAd>> _items;
    ObserverHandle _handle;
};

namespace Internal {

/// True as soon as one of `tasks` yields true; false once all have yielded false (or there are
/// none). A task that fails counts as false and is logged; the others go on unobserved.
Host::Task<bool> FirstTrue(std::vector<Host::Task<bool>> tasks);

}  // namespace Internal

}  // namespace Plexo
