/*
 * Builds a flight of reward coins as one tween sequence per coin. The entry points all lead to the
 * FlyObject that takes a start point, which makes the container, copies each coin into it and
 * queues its delay, path, shrink and removal. RemoveFlyObject is the common exit, both for a coin
 * that has landed and for a flight that cannot be built. The class keeps no state of its own: the
 * queued callbacks carry the references and the caller's callback until they run.
 */
#include "game/utils/FlyingCoin.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <vector>

#include "engine/utils/GeneratePoints.h"
#include "game/manager/AudioManager.h"
#include "game/manager/PendingServices.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/Image.h"
#include "host/ui/TweenShortcuts.h"

HOST_REGISTER_COMPONENT(FlyingCoin, "FlyingCoin");

namespace {

using Ironvale::Manager::AudioManager;
using Ironvale::Manager::PendingServices;

void PlayCoinsSound() {
    // Without an AudioManager to resolve, the coins fly without sound.
    if (auto audio = PendingServices::TryResolve<AudioManager>()) audio->PlaySound(Ironvale::Manager::Audio::CoinsFly);
}

// A null rect gives the default vector, so a flight without a source still starts, from there.
Host::Vector3 PlaceOf(Host::UI::RectTransform* rect) { return rect ? rect->position() : Host::Vector3{}; }

Host::GameObject* MakeContainer(Host::Transform* parent) {
    // Under a canvas the container is a UI object too, so the coins keep their canvas placement.
    if (dynamic_cast<Host::UI::RectTransform*>(parent)) return Host::UI::CreateUIObject("flyContainer", parent)->gameObject();
    return Host::GameObject::Create("flyContainer", parent);
}

// Prefers an image on the coin itself and then searches its children. Null is allowed: such a coin
// flies without the fade.
Host::UI::Image* ImageOf(Host::GameObject* coin) {
    if (auto* image = coin->GetComponent<Host::UI::Image>()) return image;
    return coin->GetComponentInChildren<Host::UI::Image>(true);
}

}  // namespace

float FlyingCoin::FlightDuration(Host::Vector3 from, Host::Vector3 to) {
    // 360 units give 0.9 s. Distances up to 320 stay at 0.8 s and those from 400 at 1 s.
    return std::clamp((to - from).Magnitude() * 0.25f / 100.0f, 0.8f, 1.0f);
}

void FlyingCoin::FlyCoins(Host::UI::RectTransform* from, Host::UI::RectTransform* to, CoinTemplate flyGold,
                          Host::Transform* parent, int numCoin, Callback callback) {
    PlayCoinsSound();
    FlyObject(PlaceOf(from), to, std::move(flyGold), parent, numCoin, std::move(callback));
}

void FlyingCoin::FlyCoinsFromPoint(Host::Vector3 startPoint, Host::UI::RectTransform* to, CoinTemplate flyGold,
                                   Host::Transform* parent, int numCoin, Callback callback) {
    PlayCoinsSound();
    FlyObject(startPoint, to, std::move(flyGold), parent, numCoin, std::move(callback));
}

void FlyingCoin::FlyObject(Host::UI::RectTransform* from, Host::UI::RectTransform* to, CoinTemplate flyGold,
                           Host::Transform* parent, int numCoin, Callback callback) {
    FlyObject(PlaceOf(from), to, std::move(flyGold), parent, numCoin, std::move(callback));
}

