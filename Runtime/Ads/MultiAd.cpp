/*
 * Combines several ads into one waterfall. Loads start on all children that need one and succeed
 * with the first child that does; shows go through the children in the order they were added. The
 * banner keeps one active child, chosen again by Invalidate whenever a child reports loaded or
 * visibility changes. Loops that start loads or shows run over a copy of the child list, so a
 * callback that adds a child cannot invalidate the iteration.
 */
#include "Runtime/Ads/MultiAd.h"

#include <algorithm>
#include <exception>

#include "Runtime/Ads/AdTasks.h"
#include "host/core/Log.h"

namespace Plexo {
namespace Internal {

// Yields true at the first true task and false once every task has ended without one. With three
// tasks ending false, true, false, `left` drops to 2, the second settles the result, and the third
// merely lowers `left` to 1.
Host::Task<bool> FirstTrue(std::vector<Host::Task<bool>> tasks) {
    // With no tasks no callback would ever run, so the result would stay pending forever.
    if (tasks.empty()) return Host::Task<bool>::FromResult(false);
    struct Race {
        Host::TaskCompletionSource<bool> source;
        size_t left = 0;
    };
    auto race = std::make_shared<Race>();
    // Set in full before any callback is registered; counting up in the loop could reach zero
    // early if a finished task calls back at once.
    race->left = tasks.size();
    Host::Task<bool> result = race->source.Task();
    for (const Host::Task<bool>& task : tasks) {
        // Weakly: a child load that never ends must not keep itself alive through its own callback.
        std::weak_ptr<Host::Internal::TaskState<bool>> weak = task.StateHandle();
        Host::Internal::OnTaskCompleted(task, [race, weak] {
            auto state = weak.lock();
            bool yes = false;
            // A task state that is already gone counts as a false answer, so the countdown still
            // reaches zero.
            if (state) {
                Host::Task<bool> done(state);
                if (done.IsFaulted()) {
                    Host::Log::Exception(done.Exception());
                } else if (!done.IsCanceled()) {
                    yes = done.Result();
                }
            }
            if (yes) {
                race->source.TrySetResult(true);
            } else if (--race->left == 0) {
                race->source.TrySetResult(false);
            }
        });
    }
    return result;
}

}  // namespace Internal

namespace {

// A child's Load, with a throw while starting it counted as false.
Host::Task<bool> StartChildLoad(const std::shared_ptr<IAd>& child) {
    // Without this, one child that throws at once would stop the loads of the children after it.
    try {
        return child->Load();
    } catch (...) {
        Host::Log::Exception(std::current_exception());
        return Host::Task<bool>::FromResult(false);
    }
}

template <typename T>
bool AnyLoaded(const std::vector<std::shared_ptr<T>>& items) {
    return std::any_of(items.begin(), items.end(), [](const auto& item) { return item->IsLoaded(); });
}

}  // namespace

// ---- MultiBannerAd ------------------------------------------------------------------------------

void MultiBannerAd::SetVisible(bool visible) {
    _visible = visible;
    Invalidate();
    const std::vector<std::shared_ptr<IBannerAd>> items = _items;
    // Runs for hiding as well as showing, so children without an ad get another load attempt on
    // either change.
    for (const auto& item : items)
        if (!HasLoaded(item)) Internal::LoadWithoutWaiting(item);
}

void MultiBannerAd::SetAnchor(Host::Vector2 anchor) {
    _anchor = anchor;
    for (const auto& item : _items) item->SetAnchor(anchor);
}

void MultiBannerAd::SetPosition(Host::Vector2 position) {
    _position = position;
    for (const auto& item : _items) item->SetPosition(position);
}

// Takes the largest width and height separately, so the result may match no single child: 320x50
// and 300x250 give 320x250.
Host::Vector2 MultiBannerAd::Size() {
    Host::Vector2 size;
    for (const auto& item : _items) {
        const Host::Vector2 s = item->Size();
        size.x = std::max(size.x, s.x);
        size.y = std::max(size.y, s.y);
    }
    return size;
}

void MultiBannerAd::SetSize(Host::Vector2 size) {
    for (const auto& item : _items) item->SetSize(size);
}

void MultiBannerAd::Destroy() {
    Internal::DestroyEachOnce(_items);
    _handle.Clear();
    // Forgetting the active child keeps a later Invalidate from showing or hiding a destroyed ad.
    _activeItem = nullptr;
    _loadedItems.clear();
}

bool MultiBannerAd::IsLoaded() {
    return AnyLoaded(_items);
}

Host::Task<bool> MultiBannerAd::Load() {
    std::vector<Host::Task<bool>> loads;
    loads.reserve(_items.size());
    const std::vector<std::shared_ptr<IBannerAd>> items = _items;
    for (const auto& item : items) {
        // The child on screen is neither reloaded nor counted as ready, so a visible banner whose
        // other children all fail yields false.
        if (item == _activeItem && _visible) {
            loads.push_back(Host::Task<bool>::FromResult(false));
        } else if (HasLoaded(item)) {
            loads.push_back(Host::Task<bool>::FromResult(true));
        } else {
            loads.push_back(StartChildLoad(item));
        }
    }
    return Internal::FirstTrue(std::move(loads));
}

void MultiBannerAd::AddItem(std::shared_ptr<IBannerAd> item) {
    _items.push_back(item);
    // The callback captures a raw pointer, used as a key in _loadedItems. A shared_ptr would make
    // the child own itself through its own observer.
    const IBannerAd* raw = item.get();
    _handle.Bind<AdObserver>(item).AddObserver(RelayAfter([this, raw] {
        _loadedItems.insert(raw);
        Invalidate();
    }));
    item->SetVisible(_visible);
}

// Picks the first loaded child in order of adding. If B loads before A, B is shown; once A loads,
// A takes over and B is hidden. When no child is loaded, the previous choice stays.
void MultiBannerAd::Invalidate() {
    const std::shared_ptr<IBannerAd> previous = _activeItem;
    for (const auto& item : _items) {
        if (HasLoaded(item)) {
            _activeItem = item;
            break;
        }
    }
    // The new child is shown before the old one is hidden, so the switch does not pass through a
    // state with neither visible.
    if (_activeItem) _activeItem->SetVisible(_visible);
    if (previous && previous != _activeItem) previous->SetVisible(false);
}

// ---- MultiFullScreenAd --------------------------------------------------------------------------

Host::Task<AdResult> MultiFullScreenAd::Show() {
    return ShowWith(KeepAlive<MultiFullScreenAd>(this), _items);
}

// Only Failed moves on to the next loaded child; any other result, such as Completed, ends the
// search. The loop still visits the remaining children to start loads for those that are empty.
Host::Task<AdResult> MultiFullScreenAd::ShowWith(std::shared_ptr<MultiFullScreenAd> keep,
                                                 std::vector<std::shared_ptr<IFullScreenAd>> items) {
    AdResult result = AdResult::Failed;
    for (const auto& item : items) {
        if (result == AdResult::Failed && item->IsLoaded()) {
            Host::Task<AdResult> shown = Internal::ShowOrFailed(*item);
            result = co_await shown;
        }
        // Checked after the show, so a child whose ad was just used up is reloaded as well.
        if (!item->IsLoaded()) Internal::LoadWithoutWaiting(item);
    }
    co_return result;
}

void MultiFullScreenAd::Destroy() {
    Internal::DestroyEachOnce(_items);
    _handle.Clear();
}

bool MultiFullScreenAd::IsLoaded() {
    return AnyLoaded(_items);
}

// Children that are ready count as true without a new load, so one ready child makes the result
// true while the empty ones go on loading.
Host::Task<bool> MultiFullScreenAd::Load() {
    std::vector<Host::Task<bool>> loads;
    loads.reserve(_items.size());
    const std::vector<std::shared_ptr<IFullScreenAd>> items = _items;
    for (const auto& item : items) {
        if (item->IsLoaded()) {
            loads.push_back(Host::Task<bool>::FromResult(true));
        } else {
            loads.push_back(StartChildLoad(item));
        }
    }
    return Internal::FirstTrue(std::move(loads));
}

// Child events are passed on as they are; readiness is asked of the children directly, so no
// loaded set is kept here.
void MultiFullScreenAd::AddItem(std::shared_ptr<IFullScreenAd> item) {
    _items.push_back(item);
    _handle.Bind<AdObserver>(item).AddObserver(Relay());
}

}  // namespace Plexo
