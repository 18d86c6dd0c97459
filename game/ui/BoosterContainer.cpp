/*
 * Spends boosters from the battle's folding bar and shows their counts and running time. Init
 * hands each button a callback, so a tap goes from the button to the container, which takes the
 * booster from the store, rewrites the counts and passes the type on through OnBoosterCallback.
 * Progress comes back through UpdateProcess into the button's radial fill. That fill is state as
 * well as display: IsProcessing reads it to refuse a second training booster. Awake has to run
 * before Init, because it resolves the store the counts come from.
 */
#include "game/ui/BoosterContainer.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/components/Creating.h"
#include "engine/manager/IControlManager.h"
#include "game/Analytics/ConvertTotName.h"
#include "game/manager/AudioManager.h"
#include "game/manager/PendingServices.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/TweenShortcuts.h"

namespace Engine::UI {

HOST_REGISTER_COMPONENT(BoosterButton, "BoosterButton");
HOST_REGISTER_COMPONENT(BoosterContainer, "BoosterContainer");

using Engine::Entities::BoosterType;
using Ironvale::Manager::PendingServices;

namespace {

void PlayTap() {
    if (auto audio = PendingServices::TryResolve<Ironvale::Manager::AudioManager>())
        audio->PlaySound(Ironvale::Manager::Audio::Tap);
}

}  // namespace

BoosterType ConvertToBoosterType(int32_t index) {
    if (index < 0 || index > 9) throw std::out_of_range(fmt::format("no booster of index {}", index));
    return static_cast<BoosterType>(index);
}

int32_t ConvertToIndex(BoosterType type) {
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index > 9) throw std::out_of_range(fmt::format("no booster type {}", index));
    return index;
}

// ---- BoosterButton.

void BoosterButton::Reflect(Host::Fields<BoosterButton>& f) {
    f.Field("index", &BoosterButton::index)
        .Field("valueBox", &BoosterButton::valueBox)
        .Field("boosterText", &BoosterButton::boosterText)
        .Field("process", &BoosterButton::process)
        .Field("m_Effect", &BoosterButton::m_Effect);
}

void BoosterButton::Awake() {
    Host::Ref<BoosterButton> self(this);
    if (auto* b = gameObject()->GetComponent<Host::UI::Button>())
        b->onClick.Subscribe(self, [self] {
            if (self) self->OnButtonClicked();
        });
}

// A button without a fill image is taken as not running, even while its effect object is shown.
bool BoosterButton::IsProcessing() const {
    auto* fill = process.Get();
    return fill && fill->fillAmount() > 0;
}

void BoosterButton::SetValue(int32_t count) {
    if (auto* t = boosterText.Get()) t->SetText(fmt::format("{}", count));
}

void BoosterButton::OnButtonClicked() {
    PlayTap();
    if (clickCallback) clickCallback(index);
}

// Turns time spent into time left, so 0.25 gives a fill of 0.75. Without an effect object the fill
// also shifts from green to red, here red 0.25 and green 0.75. With one, the colour is left alone
// and the effect goes off near the end: at 0.95 the remaining 0.05 is below 0.1.
void BoosterButton::SetProcess(float value) {
    const float remaining = 1 - value;
    if (auto* effect = m_Effect.Get()) {
        effect->SetActive(remaining > 0.1f);
    } else if (auto* fill = process.Get()) {
        Host::Color c = fill->color();
        c.r = value;
        c.g = remaining;
        fill->SetColor(c);
    }
    // Written in both cases, because IsProcessing reads the fill amount whichever display the
    // template uses.
    if (auto* fill = process.Get()) fill->SetFillAmount(remaining);
}

// ---- BoosterContainer.

void BoosterContainer::Reflect(Host::Fields<BoosterContainer>& f) {
    f.Field("buttons", &BoosterContainer::buttons)
        .Field("buttonShop", &BoosterContainer::buttonShop)
        .Field("Container", &BoosterContainer::Container)
        .Field("foldButton", &BoosterContainer::foldButton);
}

void BoosterContainer::Awake() {
    // The store may be absent; the counts then show 0 and a tap on a booster uses nothing.
    boosterStore = PendingServices::TryResolve<Ironvale::Manager::BoosterStoreManager>();
    Host::Ref<BoosterContainer> self(this);
    if (auto* b = foldButton.Get())
        b->onClick.Subscribe(self, [self] {
            if (self) self->OnBoosterContainerClicked();
        });
    if (auto* shop = buttonShop.Get())
        if (auto* b = shop->gameObject()->GetComponent<Host::UI::Button>())
            b->onClick.Subscribe(self, [self] {
                if (self) self->OnShopButtonClicked();
            });
}

void BoosterContainer::Init() {
    // Init is public and Start calls it too. A second run would clear the fill of a running
    // booster and snap an open bar shut.
    if (initialized) return;
    initialized = true;
    Host::Ref<BoosterContainer> self(this);
    for (auto& button : buttons) {
        if (!button) continue;
        button->SetOnClick([self](int32_t index) {
            if (self) self->OnButtonClicked(index);
        });
        // A template that leaves the fill up would hold the training booster for the whole battle.
        if (auto* fill = button->process.Get()) fill->SetFillAmount(0);
        if (auto* effect = button->m_Effect.Get()) effect->SetActive(false);
    }
    UpdateBoosterValue();
    isOpen = false;
    if (auto* panel = Container.Get()) panel->SetSizeDelta({0, 0});
    if (auto* shop = buttonShop.Get()) {
        shop->SetSizeDelta({0, 0});
        shop->SetAnchoredPosition({0, shop->anchoredPosition().y});
    }
}

