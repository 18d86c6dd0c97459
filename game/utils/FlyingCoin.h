#pragma once

#include <functional>
#include <memory>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"
#include "host/scene/Template.h"
#include "host/ui/RectTransform.h"

/// The coin flight that shows a reward travelling to a currency counter: up to 30 coins, each a
/// copy of `flyGold` (an object with a UI image), fade in one after another, fly a curve to `to`
/// and shrink away. All of it is built in a "flyContainer" under `parent`; the coin with the
/// highest index removes the container, with any coin still in flight, and then runs `callback`.
/// Plays on unscaled time, so it flies while the game is paused. With fewer than one coin the
/// container stays empty and the callback never runs. A flight that cannot be built (no coin
/// template, no target) is logged and its callback runs at once, so the reward waiting on it goes on.
class FlyingCoin : public Host::Component {
public:
    using Callback = std::function<void()>;
    using CoinTemplate = std::shared_ptr<const Host::Template>;

    static constexpr int kMaxCoins = 30;
    static constexpr int kPathSegments = 16;
    static constexpr float kShrinkSeconds = 0.53f;

    static void Reflect(Host::Fields<FlyingCoin>&) {}

    /// With the coins' sound, from the place of `from`.
    static void FlyCoins(Host::UI::RectTransform* from, Host::UI::RectTransform* to, CoinTemplate flyGold,
                         Host::Transform* parent, int numCoin, Callback callback);
    /// With the coins' sound, from `startPoint`.
    static void FlyCoinsFromPoint(Host::Vector3 startPoint, Host::UI::RectTransform* to, CoinTemplate flyGold,
                                  Host::Transform* parent, int numCoin, Callback callback);
    /// Silent, from the place of `from`.
    static void FlyObject(Host::UI::RectTransform* from, Host::UI::RectTransform* to, CoinTemplate flyGold,
                          Host::Transform* parent, int numCoin, Callback callback);
    /// The flight itself, silent, from `startPoint`.
    static void FlyObject(Host::Vector3 startPoint, Host::UI::RectTransform* to, CoinTemplate flyGold,
                          Host::Transform* parent, int numCoin, Callback callback);
    /// Hides and destroys `fly` when it is still there; for the last coin also destroys the
    /// container and then calls `callback`, when one was given.
    static void RemoveFlyObject(Host::Ref<Host::GameObject> flyContainer, Host::Ref<Host::GameObject> fly,
                                bool isLastFly, Callback callback);

    /// Seconds a coin takes along its path from `from` to `to`: 0.25 s per 100 units, 0.8 to 1 s.
    static float FlightDuration(Host::Vector3 from, Host::Vector3 to);
};
