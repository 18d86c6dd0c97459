#pragma once

#include <functional>

#include "game/manager/StoreManager.h"
#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/tween/Tween.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::UI {

/// The gem and coin bar of the menu's shop and upgrade screens: both amounts written as "N0",
/// counted up or down when the wallet changes, and the two buttons that open the shops. The owner
/// sets the callbacks and subscribes the bar to its wallet slot. Main thread only.
class GemBar : public Host::Component {
public:
    using Callback = std::function<void()>;

    static void Reflect(Host::Fields<GemBar>& f);

    int Gems() const { return gems; }
    int Coins() const { return coins; }
    /// Stores a new amount and writes it at once; an unchanged amount does nothing.
    void SetGems(int value);
    void SetCoins(int value);
    /// Stores a new amount and counts the text to it (1.4 s, on unscaled time).
    void SetGemsAnimate(int value);
    void SetCoinsAnimate(int value);
    void UpdateGemsDisplay();
    void UpdateCoinsDisplay();

    /// The wallet's gem and coin callbacks of `dialog`'s slot animate the bar; the coin one then
    /// raises the coins-changed callback. Remove clears both callbacks of the slot.
    void SetOnGemsCoinsChanged(Manager::StoreDialog dialog);
    void RemoveOnGemsCoinsChanged(Manager::StoreDialog dialog);

    void SetOnCoinsChanged(Callback callback) { CoinsChangedCallback = std::move(callback); }
    void SetOnGemsClicked(Callback callback) { GemsClickedCallback = std::move(callback); }
    void SetOnCoinsClicked(Callback callback) { CoinsClickedCallback = std::move(callback); }

    /// Bound to the bar's buttons.
    void OnGemsButtonClicked();
    void OnCoinsButtonClicked();

    // Set in the template.
    Host::Ref<Host::UI::Text> gemsText;
    Host::Ref<Host::UI::Text> coinsText;
    Host::Ref<Host::UI::RectTransform> coinIcon;
    Host::Ref<Host::UI::RectTransform> gemIcon;
    Host::Ref<Host::UI::Button> gemsButton;
    Host::Ref<Host::UI::Button> coinsButton;

protected:
    void Awake() override;

private:
    // Scales the text up, counts from `from` to `to`, scales back, then runs `done`.
    void Count(Host::UI::Text* text, int from, int to, Callback done);

    int gems = 0, prevGems = 0;
    int coins = 0, prevCoins = 0;
    Callback GemsClickedCallback, CoinsClickedCallback, CoinsChangedCallback;
};

}  // namespace Ironvale::UI