void FlyingCoin::FlyObject(Host::Vector3 startPoint, Host::UI::RectTransform* to, CoinTemplate flyGold,
                           Host::Transform* parent, int numCoin, Callback callback) {
    // Made before the checks, so each failure below can hand it to RemoveFlyObject, which destroys
    // it and runs the callback.
    Host::Ref<Host::GameObject> container(MakeContainer(parent));
    if (!to || !flyGold) {
        Host::Log::Warningf("[FlyingCoin] no {}: the coins do not fly", !to ? "target" : "coin template");
        RemoveFlyObject(container, {}, true, std::move(callback));
        return;
    }
    // Read once, so coins do not follow a target that moves during the flight.
    const Host::Vector3 destination = to->position();
    const int count = std::min(numCoin, kMaxCoins);
    if (count < 1) return;

    const Host::Vector3 d = destination - startPoint;
    const float duration = FlightDuration(startPoint, destination);
    // The curve is built around points at 5% and 70% of the way. From (0, 0) to (1000, 400) they
    // are (50, 20) and (700, 280), before the random offsets below; z stays at the start's.
    const Host::Vector3 nearPoint{startPoint.x + 0.05f * d.x, startPoint.y + 0.05f * d.y, startPoint.z};
    const Host::Vector3 farPoint{startPoint.x + 0.7f * d.x, startPoint.y + 0.7f * d.y, startPoint.z};
    Host::Random& random = Host::Random::Default();

    for (int i = 0; i < count; ++i) {
        Host::GameObject* coin = nullptr;
        try {
            coin = Host::Instantiate(*flyGold, container->transform());
        } catch (const std::exception& e) {
            Host::Log::Warningf("[FlyingCoin] the coin template does not build: {}", std::string_view(e.what()).substr(0, 300));
        }
        // Reached by a throw as well as by a null result. Coins already launched go with the
        // container, and none of them is marked last, so the callback runs only here. Moving it
        // inside the loop is fine because the function returns at once.
        if (!coin) {
            RemoveFlyObject(container, {}, true, std::move(callback));
            return;
        }
        coin->transform()->SetPosition(startPoint);
        coin->SetActive(true);

        // The draws keep their order: origin x, y, then control x, y, then the delay.
        float ox = random.Range(-60.0f, 60.0f);
        float oy = random.Range(-60.0f, 60.0f);
        float cx = random.Range(-30.0f, 30.0f);
        float cy = random.Range(-30.0f, 30.0f);
        Host::Vector3 origin{nearPoint.x + ox, nearPoint.y + oy, nearPoint.z};
        Host::Vector3 control{farPoint.x + cx, farPoint.y + cy, farPoint.z};
        std::vector<Host::Vector3> path = GeneratePoints::GenerateBezierPoints(origin, control, destination, kPathSegments);
        // Coin 0 starts at once and coin 10 after 0.1 to 0.3 s. Each coin draws its own factor, so
        // a higher index can start before a lower one.
        float delay = random.Range(0.01f, 0.03f) * static_cast<float>(i);

        Host::UI::Image* image = ImageOf(coin);
        // Keeps the coin invisible during its delay; the zero-length fade that follows shows it.
        if (image) image->SetAlpha(0);
        Host::Tweens::SetDefaultIgnoreTimeScale(true);
        Host::Sequence sequence = Host::Tweens::Sequence();
        sequence.AppendInterval(delay);
        if (image) sequence.Append(Host::UI::FadeTo(image, 1, 0));
        // A reference, not the raw pointer, because the coin may be gone by the time the removal
        // callback runs.
        Host::Ref<Host::GameObject> fly(coin);
        bool last = i == count - 1;
        // A coin that flies for 0.8 s is removed 1.33 s after its delay, as the shrink adds 0.53
        // s. The lambda copies the callback because the coins still to be made need it too.
        sequence.Append(Host::UI::PathTo(coin->transform(), std::move(path), duration))
            .Append(Host::UI::ScaleTo(coin->transform(), 0.02f, kShrinkSeconds))
            .AppendCallback([container, fly, last, callback] { RemoveFlyObject(container, fly, last, callback); })
            .SetUpdate(true)
            .SetTarget(Host::Ref<Host::Object>(coin));
    }
}

void FlyingCoin::RemoveFlyObject(Host::Ref<Host::GameObject> flyContainer, Host::Ref<Host::GameObject> fly,
                                 bool isLastFly, Callback callback) {
    if (Host::GameObject* coin = fly.Get()) {
        coin->SetActive(false);
        Host::Destroy(coin);
    }
    if (!isLastFly) return;
    Host::Destroy(flyContainer.Get());
    // An empty std::function would throw when called, so it is skipped.
    if (callback) callback();
}
