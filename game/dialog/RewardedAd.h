#pragma once

#include <functional>
#include <string>
#include <utility>

#include "game/manager/AdsContoller.h"
#include "host/core/Object.h"
#include "host/i18n/Catalogue.h"

namespace Ironvale::Dialog {

/// Asks for a rewarded ad on `canvas` for `owner`: `reward` when the ad was watched, else
/// `owner->ShowNoVideoDialog` with the translation of "no_video" (none to show) or "cancel_video"
/// (closed early). Nothing runs once `owner` is gone.
template <typename T>
void WatchRewardedAd(T* owner, Host::UI::Canvas* canvas, const std::string& category, std::function<void(T&)> reward) {
    Host::Ref<T> self(owner);
    Manager::AdsContoller::GetInstance().ShowRewardedAd(
        canvas, category, [self] { if (self) self->ShowNoVideoDialog(Host::I18n::Catalogue::Get("no_video")); },
        [self, reward = std::move(reward)] { if (self) reward(*self); },
        [self] { if (self) self->ShowNoVideoDialog(Host::I18n::Catalogue::Get("cancel_video")); });
}

}  // namespace Ironvale::Dialog
