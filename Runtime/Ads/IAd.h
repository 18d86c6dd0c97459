#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Runtime/Ads/AdTypes.h"
#include "Runtime/Services/IObserverManager.h"
#include "host/core/Math.h"
#include "host/task/Task.h"

namespace Plexo {

/// What a native proxy reports when a load finished; observers get it by const reference.
struct AdLoadResult {
    std::string Network;
    bool Result = false;
    int32_t ErrorCode = 0;
    /// Absent on success.
    std::optional<std::string> ErrorMessage;
};

/// Three optional callbacks; an unset one is skipped.
struct AdObserver {
    std::function<void()> OnLoaded;
    std::function<void(const AdLoadResult&)> OnLoadResult;
    std::function<void()> OnClicked;
};

/// Every ad object: an observer registry plus loading.
///
/// Ad objects are held in shared_ptrs (decorators own their inner ads, a plug-in's table may hold
/// the same object), and a pending load or show keeps its ad alive until it ends. The interfaces are
/// virtual bases so that a decorator family can share one implementation of the common part.
/// Ordinary failures never throw: loads yield false, shows yield an AdResult. Main thread only.
class IAd : public virtual IObserverManager<AdObserver>, public std::enable_shared_from_this<IAd> {
public:
    /// Releases the ad and its inner ads and drops the observers it placed on them.
    virtual void Destroy() = 0;
    /// Ready to be shown now.
    virtual bool IsLoaded() = 0;
    /// Asks for an ad; true when one is ready when the task ends.
    virtual Host::Task<bool> Load() = 0;
};

/// A banner. Anchor is a fraction of the banner's size; Position (where the anchor point lies) and
/// Size are screen pixels. At and above the generic banner the origin is the bottom-left corner with
/// y upwards, below it the top-left corner with y downwards.
class IBannerAd : public virtual IAd {
public:
    virtual bool IsVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual Host::Vector2 Anchor() = 0;
    virtual void SetAnchor(Host::Vector2 anchor) = 0;
    virtual Host::Vector2 Position() = 0;
    virtual void SetPosition(Host::Vector2 position) = 0;
    virtual Host::Vector2 Size() = 0;
    virtual void SetSize(Host::Vector2 size) = 0;
};

/// An app-open, interstitial, rewarded-interstitial or rewarded ad.
class IFullScreenAd : public virtual IAd {
public:
    virtual Host::Task<AdResult> Show() = 0;
};

/// A waterfall: children are tried in the order they were added.
template <typename T>
class IMultiAd {
public:
    virtual ~IMultiAd() = default;
    virtual void AddItem(std::shared_ptr<T> item) = 0;
};

/// Whether an ad may be loaded or shown now.
class ICapper {
public:
    virtual ~ICapper() = default;
    virtual bool IsCapped() = 0;
    virtual void Cap() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

/// Repeats a failed attempt with growing pauses until it succeeds or is stopped.
class IRetrier {
public:
    /// An attempt; true means done, stop retrying.
    using Processor = std::function<Host::Task<bool>()>;

    virtual ~IRetrier() = default;
    virtual Host::Task<void> Process(Processor processor) = 0;
    virtual void Stop() = 0;
};

/// One asynchronous operation in flight, whose result every caller that arrives meanwhile shares.
template <typename T>
class IAsyncHelper {
public:
    virtual ~IAsyncHelper() = default;
    virtual bool IsProcessing() const = 0;
    /// `processor` only starts the work; the outcome arrives through Resolve.
    virtual Host::Task<T> Process(std::function<void()> processor, std::function<void(T)> finalizer) = 0;
    virtual void Resolve(T result) = 0;
};

}  // namespace Plexo
