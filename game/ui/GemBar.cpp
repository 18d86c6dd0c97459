/*
 * Shows two wallet amounts and animates their changes. Each currency has the current amount and a
 * prev amount from which the next count starts. Wallet callbacks lead to the Animate setters,
 * which run Count on the text; the plain setters write both fields and the text at once. Button
 * presses are handed to the owner's callbacks.
 */
#include "game/ui/GemBar.h"

#include <cmath>

#include "game/manager/PendingServices.h"
#include "game/utils/TextFormat.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/TweenShortcuts.h"

namespace Ironvale::UI {

HOST_REGISTER_COMPONENT(GemBar, "GemBar");

void GemBar::Reflect(Host::Fields<GemBar>& f) {
    f.Field("gemsText", &GemBar::gemsText)
        .Field("coinsText", &GemBar::coinsText)
        .Field("coinIcon", &GemBar::coinIcon)
        .Field("gemIcon", &GemBar::gemIcon)
        .Field("gemsButton", &GemBar::gemsButton)
        .Field("coinsButton", &GemBar::coinsButton);
}

void GemBar::Awake() {
    Host::Ref<GemBar> self(this);
    if (auto* b = gemsButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnGemsButtonClicked(); });
    if (auto* b = coinsButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnCoinsButtonClicked(); });
    // Writes the stored zeros over the template's text. SetGems(0) would not do it, since it
    // returns on an unchanged amount.
    UpdateGemsDisplay();
    UpdateCoinsDisplay();
}

void GemBar::SetGems(int value) {
    if (value == gems) return;
    // Both fields move together, so the next animated change counts from this amount.
    gems = prevGems = value;
    UpdateGemsDisplay();
}

void GemBar::SetCoins(int value) {
    if (value == coins) return;
    coins = prevCoins = value;
    UpdateCoinsDisplay();
}

void GemBar::SetGemsAnimate(int value) {
    if (value == gems) return;
    // The amount changes at once, the start of the next count only when this one ends: going from
    // 100 to 150, Gems() answers 150 while prevGems stays 100 until the callback.
    gems = value;
    Host::Ref<GemBar> self(this);
    Count(gemsText.Get(), prevGems, value, [self, value] { if (self) self->prevGems = value; });
}

void GemBar::SetCoinsAnimate(int value) {
    if (value == coins) return;
    coins = value;
    Host::Ref<GemBar> self(this);
    Count(coinsText.Get(), prevCoins, value, [self, value] { if (self) self->prevCoins = value; });
}

void GemBar::UpdateGemsDisplay() {
    if (auto* t = gemsText.Get()) t->SetText(Utils::FormatN0(gems));
}

void GemBar::UpdateCoinsDisplay() {
    if (auto* t = coinsText.Get()) t->SetText(Utils::FormatN0(coins));
}

void GemBar::Count(Host::UI::Text* text, int from, int to, Callback done) {
    if (!text) {
        // With no text to animate the count is over at once, so the prev amount still catches up.
        if (done) done();
        return;
    }
    // Runs under a pausing dialog too.
    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    Host::Ref<Host::UI::Text> ref(text);
    // Shared by the tween's getter and setter, which run long after this method has returned.
    auto shown = std::make_shared<float>(static_cast<float>(from));
    Host::Tween count = Host::Tweens::To<float>(
        [shown] { return *shown; },
        [shown, ref](float v) {
            *shown = v;
            if (ref) ref->SetText(Utils::FormatN0(std::lround(v)));
        },
        static_cast<float>(to), 1.0f);
    // Grow 0.2 s, count 1.0 s, shrink 0.2 s: 1.4 s in all.
    Host::Sequence s = Host::Tweens::Sequence();
    s.Append(Host::UI::ScaleTo(text->transform(), 1.2f, 0.2f))
        .Append(count)
        .Append(Host::UI::ScaleTo(text->transform(), 1.0f, 0.2f))
        .AppendCallback([ref, to, done] {
            // Writes the exact integer at the end. The tween runs on a float, which is exact for
            // whole numbers only up to 16,777,216, so a larger amount may be a little off on the
            // way.
            if (ref) ref->SetText(Utils::FormatN0(to));
            if (done) done();
        });
    s.SetUpdate(true).SetTarget(Host::Ref<Host::Object>(text));
}

void GemBar::SetOnGemsCoinsChanged(Manager::StoreDialog dialog) {
    auto store = Manager::PendingServices::TryResolve<Manager::StoreManager>();
    if (!store) return;
    Host::Ref<GemBar> self(this);
    store->SetOnGemChanged(dialog, [self](int32_t amount) { if (self) self->SetGemsAnimate(amount); });
    store->SetOnCoinsChanged(dialog, [self](int32_t amount) {
        if (!self) return;
        // Runs before the owner's callback, so Coins() already gives the new amount there.
        self->SetCoinsAnimate(amount);
        if (self->CoinsChangedCallback) self->CoinsChangedCallback();
    });
}

void GemBar::RemoveOnGemsCoinsChanged(Manager::StoreDialog dialog) {
    auto store = Manager::PendingServices::TryResolve<Manager::StoreManager>();
    if (!store) return;
    store->SetOnGemChanged(dialog, nullptr);
    store->SetOnCoinsChanged(dialog, nullptr);
}

void GemBar::OnGemsButtonClicked() {
    if (GemsClickedCallback) GemsClickedCallback();
}

void GemBar::OnCoinsButtonClicked() {
    if (CoinsClickedCallback) CoinsClickedCallback();
}

}  // namespace Ironvale::UI