void BoosterContainer::UpdateBoosterValue() {
    for (auto& button : buttons) {
        if (!button) continue;
        int32_t count = 0;
        // The test keeps an index outside 0 to 9 in the template from throwing in
        // ConvertToBoosterType; such a button shows 0.
        if (boosterStore && button->index >= 0 && button->index <= 9)
            count = boosterStore->GetBoosterValue(ConvertToBoosterType(button->index));
        button->SetValue(count);
    }
}

// Searches by each button's index rather than its place in the list, so the order of `buttons` is
// free. The first match wins, and null means the bar has no button for the type.
BoosterButton* BoosterContainer::ButtonOf(BoosterType type) const {
    for (auto& button : buttons)
        if (button && button->index == static_cast<int32_t>(type)) return button.Get();
    return nullptr;
}

void BoosterContainer::UpdateProcess(BoosterType boosterType, float value) {
    if (BoosterButton* button = ButtonOf(boosterType)) button->SetProcess(value);
}

void BoosterContainer::OnBoosterContainerClicked() {
    PlayTap();
    if (isOpen) {
        CloseContainer();
    } else {
        // Only opening is reported as a click; folding the bar plays the sound alone.
        PendingServices::TrackEventClick(kCategory, "Booster Button");
        OpenContainer();
    }
}

void BoosterContainer::OpenContainer() {
    if (isOpen) return;
    isOpen = true;
    // A fold still in progress is stopped first, or two sequences would drive the same sizes and
    // positions against each other.
    sequence.Kill();
    sequence = Host::Tweens::Sequence();
    if (auto* panel = Container.Get())
        sequence.Join(Host::UI::SizeDeltaTo(panel, {800, 179}, kFoldSeconds).SetEase(Host::Ease::InOutSine));
    if (auto* shop = buttonShop.Get()) {
        sequence.Join(Host::UI::AnchorPosTo(shop, {800, shop->anchoredPosition().y}, kFoldSeconds)
                          .SetEase(Host::Ease::InOutSine));
        sequence.Join(Host::UI::SizeDeltaTo(shop, {152, 152}, kFoldSeconds).SetEase(Host::Ease::InOutSine));
    }
    sequence.SetTarget(Host::Ref<Host::Object>(this));
}

void BoosterContainer::CloseContainer() {
    if (!isOpen) return;
    // The flag changes before the animation ends, so a tap during the half second reverses the
    // fold.
    isOpen = false;
    sequence.Kill();
    sequence = Host::Tweens::Sequence();
    if (auto* panel = Container.Get())
        sequence.Join(Host::UI::SizeDeltaTo(panel, {0, 0}, kFoldSeconds).SetEase(Host::Ease::InOutSine));
    if (auto* shop = buttonShop.Get()) {
        sequence.Join(Host::UI::AnchorPosTo(shop, {0, shop->anchoredPosition().y}, kFoldSeconds)
                          .SetEase(Host::Ease::InOutSine));
        sequence.Join(Host::UI::SizeDeltaTo(shop, {80, 80}, kFoldSeconds).SetEase(Host::Ease::InOutSine));
    }
    sequence.SetTarget(Host::Ref<Host::Object>(this));
}

void BoosterContainer::OnShopButtonClicked() {
    PendingServices::TrackEventClick(kCategory, "Shop Button");
    PlayTap();
    if (OnShopCallback) OnShopCallback();
}

// Uses one booster. The checks come before TakeBooster, so a refused tap costs nothing, and the
// counts are rewritten after it, so a stock of 2 shows 1. An index outside 0 to 9 throws before
// anything is taken.
void BoosterContainer::OnButtonClicked(int32_t index) {
    const BoosterType type = ConvertToBoosterType(index);
    if (!boosterStore || boosterStore->GetBoosterValue(type) <= 0) return;
    // Training alone is held back while its fill is above 0; other boosters may be used again
    // while they run.
    if (type == BoosterType::Training)
        if (BoosterButton* button = ButtonOf(type); button && button->IsProcessing()) return;
    boosterStore->TakeBooster(type);
    UpdateBoosterValue();
    if (OnBoosterCallback) OnBoosterCallback(type);
    if (auto name = Ironvale::Analytics::ConvertTotName::ConvertToBoosterName(type))
        PendingServices::TrackEventBooster(kCategory, *name, "booster_used", 1);
    // Comes after OnBoosterCallback because the reduction is read from the control manager, which
    // has to know of the booster by then.
    if (type == BoosterType::Training) ReduceTrainingTimers();
}

void BoosterContainer::ReduceTrainingTimers() {
    // The player's timers only: the enemy's control manager never has the booster, so a reduction
    // there would speed the enemy with the player's booster.
    for (Components::Creating* timer : Host::Runtime::Current().FindObjectsOfType<Components::Creating>()) {
        if (!timer->IsAlly) continue;
        Manager::IControlManager* control = timer->ControlManager();
        if (!control) continue;
        const int32_t amount =
            control->GetBoosterAmount(Entities::EntityType::Miner, Manager::IDBooster::SpeedTraining);
        // The amount is a percentage turned into a fraction: 30 becomes 0.3. The float divisor
        // keeps integer division from giving 0.
        timer->SetReduce(amount / 100.0f);
    }
}

}  // namespace Engine::UI
