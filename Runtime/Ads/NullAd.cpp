/*
 * Fakes ad outcomes and banner geometry with no ad behind them. Loads and shows run as free
 * coroutines that wait and then draw a result, so their frames hold no pointer to the ad. The
 * banner stores its corner and derives the anchor point from it.
 */
#include "Runtime/Ads/NullAd.h"

#include <array>

#include "Runtime/Ads/Capper.h"
#include "host/core/Random.h"

namespace Plexo {
namespace {

constexpr int64_t kNullWaitMilliseconds = 1000;

constexpr std::array<AdResult, 8> kNullShowResults{
    AdResult::Failed,        AdResult::Canceled, AdResult::Completed,  AdResult::NotInitialized,
    AdResult::NotConfigured, AdResult::Canceled, AdResult::NoInternet, AdResult::NotLoaded,
};

Host::Task<bool> NullLoad() {
    co_await Internal::WaitMilliseconds(kNullWaitMilliseconds);
    co_return Host::Random::Default().Range(0, 2) == 0;
}

Host::Task<AdResult> NullShow() {
    co_await Internal::WaitMilliseconds(kNullWaitMilliseconds);
    const int i = Host::Random::Default().Range(0, static_cast<int>(kNullShowResults.size()));
    // The remainder keeps the index inside the table even for a draw of 8, which becomes 0.
    co_return kNullShowResults[static_cast<size_t>(i) % kNullShowResults.size()];
}

}  // namespace

Host::Task<bool> NullAd::Load() {
    return NullLoad();
}

Host::Task<AdResult> NullFullScreenAd::Show() {
    return NullShow();
}

Host::Vector2 NullBannerAd::Position() {
    return {_position.x + _anchor.x * _size.x, _position.y + _anchor.y * _size.y};
}

void NullBannerAd::SetPosition(Host::Vector2 position) {
    _position = {position.x - _anchor.x * _size.x, position.y - _anchor.y * _size.y};
}

void NullBannerAd::SetAnchor(Host::Vector2 anchor) {
    _position = {_position.x - (anchor.x - _anchor.x) * _size.x,
                 _position.y - (anchor.y - _anchor.y) * _size.y};
    // Assigned last, since the corner's shift above needs the old anchor.
    _anchor = anchor;
}

void NullBannerAd::SetSize(Host::Vector2 size) {
    // With anchor x 0.5 and corner x 50, widening from 100 to 200 moves the corner to 0 and leaves
    // the anchor point at 100.
    _position = {_position.x - (size.x - _size.x) * _anchor.x, _position.y - (size.y - _size.y) * _anchor.y};
    _size = size;
}

}  // namespace Plexo
